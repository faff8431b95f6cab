#include "dialogs/library_manager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/auto_mix.h"
#include "cells/cables.h"
#include "cells/cell.h"
#include "cells/component_data.h"
#include "cells/library_cells.h"
#include "cells/record.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/levels.h"
#include "core/options.h"
#include "core/reporter.h"
#include "core/scoped_flag.h"
#include "document/estimate_amounts.h"
#include "platform/application.h"
#include "platform/sysutils.h"

namespace {

template <class T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    T* control = new T(owner);
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
}

struct Column {
    const char* header;
    int width;
    AnsiString TCella::*field;  // the text field the column shows, if any
    int size;                   // that field's size on file, terminator included
};
const Column Columns[9] = {{"", 10, nullptr, 0},
                           {"Categoria", 80, &TCella::Category, CategorySize},
                           {"Marca", 80, &TCella::Brand, BrandSize},
                           {"Serie", 80, &TCella::Series, SeriesSize},
                           {"Codice", 80, &TCella::Code, CodeSize},
                           {"Articolo", 80, &TCella::Article, ArticleSize},
                           {"Descrizione", 180, &TCella::Description, DescriptionSize},
                           {"Valuta", 80, nullptr, 0},
                           {"Prezzo", 65, nullptr, 0}};
constexpr int ColCode = 4;
constexpr int ColCurrency = 7;
constexpr int ColPrice = 8;

// The kind bit a head-end module entry carries in the flag word of its first
// module, so that the designer tells the module families apart.
void MarkModuleKind(TCella& entry) {
    const uint32_t bit = ModuleKindOf(entry.TypeCode);
    auto* module = dynamic_cast<TCellaAutoMix*>(&entry);
    if (bit && module && module->Modules && module->Modules->head) module->Modules->head->flags |= bit;
}

AnsiString PriceText(int currency, float price) {
    return PadLeft(FormatFloat(TOpzioni::GetCurrencyFormat(currency), price), LibraryPriceWidth);
}

void Tell(const AnsiString& text) { Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONWARNING); }

// The currency shown becomes the list's chosen item, so that the arrows and
// the list move on from it.
void ShowInCurrencyList(TComboBox* list, const AnsiString& name) {
    const int item = list->Items->IndexOf(name);
    if (item >= 0)
        list->ItemIndex = item;
    else
        list->Text = name;
}

// The manager's grid: the currency of a row is chosen in its list, laid over
// the cell, never typed as a text in the cell's own editor.
class TLibraryGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // The double click under way opened the article's form: the press that
    // ends it is spent there. It neither moves the cursor (the rows under
    // the mouse may have been listed anew meanwhile) nor opens the cell.
    bool PressSpent = false;

protected:
    bool CanEditShow() const override { return Col != ColCurrency && TStringGrid::CanEditShow(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        const bool spent = PressSpent && shift.Contains(ssDouble);
        PressSpent = false;
        if (!spent) TStringGrid::MouseDown(button, shift, x, y);
    }
};

}  // namespace

TGestioneLibrerie::TGestioneLibrerie(TComponent* owner) : TForm(owner) {
    Caption = AnsiString(ApplicationTitle) + " - Gestione librerie";
    Position = poMainFormCenter;
    Width = 800;
    Height = 570;

    struct Filter {
        TLabel** label;
        TComboBox** combo;
        const char* caption;
        int left;
    };
    const Filter filters[] = {{&LabelLibreria, &Libreria, "Libreria:", 72},
                              {&LabelCategoria, &Categoria, "Categoria:", 320},
                              {&LabelSerie, &Serie, "Serie:", 544}};
    for (const Filter& f : filters) {
        *f.label = Make<TLabel>(this, this, f.left - 64, 32, 60, 16);
        (*f.label)->Caption = f.caption;
        *f.combo = Make<TComboBox>(this, this, f.left, 24, 145, 21);
    }
    Libreria->Style = csDropDownList;
    Libreria->OnEnter = Handler(this, &TGestioneLibrerie::LibreriaEnter);
    Libreria->OnChange = Handler(this, &TGestioneLibrerie::LibreriaChange);
    Categoria->OnEnter = Handler(this, &TGestioneLibrerie::CategoriaEnter);
    Categoria->OnChange = Handler(this, &TGestioneLibrerie::CategoriaChange);
    Serie->OnEnter = Handler(this, &TGestioneLibrerie::SerieEnter);
    Serie->OnChange = Handler(this, &TGestioneLibrerie::SerieChange);

    Grid = Make<TLibraryGrid>(this, this, 8, 64, 776, 421);
    Grid->Font->Name = "Arial";
    Grid->ColCount = 9;
    Grid->RowCount = 2;
    Grid->FixedCols = 0;
    Grid->FixedRows = 1;
    Grid->DefaultRowHeight = 18;
    // Cells take typing once a library's articles are listed (FilterEntries).
    TGridOptions options = Grid->Options;
    options << goColSizing;
    Grid->Options = options;
    for (int c = 0; c < 9; ++c) {
        Grid->ColWidths[c] = Columns[c].width;
        Grid->Cells[c][0] = Columns[c].header;
    }
    // The price is the only figure, held as the component-data form holds
    // it (its rule follows the currency of the current row); the currency is
    // chosen in its list, the rest are texts.
    for (int c = 0; c < 9; ++c) Grid->ColumnHolds(c, TNumberRule::Text());
    Grid->ColumnHolds(ColPrice, PriceRule(CurrencyEuro));
    Grid->OnMouseDown = Handler(this, &TGestioneLibrerie::GridMouseDown);
    Grid->OnSelectCell = Handler(this, &TGestioneLibrerie::GridSelectCell);
    Grid->OnGetEditText = Handler(this, &TGestioneLibrerie::GridGetEditText);
    // A row is marked changed once a typed text is taken: a refused one,
    // or one taken back with Esc, leaves the row as it was.
    Grid->OnCellTaken = Handler(this, &TGestioneLibrerie::GridSetEditText);
    Grid->OnKeyDown = Handler(this, &TGestioneLibrerie::GridKeyDown);
    Grid->OnKeyPress = Handler(this, &TGestioneLibrerie::GridKeyPress);
    Grid->OnDblClick = Handler(this, &TGestioneLibrerie::GridDblClick);
    Grid->OnTopLeftChanged = [this](TObject*) {
        if (Valuta->Visible) PlaceCurrencyList(Grid->Row);
    };

    Valuta = Make<TComboBox>(this, this, 0, 0, 80, 21);
    Valuta->Visible = false;
    Valuta->OnChange = Handler(this, &TGestioneLibrerie::ValutaChange);
    Valuta->OnExit = Handler(this, &TGestioneLibrerie::ValutaExit);
    Valuta->OnKeyDown = Handler(this, &TGestioneLibrerie::ValutaKeyDown);

    BVerifica = Make<TButton>(this, this, 8, 504, 80, 25);
    BVerifica->Caption = "Verifica";
    BVerifica->OnClick = Handler(this, &TGestioneLibrerie::BVerificaClick);
    BChiudi = Make<TButton>(this, this, 696, 504, 80, 25);
    BChiudi->Caption = "Chiudi";
    BChiudi->Cancel = true;
    BChiudi->OnClick = Handler(this, &TGestioneLibrerie::BChiudiClick);
    // Said under the grid when the library listed has no article yet.
    LabelNessunArticolo = Make<TLabel>(this, this, 104, 492, 576, 40);
    LabelNessunArticolo->AutoSize = false;
    LabelNessunArticolo->WordWrap = true;
    LabelNessunArticolo->Font->Color = clMaroon;
    LabelNessunArticolo->Visible = false;

    OnShow = Handler(this, &TGestioneLibrerie::FormShow);
    OnClose = Handler(this, &TGestioneLibrerie::FormClose);
}

