/*
 * Edits the program's options in a four-page modal dialog: limits per band and per norm row,
 * drawing and print-background settings, a currency conversion table with the labour cost, and the
 * project and library directories with report fonts. EditProgramOptions gets the single form from
 * DatiOpzioni, clears Result, calls FillFrom with the current options, sets Refusal and shows the
 * form. On "Ok", BOkClick calls ReadInto on a copy of Opzioni, lets Refusal veto it and stores it
 * in Result, which EditProgramOptions copies back and saves. MakeWorking keeps Working, a TOpzioni
 * whose limits colour the norm edits and whose factors back currency conversion. filledValue_,
 * filledText_, labourCurrency_ and labourOrigin_ carry what FillFrom wrote into later reads and
 * currency changes.
 */
#include "dialogs/options_form.h"

#include <algorithm>
#include <cmath>

#include "cells/component_data.h"
#include "core/band_systems.h"
#include "core/control_builders.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/reporter.h"
#include "platform/application.h"

namespace {

constexpr TColor HeaderColour = clOlive;
constexpr TColor RowCaptionColour = clNavy;
constexpr TColor WithinNorm = TColor(32768);  // green
constexpr TColor OutsideNorm = TColor(255);   // red
constexpr int NormEditWidth = 40;
constexpr int NormCaptionWidth = 212;
// With the caption column at left 8 and 212 wide, its right edge is at 220, so band column b
// starts at 228 + 40·b and leaves an 8-pixel gap after the captions.
constexpr int NormLeft = 16 + NormCaptionWidth;
// FillFrom shows a background level outside 0–9 as no selection, and ReadInto then keeps the
// stored level.
constexpr int LevelCount = 10;  // "Intensità:" 0-9
// "Grafica componenti": its width and the gap to "Sottofondo stampe" beside
// it, the cell-width edit's place, the least room between a label and its
// edit, and between the edit and the group's right edge.
constexpr int GraficaGroupWidth = 249;
constexpr int GraficaGroupGap = 7;
constexpr int MaxWidthEditLeft = 208;
constexpr int LabelEditGap = 6;
constexpr int GroupInnerMargin = 7;

// Rows of "Valori norma": caption, limit kind, and how a value is judged
// against the norm (1: at least, -1: at most, 0: not coloured).
struct TNormRow {
    const char* caption;
    int kind;
    // CheckNormValue reads judge: 1 keeps the edit in WithinNorm colour while the value is at
    // least the limit, -1 while it is at most the limit, and 0 leaves the colour alone.
    int judge;
};
// clang-format off
constexpr TNormRow NormRowTable[NormRows] = {
    {"Segnale minimo analogico alle prese [dB]", LimitSigMin, 1},
    {"Segnale massimo analogico alle prese [dB]", LimitSigMax, -1},
    {"Segnale minimo digitale alle prese [dB]", LimitSigMinDig, 1},
    {"Segnale massimo digitale alle prese [dB]", LimitSigMaxDig, -1},
    {"Separazione minima tra le prese [dB]", LimitAttMin, 1},
    {"Differenza livelli analogico/digitale [dB]", LimitDiffAnDig, 0},
    {"Differenza max. segnale alle prese [dB]", LimitDiffMax, 0},
    {"Diff. max. segnale canali adiacenti [dB]", LimitSigAdj, -1},
    {"Diff. max. segnali entro 60 MHz. [dB]", LimitSig60, -1},
    {"Diff. max. segnali entro banda [dB]", LimitSigBanda, 0},
    {"Rapporto C/N analogico minimo [dB]", LimitCNMin, 1},
    {"Rapporto C/N digitale minimo [dB]", LimitCNMinDig, 1},
};
// clang-format on
constexpr int UncolouredRow = 9;
// CheckNormValue leaves this row and this band column uncoloured, whatever the row's judge says.
constexpr int UncolouredBand = 0;

// What the figures may be: a norm level in dB (empty for none, "*" for a
// band where the value is not allowed), the largest printed cell (0: no
// limit), a conversion factor (empty: none known), the labour cost per hour.
// 1000 is the level the norms hold where a band has no limit: a person
// typing it back must be able to.
TNumberRule NormRule() { return TNumberRule::Decimal(-200, 1000, 2, "dB").OrEmpty().OrText("*"); }
// ConversionRefusal also checks a converted labour cost against LabourCostRule, so a converted
// figure must fit the same range as a typed one.
TNumberRule CellWidthRule() { return TNumberRule::Decimal(0, 20, 2, "cm"); }
// A factor holds the decimals the table writes: six figures of the least
// factor, 0,00000123457.
TNumberRule FactorRule() { return TNumberRule::Decimal(0.000001, 1000000, 11).OrEmpty(); }
TNumberRule LabourCostRule() { return TNumberRule::Decimal(0, 9999999, 2); }
// These names are used as the edits' captions in Holds and in the message of a refused conversion.
constexpr const char* CellWidthName = "Massima larghezza cella su stampa in cm.";
constexpr const char* LabourCostName = "Costo orario della manodopera";

// These are the four header rows above the band columns: the band name, then the lowest, reference
// and highest frequency, which FillFrom writes per band.
const char* const HeaderCaptions[4] = {"Nome Banda", "Da frequenza  [MHz]", "Frequenza  [MHz]",
                                       "A frequenza  [MHz]"};
const char* const FontCaptions[5] = {
    "Preventivi:", "Lista materiali:", "Relazioni:", "Dichiarazioni:", "Copertine:"};

// NormText is the inverse of ParseNormValue. LevelNone gives an empty text, LevelBlocked gives
// "*", and any other value has at most two decimals: 12.5 stays "12.5" and 60 gives "60".
AnsiString NormText(float value) {
    if (value == LevelNone) return "";
    if (value == LevelBlocked) return "*";
    return FormatFloat("0.##", value);
}

AnsiString NumberText(float value) { return FormatFloat("0.##", value); }

// AutoSize is turned off so that the given width holds; without it, taCenter on the band headers
// would have no fixed width to centre in.
TLabel* MakeFixedLabel(TWinControl* parent, int left, int top, int width, const AnsiString& text,
                       TColor colour) {
    TLabel* label = MakeLabelAt(parent, left, top, width, text);
    label->AutoSize = false;
    label->Width = width;
    label->Height = 14;
    label->Font->Color = colour;
    return label;
}

// The label is given width 0 and its own Arial font. ArrangeGraphicsPage measures the caption in
// that font, not the label's width, to place the edit after it.
TLabel* MakeTextLabel(TWinControl* parent, int left, int top, const AnsiString& text) {
    auto* label = new TLabel(parent);
    label->Parent = parent;
    label->Font->Name = "Arial";
    label->Font->Height = -11;
    label->SetBounds(left, top, 0, 14);
    label->Caption = text;
    return label;
}

// Setting PageControl adds the tab, so tabs appear in the order the pages are made.
TTabSheet* MakePage(TPageControl* pages, const AnsiString& caption) {
    auto* page = new TTabSheet(pages);
    page->PageControl = pages;
    page->Caption = caption;
    return page;
}

}  // namespace

