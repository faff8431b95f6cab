/*
 * Builds the price-list form in code and drives it: Execute empties the fields, takes a currency,
 * shows the form modally and hands back Item, the edits' texts. A double click on an article in
 * the library tree reads that article from its library and copies its data and currency into the
 * fields. Every currency change goes through DeclareFigures, so the quantity, price and minutes
 * rules always follow CurrentCurrency, and a currency picked in the combo converts the price
 * through the program options. "A listino" and "Ok" pass the item to the attached page's
 * ItemRefusal before adding it or closing.
 */
#include "dialogs/price_list.h"

#include "cells/cell.h"
#include "cells/component_data.h"
#include "cells/library_cells.h"
#include "core/control_builders.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/options.h"
#include "core/reporter.h"
#include "document/estimate.h"
#include "platform/application.h"
#include "platform/sysutils.h"

namespace {

// Creates a control owned by owner and shown inside parent at the given bounds; every control of
// the form is made through it.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    T* control = new T(owner);
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
}

// The tree lists libraries and their categories; the double click takes a node of level 2 as an
// article and its grandparent's text as the library's name.
constexpr int32_t PriceListTreeFlags = LibTreeLibraries | LibTreeCategories;

}  // namespace

TDatiListino::TDatiListino(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Listino componenti";
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    Width = 560;
    Height = 372;

    // The labels end at one right edge, left of their edits.
    struct Field {
        TEdit** edit;
        const char* caption;
        int maxLength;
    };
    // Each cap is the estimate field's size less one; price and minutes carry 0 and are bounded by
    // the rules DeclareFigures gives them instead.
    const Field fields[] = {{&Categoria, "Categoria:", EstimateArticleSize - 1},
                            {&Codice, "Codice:", EstimateCodeSize - 1},
                            {&Articolo, "Articolo:", EstimateCodeSize - 1},
                            {&Marca, "Marca:", EstimateBrandSize - 1},
                            {&Quantita, "Quantità:", EstimateArticleSize - 1},
                            {&Prezzo, "Prezzo:", 0},
                            {&Installazione, "Installazione (min):", 0},
                            {&Descrizione, "Descrizione:", EstimateDescriptionSize - 1}};
    // Rows are 30 pixels apart from 12, each label 3 pixels lower than its edit: the sixth row,
    // the price, has its edit at top 162.
    int top = 12;
    for (const Field& f : fields) {
        TLabel* label = Make<TLabel>(this, this, 8, top + 3, 120, 16);
        label->AutoSize = false;
        label->Alignment = taRightJustify;
        label->Caption = f.caption;
        *f.edit = Make<TEdit>(this, this, 132, top, 145, 21);
        (*f.edit)->MaxLength = f.maxLength;
        top += 30;
    }
    // What the fields hold: texts, and the figures the estimate takes.
    for (TEdit* e : {Categoria, Codice, Articolo, Marca, Descrizione}) e->Holds(TNumberRule::Text(), "");
    // The figure rules depend on the currency, so they are declared here for the starting
    // CurrentCurrency and again wherever it changes.
    DeclareFigures();
    // The currency stands beside the price.
    Prezzo->Width = 90;
    // With the price narrowed to 90 from left 132 it ends at 222; the combo at 226, 51 wide, ends
    // at 277, the right edge of every other edit (132 + 145).
    Valuta = Make<TComboBox>(this, this, 226, Prezzo->Top, 51, 21);
    Valuta->Sorted = true;
    Valuta->OnEnter = Handler(this, &TDatiListino::ValutaEnter);
    Valuta->OnChange = Handler(this, &TDatiListino::ValutaChange);
    Prezzo->OnExit = Handler(this, &TDatiListino::PrezzoExit);

    NomeLibreria = Make<TLabel>(this, this, 292, 8, 60, 16);
    NomeLibreria->Caption = "Libreria";
    LineaLibreria = Make<TBevel>(this, this, 292, 24, 252, 2);
    LineaLibreria->Shape = bsTopLine;
    // Read-only keeps the node texts as the libraries wrote them, since the double click looks
    // libraries and articles up by those texts.
    TreeComponenti = Make<TTreeView>(this, this, 292, 30, 252, 222);
    TreeComponenti->ReadOnly = true;
    TreeComponenti->OnDblClick = Handler(this, &TDatiListino::TreeComponentiDblClick);

    // These three buttons get no handlers here and FormShow hides them on every show.
    BAggiungi = Make<TButton>(this, this, 292, 258, 80, 25);
    BAggiungi->Caption = "Aggiungi";
    BAggiorna = Make<TButton>(this, this, 378, 258, 80, 25);
    BAggiorna->Caption = "Aggiorna";
    BElimina = Make<TButton>(this, this, 464, 258, 80, 25);
    BElimina->Caption = "Elimina";

    BAListino = Make<TButton>(this, this, 132, 300, 90, 25);
    BAListino->Caption = "A listino";
    BAListino->OnClick = Handler(this, &TDatiListino::BAListinoClick);
    BOk = Make<TButton>(this, this, 372, 300, 80, 25);
    BOk->Caption = "Ok";
    BOk->Default = true;
    BOk->OnClick = Handler(this, &TDatiListino::BOkClick);
    BAnnulla = Make<TButton>(this, this, 464, 300, 80, 25);
    BAnnulla->Caption = "Annulla";
    BAnnulla->Cancel = true;
    BAnnulla->OnClick = Handler(this, &TDatiListino::BAnnullaClick);

    OnShow = Handler(this, &TDatiListino::FormShow);
}