TGestioneLibrerie::~TGestioneLibrerie() = default;

TCella* TGestioneLibrerie::EntryWithCode(const AnsiString& code) const {
    for (TCella* c = Entries.head; c; c = c->NextInList)
        if (c->Code == code) return c;
    return nullptr;
}

bool TGestioneLibrerie::LoadLibrary() {
    // The articles listed are the file's as it is now: none of another
    // library stays listed under this one's name, none of this one's is
    // kept from an earlier reading.
    CurrentEntry = nullptr;
    EditClone.reset();
    Entries.Clear();
    loadedAt_ = LibraryStoreChanges();
    loaded_ = false;
    TLibreria* library = Librerie ? Librerie->Find(Libreria->Text) : nullptr;
    if (!library) return false;
    const bool wasOpen = library->IsOpen();
    if (!wasOpen && !library->Open(false)) return false;
    for (std::unique_ptr<TCella> cell = FirstLibraryCell(*library); cell; cell = NextLibraryCell(*library)) {
        cell->Owner = nullptr;
        Entries.InsertSorted(std::move(cell), SortKey);
    }
    if (!wasOpen) library->Close();
    loaded_ = true;
    return true;
}

struct TGestioneLibrerie::TKeptRow {
    bool kept = false;
    std::unique_ptr<TCella> listed;  // the article as the row was listed over it
    std::unique_ptr<TCella> clone;   // the component-data form's, if any
    std::vector<AnsiString> texts;
};

TGestioneLibrerie::TKeptRow TGestioneLibrerie::TakeChangedRow() {
    TKeptRow row;
    if (!RowModified || !CurrentEntry) return row;
    TCella* const listed = CurrentEntry;
    std::vector<std::unique_ptr<TCella>> taken =
        Entries.RemoveIf([listed](const TCella& c) { return &c == listed; });
    if (taken.empty()) return row;
    row.kept = true;
    row.listed = std::move(taken.front());
    row.clone = std::move(EditClone);
    for (int c = 0; c < Grid->ColCount; ++c) row.texts.push_back(Grid->Cells[c][CurrentRow]);
    return row;
}

void TGestioneLibrerie::PutBackChangedRow(TKeptRow& kept) {
    {
        TUpdatingByte updating(Updating);
        for (int c = 0; c < static_cast<int>(kept.texts.size()); ++c)
            Grid->Cells[c][CurrentRow] = kept.texts[c];
    }
    EditClone = std::move(kept.clone);
    RowModified = 1;
    heldRow_ = true;
    DeclarePriceRule();
}

void TGestioneLibrerie::ListAnew() {
    const AnsiString code = CurrentEntry ? CurrentEntry->Code : AnsiString();
    const int row = CurrentRow, col = Grid->Col;
    // A row being changed stays as it was changed, over the article as it
    // was listed: the write merges it with the file as it is then.
    TKeptRow kept = TakeChangedRow();
    LoadLibrary();
    if (kept.kept) {
        Entries.RemoveIf([&code](const TCella& c) { return c.Code == code; });
        Entries.InsertSorted(std::move(kept.listed), SortKey);
    }
    // A filter that finds no article any more lists them all.
    for (auto [combo, field] : {std::pair{Categoria, &TCella::Category}, std::pair{Serie, &TCella::Series}}) {
        const AnsiString text = combo->Text;
        if (text.empty()) continue;
        bool found = false;
        for (TCella* c = Entries.head; c && !found; c = c->NextInList) found = c->*field == text;
        if (!found) {
            TUpdatingByte updating(Updating);
            combo->Text = "";
        }
    }
    FilterEntries();
    ListedLibrary = Libreria->Text;
    ListedCategory = Categoria->Text;
    ListedSeries = Serie->Text;
    if (code.empty() || !CurrentEntry) return;
    const int found = RowWithCode(code);
    GoToRow(found > 0 ? found : std::min(row, Grid->RowCount - 1), col);
    if (kept.kept && found > 0) PutBackChangedRow(kept);
}