TDatiOpzioni::TDatiOpzioni(TComponent* owner) : TForm(owner) {
    Caption = (Application ? Application->Title : AnsiString(ApplicationTitle)) + " - Opzioni";
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    ClientWidth = 860;
    ClientHeight = 480;
    // The form owns one colour dialog, which BSelezionaClick reuses on every click.
    ColorDialog = new TColorDialog(this);

    Pagine = new TPageControl(this);
    Pagine->Parent = this;
    Pagine->SetBounds(8, 8, 844, 428);
    PaginaNorma = MakePage(Pagine, "Valori norma");
    PaginaGrafica = MakePage(Pagine, "Grafica");
    PaginaValute = MakePage(Pagine, "Valute");
    PaginaGenerale = MakePage(Pagine, "Generale");
    // The norm page opens first; the Build calls below fill the pages after all four exist.
    Pagine->ActivePage = PaginaNorma;
    BuildNormPage();
    BuildGraphicsPage();
    BuildCurrencyPage();
    BuildGeneralPage();

    BDefault = MakeButtonAt(this, 384, 446, "Default");
    BDefault->OnClick = Handler(this, &TDatiOpzioni::BDefaultClick);
    BOk = MakeButtonAt(this, 472, 446, "Ok");
    BOk->Default = true;
    BOk->OnClick = Handler(this, &TDatiOpzioni::BOkClick);
    BAnnulla = MakeButtonAt(this, 560, 446, "Annulla");
    BAnnulla->Cancel = true;
    BAnnulla->OnClick = Handler(this, &TDatiOpzioni::BAnnullaClick);
    OnShow = Handler(this, &TDatiOpzioni::FormShow);
}

namespace {
// ProgramOptionsForm is the single instance, created on demand by DatiOpzioni. The destructor
// clears it so that a destroyed form is never handed out again.
TDatiOpzioni* ProgramOptionsForm = nullptr;
}

TDatiOpzioni::~TDatiOpzioni() {
    if (ProgramOptionsForm == this) ProgramOptionsForm = nullptr;
}