TDatiListino::~TDatiListino() = default;

void TDatiListino::DeclareFigures() {
    // The rule names are what messages use to name the field at fault.
    const TItemFigureRules rules = ItemFigureRules(CurrentCurrency);
    Quantita->Holds(rules.Quantity, rules.QuantityName);
    Prezzo->Holds(rules.Price, rules.PriceName);
    Installazione->Holds(rules.Minutes, rules.MinutesName);
}

void TDatiListino::AttachTo(TEstimateView* page) {
    page_ = page;
    // The lambda holds this form, so the page's trailing row reaches Execute for as long as the
    // page keeps it.
    if (page)
        page->ShowPriceList = [this](TVoceListino& item, int currency) { return Execute(item, currency); };
}

TVoceListino TDatiListino::Item() const {
    // Categoria is not carried; the figures go as typed, unparsed, and the currency as its name.
    TVoceListino v;
    v.Code = Codice->Text;
    v.Article = Articolo->Text;
    v.Brand = Marca->Text;
    v.Description = Descrizione->Text;
    v.Quantity = Quantita->Text;
    v.Price = Prezzo->Text;
    v.Installation = Installazione->Text;
    v.CurrencyName = Valuta->Text;
    return v;
}

int TDatiListino::Execute(TVoceListino& item, int currency) {
    // The category is emptied here but not by "A listino", which keeps it for the next article.
    for (TEdit* e : {Codice, Categoria, Marca, Articolo, Prezzo, Installazione, Descrizione}) e->Text = "";
    Quantita->Text = "1";
    CurrentCurrency = static_cast<uint8_t>(currency);
    DeclareFigures();
    Valuta->Text = TOpzioni::GetCurrencyName(currency);
    const int result = ShowModal();
    // The item is written back whatever closed the form; the returned 1 ("Ok") or 2 ("Annulla")
    // tells the caller whether to use it.
    item = Item();
    return result;
}

void TDatiListino::LibrariesChanged() {
    // A tree never filled waits for the first show rather than being filled here.
    if (treeFilled_) FillTree();
}

void TDatiListino::FillTree() {
    FillLibraryTree(TreeComponenti, PriceListTreeFlags);
    treeFilled_ = true;
    // The change count recorded here is what FormShow compares to decide whether the tree is
    // stale.
    treeFilledAt_ = LibraryStoreChanges();
}

void TDatiListino::FormShow(TObject*) {
    // Articles added, changed or deleted since the tree was filled show as
    // their library holds them now.
    if (!treeFilled_ || treeFilledAt_ != LibraryStoreChanges()) FillTree();
    // Each show resets these, whatever a previous use left.
    Valuta->Enabled = false;
    for (TButton* b : {BAggiungi, BAggiorna, BElimina}) b->Visible = false;
    Categoria->ReadOnly = true;
    // The category only shows what the tree gave: typing starts on the code.
    ActiveControl = Codice;
}