int TGestioneLibrerie::RowWithCode(const AnsiString& code) const {
    for (int r = 1; r < Grid->RowCount; ++r)
        if (Grid->Cells[ColCode][r] == code) return r;
    return -1;
}

void TGestioneLibrerie::GoToRow(int row, int col) {
    if (col < 1) col = 1;
    {
        TUpdatingByte updating(Updating);
        Grid->Selection = TGridRect{col, row, col, row};
    }
    CurrentRow = row;
    CurrentEntry = EntryWithCode(Grid->Cells[ColCode][row]);
    DeclarePriceRule();
}

void TGestioneLibrerie::FilterEntries() {
    CurrentEntry = nullptr;
    CurrentRow = 1;
    RowModified = 0;
    heldRow_ = false;
    int rows = 0;
    for (TCella* c = Entries.head; c; c = c->NextInList) {
        if (!Categoria->Text.Get().empty() && c->Category != Categoria->Text.Get()) continue;
        if (!Serie->Text.Get().empty() && c->Series != Serie->Text.Get()) continue;
        ++rows;
        Grid->RowCount = rows + 1;
        EntryToRow(c, rows);
    }
    if (rows == 0) {
        // Nothing matches: an empty listing, with no entry to edit.
        Grid->RowCount = 2;
        TUpdatingByte updating(Updating);
        Grid->ClearRow(1);
    }
    // The empty row of an empty listing stands for no article: nothing can be
    // typed in it, since nothing typed there could be written. A library
    // without articles says where they are made.
    TGridOptions options = Grid->Options;
    if (rows > 0)
        options << goEditing;
    else
        options >> goEditing;
    Grid->Options = options;
    const TLibreria* library = Librerie ? Librerie->Find(Libreria->Text) : nullptr;
    LabelNessunArticolo->Caption =
        library && loaded_ && !Entries.head ? EmptyLibraryNote(Libreria->Text) : AnsiString();
    LabelNessunArticolo->Visible = !LabelNessunArticolo->Caption.Get().empty();
    {
        TUpdatingByte updating(Updating);
        Grid->Selection = TGridRect{1, 1, 1, 1};
    }
    if (rows > 0) CurrentEntry = EntryWithCode(Grid->Cells[ColCode][1]);
    DeclarePriceRule();
}

void TGestioneLibrerie::EntryToRow(TCella* entry, int row) {
    TUpdatingByte updating(Updating);
    Grid->Cells[0][row] = "";
    for (int c = 1; c <= 6; ++c) Grid->Cells[c][row] = entry->*Columns[c].field;
    Grid->Cells[ColCurrency][row] = TOpzioni::GetCurrencyName(entry->Currency);
    Grid->Cells[ColPrice][row] = PriceText(entry->Currency, entry->Price);
}

void TGestioneLibrerie::RowToEntry(TCella* entry, int row) {
    for (int c = 1; c <= 6; ++c)
        entry->*Columns[c].field = chunked::AsStored(Grid->Cells[c][row], Columns[c].size);
    const int currency = TOpzioni::GetCurrencyIndex(Grid->Cells[ColCurrency][row]);
    if (currency >= 0) entry->Currency = static_cast<uint8_t>(currency);
    entry->Price = static_cast<float>(ReadAmount(Grid->Cells[ColPrice][row]));
}

bool TGestioneLibrerie::ValidateRow() {
    if (AnsiString(Grid->Cells[0][CurrentRow]).empty()) return true;
    if (!CurrentEntry) return false;
    return RowRefusal().empty();
}

AnsiString TGestioneLibrerie::RowRefusal() { return CodeRefusal(Grid->Cells[ColCode][CurrentRow]); }

AnsiString TGestioneLibrerie::CodeRefusal(const AnsiString& typed) {
    if (!CurrentEntry) return AnsiString();
    // The code as the file will hold it: a longer one is cut there, and the
    // cut code is the key that may be another article's.
    const AnsiString code = chunked::AsStored(typed, CodeSize);
    if (code.empty()) return CodeMissingText;
    // Every loaded entry counts, the ones the filters hide too: two entries
    // with one code would overwrite each other in the file.
    for (TCella* c = Entries.head; c; c = c->NextInList)
        if (c != CurrentEntry && c->Code == code) return CodeExistsText;
    // An article added to the file since it was loaded (from the
    // component-data form) is as much another article.
    if (code != CurrentEntry->Code && CodeOnFile(code)) return CodeExistsText;
    return AnsiString();
}

bool TGestioneLibrerie::CodeOnFile(const AnsiString& code) const {
    TLibreria* library = Librerie ? Librerie->Find(Libreria->Text) : nullptr;
    if (!library) return false;
    const bool wasOpen = library->IsOpen();
    if (!wasOpen && !library->Open(false)) return false;
    const bool found = library->FindEntry(code);
    if (!wasOpen) library->Close();
    return found;
}

void TGestioneLibrerie::DeclarePriceRule() {
    const int currency = TOpzioni::GetCurrencyIndex(Grid->Cells[ColCurrency][CurrentRow]);
    Grid->ColumnHolds(ColPrice, PriceRule(currency >= 0 ? currency : CurrentCurrency));
}