// Four header rows sit at tops 8, 24, 40 and 56. Norm row r sits at 80 + 25·r, so the twelfth row
// (r = 11) starts at 355.
void TDatiOpzioni::BuildNormPage() {
    for (int h = 0; h < 4; ++h) {
        const int top = 8 + h * 16;
        MakeFixedLabel(PaginaNorma, 8, top, NormCaptionWidth, HeaderCaptions[h], HeaderColour);
        // All BandSlots columns are created whatever the band system is; FillFrom disables the
        // columns past the system's band count.
        for (int b = 0; b < BandSlots; ++b) {
            BandHeaders[h][b] = MakeFixedLabel(PaginaNorma, NormLeft + b * NormEditWidth, top, NormEditWidth,
                                               "", HeaderColour);
            BandHeaders[h][b]->Alignment = taCenter;
        }
    }
    for (int r = 0; r < NormRows; ++r) {
        const int top = 80 + r * 25;
        RowCaptions[r] = MakeFixedLabel(PaginaNorma, 8, top + 3, NormCaptionWidth, NormRowTable[r].caption,
                                        RowCaptionColour);
        for (int b = 0; b < BandSlots; ++b) {
            TEdit* edit =
                MakeEditAt(PaginaNorma, NormLeft + b * NormEditWidth, top, NormEditWidth, WithinNorm);
            edit->Height = 21;
            // OnChange colours the value as it is typed. The caption given to Holds here is
            // replaced in FillFrom by one that names the band.
            edit->OnChange = Handler(this, &TDatiOpzioni::CheckNormValue);
            edit->Holds(NormRule(), NormRowTable[r].caption);
            NormEdits[r][b] = edit;
        }
    }
}

void TDatiOpzioni::BuildGraphicsPage() {
    TGroupBox* drawing = GroupGrafica =
        MakeGroupBoxAt(PaginaGrafica, 8, 8, GraficaGroupWidth, 145, "Grafica componenti ");
    CheckAccavallamento = MakeCheckBoxAt(drawing, 8, 16, 235, "Accavallamento cavi con arco");
    CheckCanaliFiltri = MakeCheckBoxAt(drawing, 8, 34, 235, "Mostra canali su componenti attivi di testa");
    CheckCodiciFiltri = MakeCheckBoxAt(drawing, 8, 52, 235, "Mostra codici su componenti attivi di testa");
    CheckAmpliRitorno = MakeCheckBoxAt(drawing, 8, 70, 235, "Disegna amplificatori di ritorno");
    LabelMaxLarghezza = MakeTextLabel(drawing, 8, 94, "Massima larghezza cella su stampa in cm.");
    EditMaxLarghezza = MakeEditAt(drawing, MaxWidthEditLeft, 90, 34, clBlack);
    EditMaxLarghezza->Holds(CellWidthRule(), CellWidthName);
    MakeTextLabel(drawing, 8, 120, "Sfondo componenti:");
    ComboBordo = MakeComboBoxAt(drawing, 110, 116, 131, clBlack);
    ComboBordo->Style = csDropDownList;
    for (const char* item : {"Nessuno", "Punti", "Griglia"}) ComboBordo->Items->Add(item);

    // The group starts at 8 + 249 + 7 = 264; ArrangeGraphicsPage moves it right when the drawing
    // group grows.
    TGroupBox* background = GroupSottofondo = MakeGroupBoxAt(
        PaginaGrafica, 8 + GraficaGroupWidth + GraficaGroupGap, 8, 225, 177, "Sottofondo stampe ");
    CheckSottofondo = MakeCheckBoxAt(background, 8, 16, 210, "Visualizza sottofondo stampe");
    CheckSottofondo->OnClick = Handler(this, &TDatiOpzioni::CheckSottofondoClick);
    TLabel* heading = MakeTextLabel(background, 8, 46, "Intestazione:");
    EditStringaObliqua = MakeEditAt(background, 80, 42, 137, clBlack);
    EditStringaObliqua->Holds(TNumberRule::Text(), "Intestazione");
    TLabel* font = MakeTextLabel(background, 8, 74, "Font:");
    ComboFontObliqua = MakeComboBoxAt(background, 80, 70, 137, clBlack);
    ComboFontObliqua->OnEnter = Handler(this, &TDatiOpzioni::FontComboEnter);
    TLabel* colour = MakeTextLabel(background, 8, 104, "Colore:");
    PanelColore = new TPanel(background);
    PanelColore->Parent = background;
    PanelColore->SetBounds(80, 100, 50, 21);
    PanelColore->BevelOuter = bvLowered;
    PanelColore->Caption = "";
    BSeleziona = MakeButtonAt(background, 142, 98, "Seleziona");
    BSeleziona->OnClick = Handler(this, &TDatiOpzioni::BSelezionaClick);
    TLabel* level = MakeTextLabel(background, 8, 140, "Intensità:");
    ComboLivello = MakeComboBoxAt(background, 80, 136, 50, clBlack);
    ComboLivello->Style = csDropDownList;
    for (int i = 0; i < LevelCount; ++i) ComboLivello->Items->Add(IntToStr(i));
    // CheckSottofondoClick enables or disables these controls together. The check box itself is
    // not in the list, so it stays usable to switch them back on.
    SottofondoControls = {heading,     EditStringaObliqua, font,  ComboFontObliqua, colour,
                          PanelColore, BSeleziona,         level, ComboLivello};
}