void TDatiListino::TreeComponentiDblClick(TObject*) {
    TTreeNode* node = TreeComponenti->Selected;
    if (!node || node->Level() != 2 || !Librerie) return;
    TLibreria* library = Librerie->Find(node->Parent()->Parent()->Text);
    if (!library) return;
    std::unique_ptr<TCella> read;
    // A library that was closed is opened for this read only and closed again, so its open state
    // is as it was.
    const bool wasOpen = library->IsOpen();
    const bool opened = wasOpen || library->Open();
    if (opened) {
        read = ReadLibraryCell(*library, node->Text);
        if (!wasOpen) library->Close();
    }
    // When the library could not be opened nothing is said and the fields stay as they were.
    if (!read && opened) {
        // Gone from its library since the tree was filled: said, and the tree follows.
        Application->MessageBox("L'articolo " + node->Text.Get() + " non è più nella libreria " +
                                    library->Name() + ".",
                                ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
        FillTree();
    }
    if (!read) return;
    // The form keeps ownership of the last cell picked; a new pick frees the one before.
    picked_ = std::move(read);
    const TCella* cell = picked_.get();
    Codice->Text = cell->Code;
    Articolo->Text = cell->Article;
    Marca->Text = cell->Brand;
    Descrizione->Text = cell->Description;
    CurrentCurrency = cell->Currency;
    // The rules are redeclared before the price is written, so the price text is formatted for,
    // and checked against, the article's own currency.
    DeclareFigures();
    Valuta->Text = TOpzioni::GetCurrencyName(cell->Currency);
    Prezzo->Text = FormatFloat(TOpzioni::GetCurrencyFormat(cell->Currency), cell->Price);
    // A negative installation time means none and leaves the field empty.
    Installazione->Text = cell->InstallMinutes < 0 ? AnsiString() : IntToStr(cell->InstallMinutes);
    Categoria->Text = cell->Category;
}

void TDatiListino::ValutaEnter(TObject*) {
    // The list is rebuilt with the main currencies on each entry; the shown text is saved first
    // and put back after the rebuild.
    const AnsiString text = Valuta->Text;
    Valuta->Items->Clear();
    TOpzioni::FillMainCurrencies(*Valuta->Items);
    Valuta->Text = text;
}

void TDatiListino::ValutaChange(TObject*) {
    int next = TOpzioni::GetCurrencyIndex(Valuta->Text);
    // A name that is no currency falls back to the current one, so the loop below sees no change.
    if (next < 0) {
        next = CurrentCurrency;
        Valuta->Text = TOpzioni::GetCurrencyName(next);
    }
    // A price its field does not take is not converted; the currency stays.
    if (!Prezzo->HeldRule().Accepts(Prezzo->Text)) {
        Valuta->Text = TOpzioni::GetCurrencyName(CurrentCurrency);
        return;
    }
    const double price = ReadAmount(Prezzo->Text);
    if (next != CurrentCurrency) {
        const double converted =
            Opzioni ? Opzioni->ConvertAmount(static_cast<float>(price), CurrentCurrency, next) : LevelNone;
        // A price the new currency's field would not take is not converted:
        // the message names the limit and the currency stays.
        if (const AnsiString refusal = ConversionRefusal("Prezzo", price, CurrentCurrency, converted, next);
            !refusal.empty()) {
            Valuta->Text = TOpzioni::GetCurrencyName(CurrentCurrency);
            Application->MessageBox(refusal, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // A negative result means no factor links the two currencies: the price keeps its text,
        // the message names the missing factor, and the currency still changes below.
        if (converted >= 0.0)
            Prezzo->Text = FormatFloat(TOpzioni::GetCurrencyFormat(next), converted);
        else
            Application->MessageBox(TOpzioni::MissingFactorText(CurrentCurrency, next), ApplicationTitle,
                                    MB_OK | MB_ICONEXCLAMATION);
    }
    CurrentCurrency = static_cast<uint8_t>(next);
    DeclareFigures();
}

void TDatiListino::PrezzoExit(TObject*) {
    // A price its field does not take (only ever one the program wrote: a
    // typed one is refused before the field is left) stays for "Ok" to name;
    // so does an empty one, never shown as a price of 0.
    if (!Prezzo->HeldRule().Accepts(Prezzo->Text)) return;
    // Rewriting in the currency's format makes the text the same form the program writes for this
    // currency.
    Prezzo->Text = FormatFloat(TOpzioni::GetCurrencyFormat(CurrentCurrency), ReadAmount(Prezzo->Text));
}

void TDatiListino::BAListinoClick(TObject*) {
    if (!page_ || !CheckItem() || !page_->AddEstimateItem(Item())) return;
    // Categoria and the currency stay as they were for the next article; the quantity goes back to
    // "1".
    for (TEdit* e : {Codice, Articolo, Marca, Prezzo, Installazione, Descrizione}) e->Text = "";
    Quantita->Text = "1";
}

bool TDatiListino::CheckItem() {
    // With no page attached every item passes.
    if (!page_) return true;
    TCampoVoce field = TCampoVoce::Codice;
    const AnsiString refusal = page_->ItemRefusal(Item(), &field);
    if (refusal.empty()) return true;
    Application->MessageBox(refusal, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
    // Field kinds other than quantity, price and minutes send the keyboard to the code.
    TEdit* at = field == TCampoVoce::Quantita        ? Quantita
                : field == TCampoVoce::Prezzo        ? Prezzo
                : field == TCampoVoce::Installazione ? Installazione
                                                     : Codice;
    if (at->CanFocus()) at->SetFocus();
    // ActiveControl is set even when the edit cannot take the focus now, so it is the one focused
    // when the form next can be.
    ActiveControl = at;
    return false;
}

void TDatiListino::BOkClick(TObject*) {
    // The article is checked before the form closes: a refusal keeps the
    // form open with every entry, the keyboard on the field at fault. With
    // no code "Ok" only closes.
    if (!Trim(Codice->Text).empty() && !CheckItem()) return;
    ModalResult = 1;
}
void TDatiListino::BAnnullaClick(TObject*) { ModalResult = 2; }