namespace {

// The fields a row edits, each as one piece: the six texts (columns 1 to
// 6), the price with its currency (column 8), and the technical data the
// component-data form edits (the rest of the record).
constexpr int TechnicalField = 9;
const char* const FieldNames[10] = {"",          "Categoria", "Marca", "Serie",  "Codice",
                                    "Articolo",  "Descrizione", "",    "Prezzo", "dati tecnici"};

AnsiString PriceField(uint8_t currency, float price) {
    return Trim(FormatFloat(TOpzioni::GetCurrencyFormat(currency), price)) + " " +
           TOpzioni::GetCurrencyName(currency);
}

// A field of an article as the row shows it.
AnsiString FieldOf(const TCella& c, int field) {
    if (field == ColPrice) return PriceField(c.Currency, c.Price);
    return c.*Columns[field].field;
}

// The record of an article but for what the row shows of it.
std::string TechnicalRecord(TCella& article) {
    std::unique_ptr<TCella> copy = article.Clone();
    if (!copy) return std::string();
    for (int c = 1; c <= 6; ++c) (*copy).*Columns[c].field = AnsiString();
    copy->Currency = 0;
    copy->Price = 0.0f;
    // How it was read (alone or in a walk, or for the form) is no data of its own.
    copy->Described = 0;
    copy->Owner = nullptr;
    MarkModuleKind(*copy);
    TMemoryStream record;
    SaveCellRecord(*copy, record, LibraryVersion);
    return record.Bytes();
}

void Inform(const AnsiString& text) {
    Application->MessageBox(text, ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

bool Ask(const AnsiString& text) {
    return Application->MessageBox(text, ApplicationTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

bool TGestioneLibrerie::SaveEntry() {
    if (!CurrentEntry || AnsiString(Grid->Cells[0][CurrentRow]).empty()) return false;
    const TRowWrite write = WriteRow();
    if (write == TRowWrite::Written) return false;
    EditClone.reset();
    if (write == TRowWrite::LeftOut) {
        // The article stays out of the file: so does its row.
        RowModified = 0;
        ListAnew();
        return true;
    }
    // The file is as it was: the row shows the article as listed.
    EntryToRow(CurrentEntry, CurrentRow);
    DeclarePriceRule();
    return false;
}

TGestioneLibrerie::TRowWrite TGestioneLibrerie::WriteRow() {
    TCella& listed = *CurrentEntry;
    // The row's article: the component-data form's, with the row's texts and price.
    std::unique_ptr<TCella> row = EditClone ? std::move(EditClone) : listed.Clone();
    if (!row) return TRowWrite::Failed;
    RowToEntry(row.get(), CurrentRow);
    TLibreria* library = Librerie ? Librerie->Find(Libreria->Text) : nullptr;
    if (!library) return TRowWrite::Failed;

    // The article as the file holds it now: the library may have been
    // written since it was listed (from a component's form). It is read as
    // it will be written, so that a library that cannot be written says so
    // before anything is asked.
    std::unique_ptr<TCella> onFile;
    {
        TLibraryUse use(library, true);
        if (!use.Open()) return TRowWrite::Failed;
        onFile = ReadLibraryCell(*library, listed.Code);
    }
    const AnsiString name = Libreria->Text;

    // The fields the person changed on the row: only these are written.
    bool byRow[10] = {}, inFile[10] = {}, clash[10] = {};
    for (int f = 1; f <= 6; ++f) byRow[f] = (*row).*Columns[f].field != listed.*Columns[f].field;
    const AnsiString rowPrice = PriceField(row->Currency, row->Price);
    byRow[ColPrice] = rowPrice != PriceField(listed.Currency, listed.Price);
    const std::string listedTechnical = TechnicalRecord(listed);
    const std::string rowTechnical = TechnicalRecord(*row);
    byRow[TechnicalField] = rowTechnical != listedTechnical;

    std::unique_ptr<TCella> written;
    if (!onFile) {
        // Deleted since it was listed: it comes back only when the person says so.
        if (!Ask("L'articolo " + listed.Code + " non è più nella libreria " + name +
                 ": è stato eliminato dopo che la libreria è stata elencata. Aggiungerlo di nuovo con i "
                 "dati della riga?"))
            return TRowWrite::LeftOut;
        written = std::move(row);
    } else {
        const std::string fileTechnical = TechnicalRecord(*onFile);
        std::vector<AnsiString> clashes, kept;
        AnsiString clashText;
        for (int f = 1; f <= TechnicalField; ++f) {
            if (f == ColCurrency) continue;
            if (f == TechnicalField) {
                inFile[f] = fileTechnical != listedTechnical;
                clash[f] = byRow[f] && inFile[f] && fileTechnical != rowTechnical;
            } else {
                const AnsiString fileText = FieldOf(*onFile, f);
                const AnsiString rowText = f == ColPrice ? rowPrice : AnsiString((*row).*Columns[f].field);
                inFile[f] = fileText != FieldOf(listed, f);
                clash[f] = byRow[f] && inFile[f] && fileText != rowText;
                if (clash[f])
                    clashText += AnsiString(FieldNames[f]) + ": nella libreria \"" + fileText +
                                 "\", nella riga \"" + rowText + "\". ";
            }
            if (clash[f]) clashes.push_back(FieldNames[f]);
            if (byRow[f]) kept.push_back(FieldNames[f]);
        }
        const bool changedInFile = std::any_of(std::begin(inFile), std::end(inFile), [](bool b) { return b; });
        bool rowWins = true;
        if (!clashes.empty()) {
            if (clash[TechnicalField]) clashText += "I dati tecnici sono diversi. ";
            rowWins = Ask("L'articolo " + listed.Code + " è stato cambiato nella libreria " + name +
                          " dopo che la libreria è stata elencata. " + clashText +
                          "Scrivere i valori della riga? Con No restano quelli della libreria e si scrivono "
                          "solo le altre modifiche della riga.");
        }
        // The article as the file holds it, with what the row changed.
        const bool technicalFromRow = byRow[TechnicalField] && (!clash[TechnicalField] || rowWins);
        written = technicalFromRow ? row->Clone() : onFile->Clone();
        if (!written) return TRowWrite::Failed;
        for (int f = 1; f <= 6; ++f) {
            const bool take = byRow[f] && (!clash[f] || rowWins);
            (*written).*Columns[f].field = (take ? *row : *onFile).*Columns[f].field;
        }
        const bool priceFromRow = byRow[ColPrice] && (!clash[ColPrice] || rowWins);
        written->Currency = (priceFromRow ? *row : *onFile).Currency;
        written->Price = (priceFromRow ? *row : *onFile).Price;
        if (changedInFile && clashes.empty())
            Inform(
                "L'articolo " + listed.Code + " era stato cambiato nella libreria " + name +
                " dopo che la libreria è stata elencata: della riga sono state scritte solo le modifiche (" +
                JoinedNames(kept) + "), il resto è come nella libreria.");
    }

    const bool fresh = !Stale();
    bool done = false;
    if (TLibraryUse use(library, true); use.Open()) {
        MarkModuleKind(*written);
        // The article goes in under its new code first; the old code goes
        // only once that write has succeeded, so a failure loses nothing.
        done = WriteLibraryCell(*library, *written);
        if (done && onFile && written->Code != listed.Code) library->DeleteEntry(listed.Code);
    }
    if (!done) return TRowWrite::Failed;
    // The listing knows its own write: only changes made elsewhere make it stale.
    if (fresh) loadedAt_ = LibraryStoreChanges();
    written->Owner = nullptr;
    written->Assign(CurrentEntry);
    // The row shows the article as written: the marker goes, the price is formatted.
    EntryToRow(CurrentEntry, CurrentRow);
    heldRow_ = false;
    return TRowWrite::Written;
}

void TGestioneLibrerie::CancelRowEdit() {
    RowModified = 0;
    EditClone.reset();
    // A row kept over a listing read anew goes back to the article as the
    // file holds it now, or leaves the listing with it.
    if (heldRow_) {
        ListAnew();
        if (Valuta->Visible) PlaceCurrencyList(CurrentRow);
    } else if (CurrentEntry) {
        EntryToRow(CurrentEntry, CurrentRow);
    }
    if (Valuta->Visible) {
        {
            TUpdatingByte updating(Updating);
            ShowInCurrencyList(Valuta, Grid->Cells[ColCurrency][CurrentRow]);
        }
        const int index = TOpzioni::GetCurrencyIndex(Valuta->Text);
        if (index >= 0) CurrentCurrency = static_cast<uint8_t>(index);
    }
    DeclarePriceRule();
}

bool TGestioneLibrerie::CommitPendingRow() {
    if (!RowModified) {
        EditClone.reset();
        return true;
    }
    if (ValidateRow()) {
        SaveEntry();
        RowModified = 0;
        return true;
    }
    // The row cannot be written as it is: the person says whether it goes
    // back to what the file holds, or stays to be put right.
    const AnsiString refusal = CurrentEntry ? RowRefusal() : AnsiString();
    if (Application->MessageBox(
            (refusal.empty() ? AnsiString() : refusal + " ") + "Annullare le modifiche apportate alla riga?",
            ApplicationTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        BackToRow();
        return false;
    }
    CancelRowEdit();
    RowModified = 0;
    return true;
}

void TGestioneLibrerie::BackToRow() {
    if (Grid->Row == CurrentRow && Grid->Col != ColCode) Grid->Col = ColCode;
    if (Grid->CanFocus()) ActiveControl = Grid;
}

namespace {

// An entry's own check. A cable article has no length of its own (the length
// belongs to a run on a drawing): it is judged by its loss per 100 m, on a
// copy that stands for a run of no length.
bool EntryIsSound(TCella& entry) {
    auto* cable = dynamic_cast<TNCavo*>(&entry);
    if (!cable || cable->PassAttenuation() != CableLengthNone) return entry.CheckData("");
    std::unique_ptr<TCella> probe = cable->Clone();
    auto* run = dynamic_cast<TNCavo*>(probe.get());
    if (!run) return entry.CheckData("");
    run->SetLength(0.0f);
    return run->CheckData("");
}

}  // namespace

void TGestioneLibrerie::VerifyLibrary() {
    if (!CommitPendingRow()) return;
    // The articles checked are the file's as it is now.
    if (Stale() && !ListedLibrary.empty()) ListAnew();
    CurrentEntry = nullptr;
    CurrentRow = 1;
    int failed = 0;
    {
        // The checks run silently: one box at the end says how it went.
        const TReporterOff quiet(GestoreErrori);
        for (TCella* c = Entries.head; c; c = c->NextInList) {
            if (EntryIsSound(*c)) continue;
            ++failed;
            Grid->RowCount = failed + 1;
            EntryToRow(c, failed);
        }
    }
    if (failed > 0) {
        {
            TUpdatingByte updating(Updating);
            Grid->Selection = TGridRect{1, 1, 1, 1};
        }
        CurrentEntry = EntryWithCode(Grid->Cells[ColCode][1]);
        DeclarePriceRule();
        Application->MessageBox("I componenti elencati in tabella contengono errori.", ApplicationTitle,
                                MB_OK | MB_ICONWARNING);
    } else {
        if (!AnsiString(Grid->Cells[ColCode][1]).empty())
            CurrentEntry = EntryWithCode(Grid->Cells[ColCode][Grid->Row]);
        CurrentRow = Grid->Row;
        DeclarePriceRule();
        Application->MessageBox("I componenti della libreria selezionata sono corretti.", ApplicationTitle,
                                MB_OK | MB_ICONINFORMATION);
    }
}

void TGestioneLibrerie::FillFilter(TComboBox* combo, AnsiString TCella::*field) {
    if (!CommitPendingRow()) return;
    // The filters offer what the file holds now.
    if (Stale() && !ListedLibrary.empty()) ListAnew();
    const AnsiString text = combo->Text;
    TStringList& items = *combo->Items;
    items.Clear();
    items.Add("");
    for (TCella* c = Entries.head; c; c = c->NextInList)
        if (!(c->*field).empty() && items.IndexOf(c->*field) < 0) items.Add(c->*field);
    combo->Text = text;
}

bool TGestioneLibrerie::RefilterAfter(bool reload) {
    if (!CommitPendingRow()) return false;
    CurrentEntry = nullptr;
    // A library changed elsewhere in the program is read anew.
    if (reload || Stale()) LoadLibrary();
    FilterEntries();
    ListedLibrary = Libreria->Text;
    ListedCategory = Categoria->Text;
    ListedSeries = Serie->Text;
    return true;
}

void TGestioneLibrerie::FilterChange(TComboBox* combo, const AnsiString& listed, bool reload) {
    if (RefilterAfter(reload)) return;
    // The row stays to be put right: so does the listing it stands in.
    TUpdatingByte updating(Updating);
    combo->Text = listed;
}

void TGestioneLibrerie::ListLibraries() {
    const AnsiString text = Libreria->Text;
    Libreria->Items->Clear();
    if (Librerie) Librerie->ListNames(*Libreria->Items);
    Libreria->ItemIndex = Libreria->Items->IndexOf(text);
}

// The combo lists the libraries registered now: one may have been made since
// the form was last shown. The library listed shows its articles as its
// file holds them now: they may have been added, changed or deleted since
// (from a component's form, or by another program).
void TGestioneLibrerie::FormShow(TObject*) {
    ListLibraries();
    if (Libreria->ItemIndex >= 0 && !ListedLibrary.empty())
        ListAnew();
    else if (!ListedLibrary.empty()) {
        // The library listed is no longer registered: nothing of it stays.
        LoadLibrary();
        FilterEntries();
        ListedLibrary = Libreria->Text;
    }
}

void TGestioneLibrerie::FormClose(TObject*, TCloseAction& Action) {
    if (!CommitPendingRow()) Action = caNone;
}

void TGestioneLibrerie::LibreriaEnter(TObject*) {
    if (!CommitPendingRow()) return;
    ListLibraries();
}

void TGestioneLibrerie::LibreriaChange(TObject*) { FilterChange(Libreria, ListedLibrary, true); }
void TGestioneLibrerie::CategoriaEnter(TObject*) { FillFilter(Categoria, &TCella::Category); }
void TGestioneLibrerie::CategoriaChange(TObject*) { FilterChange(Categoria, ListedCategory, false); }
void TGestioneLibrerie::SerieEnter(TObject*) { FillFilter(Serie, &TCella::Series); }
void TGestioneLibrerie::SerieChange(TObject*) { FilterChange(Serie, ListedSeries, false); }

void TGestioneLibrerie::GridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    int col = -1, row = -1;
    Grid->MouseToCell(X, Y, col, row);
    // A click on the currency cell the cursor is already on opens its list
    // again, as the click that brought the cursor there did.
    if (Button == mbLeft && col == ColCurrency && row == Grid->Row && Grid->Col == ColCurrency &&
        row == CurrentRow && !Valuta->Visible) {
        ShowCurrencyList(row);
        return;
    }
    if (row != 0 || col < 1 || col > 5 || col - 1 == SortKey) return;
    const int before = SortKey;
    SortKey = col - 1;
    if (!RefilterAfter(true)) SortKey = before;
}

void TGestioneLibrerie::GridSelectCell(TObject*, int ACol, int ARow, bool& CanSelect) {
    if (Updating) return;
    CanSelect = false;
    if (ARow < 1 || !CurrentEntry) return;
    if (ARow != CurrentRow) {
        if (!ValidateRow()) {
            // The row stays, and the person is told why.
            const AnsiString refusal = RowRefusal();
            if (!refusal.empty()) Tell(refusal);
            return;
        }
        const AnsiString chosen = Grid->Cells[ColCode][ARow];
        const bool listedAnew = SaveEntry();
        RowModified = 0;
        if (listedAnew) {
            // The rows have moved: the cursor goes to the article chosen.
            const int row = chosen.empty() ? -1 : RowWithCode(chosen);
            if (row < 0) return;
            GoToRow(row, ACol);
            if (ACol == ColCurrency) ShowCurrencyList(row);
            return;
        }
    }
    if (AnsiString(Grid->Cells[ColCode][CurrentRow]).empty()) return;
    if (ARow != CurrentRow) {
        CurrentRow = ARow;
        CurrentEntry = EntryWithCode(Grid->Cells[ColCode][ARow]);
        DeclarePriceRule();
    }
    if (ACol == 0) return;
    // The cursor goes to the cell chosen, the currency's too: the row the
    // person works in is always the row of the cell the keyboard is on.
    CanSelect = true;
    if (ACol == ColCurrency) ShowCurrencyList(ARow);
}

void TGestioneLibrerie::PlaceCurrencyList(int row) {
    const TRect r = Grid->CellRect(ColCurrency, row);
    Valuta->SetBounds(Grid->Left + r.Left + 1, Grid->Top + r.Top + 1, r.Right - r.Left, Valuta->Height);
}

void TGestioneLibrerie::ShowCurrencyList(int row) {
    if (!CurrentEntry) return;
    {
        TUpdatingByte updating(Updating);
        PlaceCurrencyList(row);
        Valuta->Items->Clear();
        TOpzioni::FillMainCurrencies(*Valuta->Items);
        ShowInCurrencyList(Valuta, Grid->Cells[ColCurrency][row]);
    }
    const int index = TOpzioni::GetCurrencyIndex(Valuta->Text);
    CurrentCurrency = static_cast<uint8_t>(index >= 0 ? index : 1);
    Valuta->Visible = true;
    ActiveControl = Valuta;
}

void TGestioneLibrerie::GridGetEditText(TObject*, int ACol, int ARow, AnsiString& Value) {
    TextBeforeEdit = Grid->Cells[ACol][ARow];
    Value = TextBeforeEdit;
    // A text column takes as many characters as its field keeps on file.
    if (TInplaceEdit* editor = Grid->InplaceEditor())
        editor->MaxLength = ACol >= 0 && ACol < 9 && Columns[ACol].size > 0 ? Columns[ACol].size - 1 : 0;
}

void TGestioneLibrerie::GridSetEditText(TObject*, int, int, const AnsiString& Value) {
    if (Updating || !CurrentEntry || Value == TextBeforeEdit) return;
    {
        TUpdatingByte updating(Updating);
        Grid->Cells[0][CurrentRow] = "*";
    }
    RowModified = 1;
}

void TGestioneLibrerie::GridKeyDown(TObject*, WORD& Key, TShiftState) {
    // On the currency cell, the keys that would open an editor open its list.
    if ((Key == VK_RETURN || Key == VK_F2) && Grid->Col == ColCurrency && Grid->Row == CurrentRow) {
        Key = 0;
        ShowCurrencyList(CurrentRow);
        return;
    }
    if (Key != VK_ESCAPE) return;
    // Esc takes back one step at a time: a text being typed in the cell
    // first (the grid's own), then the changed row, and only then is it the
    // form's "Chiudi".
    if (Grid->EditorMode) return;
    const bool modified = RowModified;
    CancelRowEdit();
    if (modified) Key = 0;
}

void TGestioneLibrerie::GridKeyPress(TObject*, char& Key) {
    // A key typed on the currency cell opens its list: the typed letter is
    // no currency of its own.
    if (Grid->Col != ColCurrency || static_cast<unsigned char>(Key) < 32 || Grid->Row != CurrentRow) return;
    Key = 0;
    ShowCurrencyList(CurrentRow);
}

namespace {

// Whether the library holds the article, under its code, with every field as given.
bool OnFileAsShown(TCella& article, TLibreria* library) {
    if (!library) return false;
    std::unique_ptr<TCella> onFile;
    {
        TLibraryUse use(library, false);
        if (use.Open()) onFile = ReadLibraryCell(*library, article.Code);
    }
    if (!onFile) return false;
    for (int f = 1; f <= 6; ++f)
        if (FieldOf(article, f) != FieldOf(*onFile, f)) return false;
    return FieldOf(article, ColPrice) == FieldOf(*onFile, ColPrice) &&
           TechnicalRecord(article) == TechnicalRecord(*onFile);
}

}  // namespace

void TGestioneLibrerie::GridDblClick(TObject*) {
    if (!CurrentEntry) return;
    TLibreria* library = Librerie ? Librerie->Find(Libreria->Text) : nullptr;
    const bool existed = EditClone != nullptr;
    if (!existed) EditClone = CurrentEntry->Clone();
    if (!EditClone) return;
    RowToEntry(EditClone.get(), CurrentRow);
    // What the row held before the form: a form that lays nothing on the
    // row leaves it so.
    std::unique_ptr<TCella> before = existed ? EditClone->Clone() : nullptr;
    // The row's own article: the one listed, or the same under the code
    // typed on the row.
    const AnsiString listedCode = CurrentEntry->Code, rowCode = EditClone->Code;
    const auto rowsOwn = [&](const TDatiComponenti::TLibraryArticle& a) {
        return a.library == library && (a.code == listedCode || a.code == rowCode);
    };
    // An old-style cable entry is edited as the first cable of its square.
    if (auto* cable = dynamic_cast<TCavo*>(EditClone.get())) {
        cable->HasFirst = 1;
        if (cable->TypeCode == CodeBridge) cable->HasSecond = 1;
    }
    // The form's "Libreria" group may load another article into it, and
    // may write or delete articles, the row's own among them: the manager
    // learns from the form what it did.
    TDatiComponenti* form = ComponentDataForm();
    bool accepted = false, shownOwn = true, written = false;
    std::optional<TDatiComponenti::TLibraryArticle> shown;
    AnsiString refusal;
    do {
        // "Ok" with the code of another article: the form comes back with
        // what the person gave it, to be put right or left with "Annulla".
        if (!refusal.empty()) Tell(refusal);
        // The entry belongs to no network: the dialog skips the network checks.
        EditClone->Described = 1;
        EditClone->Owner = nullptr;
        if (form) {
            form->ShownArticle.reset();
            form->WrittenArticles.clear();
        }
        accepted = EditClone->OpenDataDialog();
        if (form) {
            for (const TDatiComponenti::TLibraryArticle& a : form->WrittenArticles)
                written = written || rowsOwn(a);
            if (form->ShownArticle) shown = form->ShownArticle;
            shownOwn = !form->ShownArticle || rowsOwn(*form->ShownArticle);
        }
        refusal = accepted && shownOwn && !written ? CodeRefusal(EditClone->Code) : AnsiString();
    } while (!refusal.empty());
    static_cast<TLibraryGrid*>(Grid)->PressSpent = true;

    // "Ok" lays the form's data on the row only while they are the row's
    // own article, not yet written: one written from the form (the row's
    // changes with it, since the form opened on them) or another article
    // shown there is listed as the file holds it.
    const bool lays = accepted && shownOwn && !written;
    AnsiString untaken;  // why the form's data, not on file, are not on the row either
    if (accepted && !lays && !OnFileAsShown(*EditClone, shownOwn || !shown ? library : shown->library)) {
        if (!shownOwn && shown)
            untaken =
                "la finestra mostrava l'articolo " + shown->code +
                (shown->library == library ? AnsiString() : " della libreria " + shown->library->Name());
        else if (CodeOnFile(listedCode))
            untaken = "la finestra stessa aveva già scritto l'articolo nella libreria";
        else
            untaken = "la finestra stessa ha eliminato l'articolo dalla libreria";
    }
    if (lays) {
        EntryToRow(EditClone.get(), CurrentRow);
        {
            TUpdatingByte updating(Updating);
            Grid->Cells[0][CurrentRow] = "*";
        }
        RowModified = 1;
    } else if (written) {
        EditClone.reset();
        RowModified = 0;
    } else {
        EditClone = std::move(before);
    }
    // Whatever button closed the form, the listing shows the file as it is
    // now, on the article the person was on; a row still changed stays so.
    ListAnew();
    if (!untaken.empty())
        Inform("I dati della finestra non sono stati riportati nella riga di " + listedCode + ": " + untaken +
               ". La tabella mostra la libreria " + Libreria->Text.Get() + " come è ora.");
}

void TGestioneLibrerie::ValutaChange(TObject*) {
    if (Updating || !CurrentEntry) return;
    TUpdatingByte updating(Updating);
    int next = TOpzioni::GetCurrencyIndex(Valuta->Text);
    if (next < 0) {
        next = CurrentCurrency;
        ShowInCurrencyList(Valuta, TOpzioni::GetCurrencyName(next));
    }
    const double price = ReadAmount(Grid->Cells[ColPrice][CurrentRow]);
    if (next != CurrentCurrency) {
        const double converted =
            Opzioni ? Opzioni->ConvertAmount(static_cast<float>(price), CurrentCurrency, next) : -1.0;
        if (const AnsiString refusal = ConversionRefusal(Grid->PlaceName(ColPrice, CurrentRow), price,
                                                         CurrentCurrency, converted, next);
            !refusal.empty()) {
            // The price stays as it is, in the currency it is in.
            ShowInCurrencyList(Valuta, TOpzioni::GetCurrencyName(CurrentCurrency));
            Tell(refusal);
            return;
        }
        if (converted >= 0.0)
            Grid->Cells[ColPrice][CurrentRow] = PriceText(next, static_cast<float>(converted));
        else
            Application->MessageBox(TOpzioni::MissingFactorText(CurrentCurrency, next), ApplicationTitle,
                                    MB_OK | MB_ICONWARNING);
    }
    CurrentCurrency = static_cast<uint8_t>(next);
    Grid->Cells[0][CurrentRow] = "*";
    RowModified = 1;
    Grid->ColumnHolds(ColPrice, PriceRule(next));
}

void TGestioneLibrerie::ValutaExit(TObject*) {
    if (CurrentEntry) {
        TUpdatingByte updating(Updating);
        Grid->Cells[ColCurrency][CurrentRow] = Valuta->Text;
    }
    Valuta->Visible = false;
}

void TGestioneLibrerie::ValutaKeyDown(TObject*, WORD& Key, TShiftState) {
    // Invio takes the currency shown and gives the keyboard back to the cell.
    if (Key == VK_RETURN) {
        Key = 0;
        if (Grid->CanFocus()) ActiveControl = Grid;
        return;
    }
    if (Key != VK_ESCAPE) return;
    const bool modified = RowModified;
    CancelRowEdit();
    // A changed row taken back is what this Esc was for.
    if (modified) Key = 0;
}

void TGestioneLibrerie::BVerificaClick(TObject*) { VerifyLibrary(); }

void TGestioneLibrerie::BChiudiClick(TObject*) {
    if (CommitPendingRow()) ModalResult = 1;
}

AnsiString EmptyLibraryNote(const AnsiString& library) {
    return "La libreria " + library +
           " non ha ancora articoli. Un articolo si aggiunge dalla finestra dei dati di un componente: "
           "nel riquadro \"Libreria\" si sceglie " +
           library + " e si preme \"Aggiungi\"; qui se ne cambiano poi testi e prezzo.";
}

bool CreateNewLibrary(const AnsiString& fileName) {
    if (!Librerie) return false;
    const AnsiString name = FileBaseName(fileName);
    TLibreria* known = Librerie->Find(name);
    // Libraries are found by name: a second file of one name would never be read.
    if (known && known->fileName != fileName) {
        Application->MessageBox("Esiste già una libreria di nome " + name + ".", ApplicationTitle,
                                MB_OK | MB_ICONWARNING);
        return false;
    }
    const bool exists = FileExists(fileName);
    if (exists && Application->MessageBox("Il file " + fileName + " è già esistente. Sovrascrivere?",
                                          ApplicationTitle, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    if (known) known->Close();
    if (!TLibreria::CreateFile(fileName, exists)) return false;
    if (!known) {
        auto library = std::make_unique<TLibreria>();
        library->fileName = fileName;
        Librerie->Append(std::move(library));
    }
    return true;
}