void TDatiOpzioni::BuildCurrencyPage() {
    MakeTextLabel(PaginaValute, 8, 8, "Tabella di Conversione Valuta");
    GridValute = new TStringGrid(PaginaValute);
    GridValute->Parent = PaginaValute;
    GridValute->ColCount = CurrencyCount + 1;
    GridValute->RowCount = CurrencyCount + 1;
    GridValute->DefaultColWidth = 68;
    GridValute->DefaultRowHeight = 16;
    GridValute->ScrollBars = ssNone;
    GridValute->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
    // Each column is 68 pixels plus a 1-pixel line, and 4 pixels are added for the border: with
    // three currencies the grid is 4·69 + 4 = 280 pixels wide, so it needs no scroll bars.
    GridValute->SetBounds(8, 24, (CurrencyCount + 1) * 69 + 4, (CurrencyCount + 1) * 17 + 4);
    for (int i = 0; i < CurrencyCount; ++i) {
        GridValute->Cells[0][i + 1] = TOpzioni::GetCurrencyName(i);
        GridValute->Cells[i + 1][0] = TOpzioni::GetCurrencyName(i);
    }
    // Every cell off the diagonal holds a factor, the cells of a row left
    // and right of it; the diagonal cannot be chosen and holds nothing.
    for (int row = 1; row <= CurrencyCount; ++row) {
        // Row r gets the rule in columns 1 to r−1 and r+1 to CurrencyCount. With three currencies,
        // row 2 has rule cells in columns 1 and 3, and its column 2 has none.
        if (row > 1) GridValute->CellsHold(TGridRect{1, row, row - 1, row}, FactorRule());
        if (row < CurrencyCount) GridValute->CellsHold(TGridRect{row + 1, row, CurrencyCount, row}, FactorRule());
    }
    GridValute->OnSelectCell = Handler(this, &TDatiOpzioni::GridValuteSelectCell);
    GridValute->OnCellTaken = Handler(this, &TDatiOpzioni::GridValuteCellTaken);
    GridValute->Col = 2;  // off the diagonal
    MakeTextLabel(PaginaValute, 8, 236, "Valuta riferimento preventivi:");
    ComboValutaP = MakeComboBoxAt(PaginaValute, 180, 232, 140, clBlack);
    ComboValutaP->Style = csDropDownList;
    for (int i = 0; i < CurrencyCount; ++i) ComboValutaP->Items->Add(TOpzioni::GetCurrencyName(i));
    MakeTextLabel(PaginaValute, 8, 266, "Costo orario della manodopera:");
    EditCostoM = MakeEditAt(PaginaValute, 180, 262, 80, clBlack);
    EditCostoM->Holds(LabourCostRule(), LabourCostName);
    // The handler is attached after the items are added; it converts the labour cost from
    // labourCurrency_ to the newly chosen currency.
    ComboValutaP->OnChange = Handler(this, &TDatiOpzioni::ComboValutaPChange);
}

void TDatiOpzioni::BuildGeneralPage() {
    TGroupBox* dirs = MakeGroupBoxAt(PaginaGenerale, 8, 8, 530, 84, "Directory ");
    MakeTextLabel(dirs, 8, 26, "Progetti:");
    EditDirProgetti = MakeEditAt(dirs, 70, 22, 409, clBlack);
    BDirProgetti = MakeButtonAt(dirs, 484, 21, "...");
    BDirProgetti->Width = 30;
    BDirProgetti->Height = 23;
    MakeTextLabel(dirs, 8, 56, "Librerie:");
    EditDirLibrerie = MakeEditAt(dirs, 70, 52, 409, clBlack);
    EditDirProgetti->Holds(TNumberRule::Text(), "Progetti");
    EditDirLibrerie->Holds(TNumberRule::Text(), "Librerie");
    BDirLibrerie = MakeButtonAt(dirs, 484, 51, "...");
    BDirLibrerie->Width = 30;
    BDirLibrerie->Height = 23;
    // Both "..." buttons share BDirClick, which tells them apart by Sender.
    BDirProgetti->OnClick = Handler(this, &TDatiOpzioni::BDirClick);
    BDirLibrerie->OnClick = Handler(this, &TDatiOpzioni::BDirClick);

    TGroupBox* fonts = MakeGroupBoxAt(PaginaGenerale, 8, 100, 300, 160, "Font ");
    for (int i = 0; i < 5; ++i) {
        MakeTextLabel(fonts, 8, 24 + i * 26, FontCaptions[i]);
        FontCombos[i] = MakeComboBoxAt(fonts, 110, 20 + i * 26, 180, clBlack);
        FontCombos[i]->OnEnter = Handler(this, &TDatiOpzioni::FontComboEnter);
    }
}

void TDatiOpzioni::MakeWorking() {
    // Fresh options made without the store, so that making them writes no
    // directory; the store is only read, by "Default".
    if (!Working) Working = std::make_unique<TOpzioni>(nullptr, Librerie);
    // ini and libraries are set again on each call, so an existing Working follows the current
    // globals.
    Working->ini = Ini;
    Working->libraries = Librerie;
}

// Worked example: if the caption measures 230 pixels, its right edge is 8 + 230 = 238 and the edit
// moves to 244. The group width becomes max(249, 244 + 34 + 7) = 285, and "Sottofondo stampe"
// moves to 8 + 285 + 7 = 300.
void TDatiOpzioni::ArrangeGraphicsPage() {
    // The cell-width label is as long as the screen's font makes it: its
    // edit stands after the whole text, unit included, and the group grows
    // for it, the group beside moving right, instead of covering the unit.
    Canvas->Font->Assign(*LabelMaxLarghezza->Font);
    const int labelRight = LabelMaxLarghezza->Left + Canvas->TextWidth(LabelMaxLarghezza->Caption);
    EditMaxLarghezza->Left = std::max(MaxWidthEditLeft, labelRight + LabelEditGap);
    GroupGrafica->Width =
        std::max(GraficaGroupWidth, EditMaxLarghezza->Left + EditMaxLarghezza->Width + GroupInnerMargin);
    GroupSottofondo->Left = GroupGrafica->Left + GroupGrafica->Width + GraficaGroupGap;
}

// This runs on every show, so the layout follows the font the screen has at that time.
void TDatiOpzioni::FormShow(TObject*) {
    MakeWorking();
    ArrangeGraphicsPage();
}

// An empty text gives LevelNone and "*" gives LevelBlocked. A number is accepted only if its size
// is at most 1e9, and the negated test also refuses NaN. On a refusal, value is left as it was.
bool TDatiOpzioni::ParseNormValue(const AnsiString& text, float& value) {
    const AnsiString t = Trim(text);
    if (t.empty()) {
        value = LevelNone;
        return true;
    }
    if (t == "*") {
        value = LevelBlocked;
        return true;
    }
    double v = 0.0;
    if (!TryStrToFloat(t, v) || !(std::fabs(v) <= 1e9)) return false;
    value = static_cast<float>(v);
    return true;
}

void TDatiOpzioni::FillFrom(const TOpzioni& o) {
    MakeWorking();
    const TSistemaBande* system = o.limitsBandSystem;
    // The band count is the smallest of the system's band count, BandSlots and the number of
    // stored bands. A five-band system fills columns 0–4 when there are at least five slots. With
    // no system, every column is blank and disabled.
    const int count =
        system ? std::min<int>(system->bandCount, std::min<int>(BandSlots, system->bands.size())) : 0;
    for (int b = 0; b < BandSlots; ++b) {
        const bool used = b < count;
        BandHeaders[0][b]->Caption = used ? system->bands[b].bandName : AnsiString();
        BandHeaders[1][b]->Caption = used ? NumberText(system->bands[b].lowest) : AnsiString();
        BandHeaders[2][b]->Caption = used ? NumberText(system->bands[b].reference) : AnsiString();
        BandHeaders[3][b]->Caption = used ? NumberText(system->bands[b].highest) : AnsiString();
        for (int r = 0; r < NormRows; ++r) {
            TEdit* edit = NormEdits[r][b];
            const float value = o.limits[b][NormRowTable[r].kind];
            // The exact value and the text it was shown as are kept. A limit of 1.234 shows as
            // "1.23", and ReadInto keeps 1.234 unless that text is changed.
            filledValue_[r][b] = value;
            filledText_[r][b] = NormText(value);
            edit->Enabled = used;
            edit->Holds(NormRule(), AnsiString(NormRowTable[r].caption) + ", " +
                                        (used ? system->bands[b].bandName : AnsiString("banda ") + IntToStr(b + 1)));
            // The colour is reset first, and CheckNormValue then recolours only the cells it
            // judges; the others stay in WithinNorm colour.
            edit->Font->Color = WithinNorm;
            edit->Text = filledText_[r][b];
            CheckNormValue(edit);
        }
    }

    CheckAccavallamento->Checked = o.cableOverlap;
    CheckCanaliFiltri->Checked = o.activeFilterChannels;
    CheckCodiciFiltri->Checked = o.activeFilterCodes;
    CheckAmpliRitorno->Checked = o.drawReturnAmplifiers;
    EditMaxLarghezza->Text = NumberText(o.maxCellWidth);
    // A border index outside 0–2 shows no selection, and ReadInto then keeps o.cellBorder
    // unchanged.
    ComboBordo->ItemIndex = o.cellBorder >= 0 && o.cellBorder < 3 ? o.cellBorder : -1;
    CheckSottofondo->Checked = o.printBackground;
    EditStringaObliqua->Text = o.obliqueText;
    ComboFontObliqua->Text = o.obliqueFont;
    PanelColore->Color = TColor(o.obliqueColour);
    ComboLivello->ItemIndex =
        o.backgroundLevel >= 0 && o.backgroundLevel < LevelCount ? o.backgroundLevel : -1;
    // Called directly so that the background controls match the check box as filled.
    CheckSottofondoClick(CheckSottofondo);

    for (int i = 0; i < CurrencyCount; ++i)
        for (int j = 0; j < CurrencyCount; ++j)
            GridValute->Cells[j + 1][i + 1] = i == j ? AnsiString() : o.currencyFactorTexts[i][j];
    ComboValutaP->ItemIndex = o.priceCurrency >= 0 && o.priceCurrency < CurrencyCount ? o.priceCurrency : -1;
    EditCostoM->Text = NumberText(o.costM);
    // labourCurrency_ is the currency the cost in EditCostoM is expressed in; ComboValutaPChange
    // converts from it.
    labourCurrency_ = ComboValutaP->ItemIndex;
    labourOrigin_.reset();
    // A cost typed in another currency than the reference one comes back
    // from that figure when the reference goes back to its currency.
    if (const auto [amount, currency] = o.LabourCostOrigin(); currency != o.priceCurrency)
        labourOrigin_ = TLabourOrigin{amount, currency, EditCostoM->Text};

    EditDirProgetti->Text = o.projectsDir;
    EditDirLibrerie->Text = o.librariesDir;
    const AnsiString* fonts[] = {&o.estimateFont, &o.listFont, &o.reportFont, &o.declarationFont,
                                 &o.coverFont};
    for (int i = 0; i < 5; ++i) FontCombos[i]->Text = *fonts[i];
}

void TDatiOpzioni::CheckNormValue(TObject* Sender) {
    for (int r = 0; r < NormRows; ++r)
        for (int b = 0; b < BandSlots; ++b) {
            // The edit is found by a linear scan of every cell; the first match decides and the
            // loop ends there.
            if (NormEdits[r][b] != Sender) continue;
            const int judge = NormRowTable[r].judge;
            if (r == UncolouredRow || b == UncolouredBand || judge == 0) return;
            float value = 0.0f;
            // Unreadable and negative values return early and keep the edit's current colour. For
            // example, in a row with judge 1 and a limit of 60, typing 57 turns the edit
            // OutsideNorm and typing 63 turns it WithinNorm.
            if (!ParseNormValue(NormEdits[r][b]->Text, value) || value < 0.0f) return;
            MakeWorking();
            const float norm = Working->limits[b][NormRowTable[r].kind];
            const bool within = judge > 0 ? value >= norm : value <= norm;
            NormEdits[r][b]->Font->Color = within ? WithinNorm : OutsideNorm;
            return;
        }
}

void TDatiOpzioni::GridValuteSelectCell(TObject*, int ACol, int ARow, bool& CanSelect) {
    // The currency names in row and column 0 and the diagonal cells of a currency with itself
    // cannot be selected.
    CanSelect = ACol > 0 && ARow > 0 && ACol != ARow;
}

void TDatiOpzioni::GridValuteCellTaken(TObject*, int ACol, int ARow, const AnsiString& Value) {
    if (ACol < 1 || ARow < 1 || ACol > CurrencyCount || ARow > CurrencyCount || ACol == ARow) return;
    // The factor from the row's currency to the column's, taken: the one
    // back becomes its inverse, so a price goes and comes back at one rate;
    // a factor emptied leaves the pair without one either way.
    AnsiString inverse;
    if (!Trim(Value).empty()) {
        double factor = 0.0;
        if (!GridValute->CellRule(ACol, ARow).Accepts(Value, &factor) || !(factor > 0.0)) return;
        inverse = TOpzioni::FactorText(1.0 / factor);
    }
    // Cells is indexed column first, so [ARow][ACol] is the mirrored cell. Typing 2 from currency
    // A to B writes FactorText(0.5) from B to A. An invalid or non-positive figure returns early
    // and leaves the mirror unchanged.
    GridValute->Cells[ARow][ACol] = inverse;
}

void TDatiOpzioni::FontComboEnter(TObject* Sender) {
    auto* combo = dynamic_cast<TComboBox*>(Sender);
    if (!combo || !Screen) return;
    const AnsiString text = combo->Text;
    // The list of screen fonts is loaded when the combo is entered. The text is saved and put back
    // because assigning the items can clear what the combo shows.
    combo->Items->Assign(*Screen->Fonts);
    combo->Text = text;
}

void TDatiOpzioni::CheckSottofondoClick(TObject*) {
    for (TControl* c : SottofondoControls) c->Enabled = CheckSottofondo->Checked.Get();
}

void TDatiOpzioni::BSelezionaClick(TObject*) {
    ColorDialog->Color = PanelColore->Color;
    // The custom colours are read from and written to the "ColoriDefault" setting, so they carry
    // over between uses of the dialog; a cancelled dialog writes nothing.
    ColorDialog->CustomColors->SetText(Ini ? Ini->String("ColoriDefault") : AnsiString());
    if (!ColorDialog->Execute()) return;
    PanelColore->Color = ColorDialog->Color;
    if (Ini) Ini->WriteString("ColoriDefault", ColorDialog->CustomColors->Text());
}

void TDatiOpzioni::BDirClick(TObject* Sender) {
    const bool projects = Sender == BDirProgetti;
    TEdit* edit = projects ? EditDirProgetti : EditDirLibrerie;
    const AnsiString title =
        (Application ? Application->Title : AnsiString(ApplicationTitle)) +
        (projects ? " - Selezione directory progetti" : " - Selezione directory librerie");
    AnsiString directory = edit->Text;
    // The search starts at the edit's directory. A cancelled or empty choice leaves the edit as it
    // was, and a chosen one gets a trailing path delimiter.
    if (SelectDirectory(title, edit->Text, directory) && !directory.empty())
        edit->Text = IncludeTrailingPathDelimiter(directory);
}

void TDatiOpzioni::BDefaultClick(TObject*) {
    MakeWorking();
    AnsiString projects, libraries;
    // Only the two directory edits are reset; every other field on the form keeps what the person
    // entered.
    Working->ComputeDefaultDirectories(projects, libraries);
    EditDirProgetti->Text = projects;
    EditDirLibrerie->Text = libraries;
}

void TDatiOpzioni::ReadInto(TOpzioni& options) const {
    // Every figure was taken by its place's rule when it was typed; a text
    // the person left as it was filled keeps the value it was filled from.
    TOpzioni o = options;
    for (int r = 0; r < NormRows; ++r)
        for (int b = 0; b < BandSlots; ++b) {
            const AnsiString text = NormEdits[r][b]->Text;
            float value = filledValue_[r][b];
            // If an edited text does not parse, ParseNormValue returns false and the filled value
            // is kept.
            if (text != filledText_[r][b]) ParseNormValue(text, value);
            o.limits[b][NormRowTable[r].kind] = value;
        }

    auto figure = [](const TEdit* edit, float& field) {
        double v = field;
        // A text the rule refuses leaves the field at the value it already had.
        if (edit->HeldRule().Accepts(edit->Text, &v)) field = static_cast<float>(v);
    };
    figure(EditMaxLarghezza, o.maxCellWidth);
    figure(EditCostoM, o.costM);
    // The cost shown is the one converted from a figure typed in another
    // currency while the edit holds what the conversion wrote.
    o.costMTyped = LevelNone;
    o.costMTypedCurrency = -1;
    // With no reference chosen, the options' own price currency counts as the reference.
    const int reference = ComboValutaP->ItemIndex >= 0 ? ComboValutaP->ItemIndex.Get() : o.priceCurrency;
    // Example: 100 typed in currency 1 and converted to 50 when the reference changes to 0. While
    // the edit still shows "50" and the reference is 0, costMTyped becomes 100 in currency 1. Any
    // edit of the text breaks that link.
    if (labourOrigin_ && labourOrigin_->Given == EditCostoM->Text && labourOrigin_->Currency != reference) {
        o.costMTyped = static_cast<float>(labourOrigin_->Amount);
        o.costMTypedCurrency = static_cast<int8_t>(labourOrigin_->Currency);
    }

    for (int i = 0; i < CurrencyCount; ++i)
        for (int j = 0; j < CurrencyCount; ++j) {
            if (i == j) continue;
            const AnsiString text = Trim(GridValute->Cells[j + 1][i + 1]);
            if (text == o.currencyFactorTexts[i][j]) continue;
            // A text that differs was typed, and taken by the cell's rule:
            // the factor is the number the rule reads in it.
            double v = LevelNone;
            // v starts at LevelNone, so a text the rule does not read leaves the factor at
            // LevelNone.
            GridValute->CellRule(j + 1, i + 1).Accepts(text, &v);
            // Kept as the person typed it, less the thousands marks, so
            // that the options read it back.
            AnsiString kept;
            for (char c : text)
                if (c != FormatSettings().ThousandSeparator) kept += c;
            o.currencyFactorTexts[i][j] = kept;
            o.currencyFactors[i][j] = kept.empty() ? LevelNone : static_cast<float>(v);
        }

    o.cableOverlap = CheckAccavallamento->Checked;
    o.activeFilterChannels = CheckCanaliFiltri->Checked;
    o.activeFilterCodes = CheckCodiciFiltri->Checked;
    o.drawReturnAmplifiers = CheckAmpliRitorno->Checked;
    // Fields whose combo has no selection (index -1) keep their previous values here and in the
    // two lines below.
    if (ComboBordo->ItemIndex >= 0) o.cellBorder = static_cast<int8_t>(ComboBordo->ItemIndex.Get());
    o.printBackground = CheckSottofondo->Checked;
    o.obliqueText = EditStringaObliqua->Text;
    o.obliqueFont = ComboFontObliqua->Text;
    o.obliqueColour = static_cast<int32_t>(PanelColore->Color.Get());
    if (ComboLivello->ItemIndex >= 0) o.backgroundLevel = ComboLivello->ItemIndex;
    if (ComboValutaP->ItemIndex >= 0) o.priceCurrency = static_cast<int8_t>(ComboValutaP->ItemIndex.Get());
    o.projectsDir = EditDirProgetti->Text;
    o.librariesDir = EditDirLibrerie->Text;
    AnsiString* fonts[] = {&o.estimateFont, &o.listFont, &o.reportFont, &o.declarationFont, &o.coverFont};
    for (int i = 0; i < 5; ++i) *fonts[i] = FontCombos[i]->Text;
    options = o;
}

void TDatiOpzioni::BOkClick(TObject*) {
    if (!Opzioni) return;
    // The form works on a copy, so Opzioni changes only in EditProgramOptions after the form
    // closes with "Ok".
    TOpzioni read = *Opzioni;
    ReadInto(read);
    // A non-empty text from Refusal is shown and keeps the form open, with Result still unset.
    if (Refusal)
        if (const AnsiString why = Refusal(read); !why.empty()) {
            ShowRefusal(why);
            return;
        }
    Result = std::make_unique<TOpzioni>(read);
    ModalResult = mrOk;
}

void TDatiOpzioni::BAnnullaClick(TObject*) { ModalResult = mrCancel; }

void TDatiOpzioni::ComboValutaPChange(TObject*) {
    const int next = ComboValutaP->ItemIndex;
    const int from = labourCurrency_;
    // Picking no currency, or the one already in effect, changes nothing.
    if (next < 0 || next == from) return;
    double cost = 0.0;
    const AnsiString text = EditCostoM->Text;
    // With no source currency or an unreadable cost, only the currency is switched and the text
    // stays unconverted.
    if (from < 0 || !EditCostoM->HeldRule().Accepts(text, &cost)) {
        // No figure to convert: the person is told about the text on "Ok".
        labourCurrency_ = next;
        return;
    }
    // The factors as the table on the page holds them now.
    MakeWorking();
    // ReadInto on a copy picks up factors typed into the grid but not yet confirmed with "Ok".
    TOpzioni table = Opzioni ? *Opzioni : *Working;
    ReadInto(table);
    // held is true only while the edit shows the text written by the last conversion or by
    // FillFrom.
    const bool held = labourOrigin_ && labourOrigin_->Given == text;
    double converted = LevelNone;
    // Going back to the origin's currency gives back the typed amount itself. A cost of 100 taken
    // to 50 and back gives 100, not 50 converted again.
    if (held && labourOrigin_->Currency == next)
        converted = labourOrigin_->Amount;
    else if (held)
        converted = table.ConvertAmount(static_cast<float>(labourOrigin_->Amount), labourOrigin_->Currency, next);
    // fromOrigin is true only when the origin gave a non-negative amount; otherwise the figure in
    // the edit is converted from the current currency.
    const bool fromOrigin = converted >= 0.0;
    if (!fromOrigin) converted = table.ConvertAmount(static_cast<float>(cost), from, next);
    // A negative or NaN result means no factor links the two currencies. The currency still
    // switches, the text stays as it was, and the origin is dropped.
    if (!(converted >= 0.0)) {
        Application->MessageBox(TOpzioni::MissingFactorText(from, next), Application->Title,
                                MB_OK | MB_ICONEXCLAMATION);
        labourCurrency_ = next;
        labourOrigin_.reset();
        return;
    }
    if (const AnsiString refusal = ConversionRefusal(LabourCostName, cost, from, converted, next, LabourCostRule());
        !refusal.empty()) {
        // The cost stays as it is, in the currency it is in.
        ComboValutaP->ItemIndex = from;
        ShowRefusal(refusal);
        return;
    }
    // The origin is set only by the first conversion of a chain. Later steps just update Given, so
    // every step converts from the figure first typed.
    if (!fromOrigin) labourOrigin_ = TLabourOrigin{cost, from, AnsiString()};
    labourOrigin_->Given = FormatFloat("0.##", converted);
    EditCostoM->Text = labourOrigin_->Given;
    labourCurrency_ = next;
}

TDatiOpzioni& DatiOpzioni() {
    // The form is made on first use, owned by Application, and reused by every later call.
    if (!ProgramOptionsForm) ProgramOptionsForm = new TDatiOpzioni(Application);
    return *ProgramOptionsForm;
}

bool EditProgramOptions(std::function<AnsiString(const TOpzioni& next)> refusal) {
    if (!Opzioni) return false;
    TDatiOpzioni& form = DatiOpzioni();
    // Result is cleared before filling, so a Result left from an earlier session cannot be taken
    // as this one's answer.
    form.Result.reset();
    form.FillFrom(*Opzioni);
    form.Refusal = std::move(refusal);
    const int result = form.ShowModal();
    // Refusal is cleared after the form closes, so the form does not keep the caller's function.
    form.Refusal = nullptr;
    if (result != mrOk || !form.Result) return false;
    *Opzioni = *form.Result;
    form.Result.reset();
    // The options are saved only after "Ok" has produced a Result; a cancel leaves Opzioni and the
    // store untouched.
    Opzioni->Save();
    return true;
}
