// The component-data form: its controls and its value tables. The layout for
// a component's switches is in component_data_layout.cpp, the OK of an edit
// in component_data_ok.cpp.
#include "cells/component_data.h"

#include <algorithm>

#include "cells/cell.h"
#include "core/band_systems.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/scoped_flag.h"
#include "cells/combo_string_grid.h"
#include "platform/application.h"

// The one shared form. ComponentDataForm creates it, and the destructor clears it again only when
// it still points at the instance being destroyed.
TDatiComponenti* DatiComponenti = nullptr;

// Creates the form owned by Application on the first call and returns that same form on later
// calls. Once the form is destroyed its destructor nulls the pointer, so the next call builds a
// fresh form.
TDatiComponenti* ComponentDataForm() {
    if (!DatiComponenti) DatiComponenti = new TDatiComponenti(Application);
    return DatiComponenti;
}

namespace {

// Colours of the sheet's texts.
constexpr TColor CaptionColour = clNavy;
// Used for the read-only band header cells, the channel headings and the auxiliary-article
// headings, which sets them apart from the navy captions.
constexpr TColor HeaderColour = clOlive;
// Used for every edit built by MakeValueEdit, which are the places the person types into.
constexpr TColor ValueColour = clGreen;

// The left-hand groups are 577 wide starting at 8. The side groups start at 593, which is 8 + 577
// + 8, so the two columns leave an 8-pixel gap.
constexpr int SectionWidth = 577;
// Side groups at 593 that are 195 wide end at 788. EditCategoria also ends there (651 + 137), so
// the right edges line up.
constexpr int SideWidth = 195;
constexpr int CaptionBoxWidth = 121;
constexpr int ValueEditWidth = 41;
// The step is one less than ValueEditWidth, so neighbouring value edits overlap by one pixel and
// share a border. Column c starts at 128 + 40c; column 3, for example, starts at 248.
constexpr int ValueEditStep = 40;
// Starts one pixel inside the 121-wide caption boxes placed at 8, which end at 129, so a row's
// caption and its first value touch.
constexpr int ValueEditLeft = 128;
constexpr int RowHeight = 20;
constexpr int CheckRowHeight = 17;

// Indexed like BandCell's rows: 0 holds the band name, 1 the lowest frequency, 2 the reference
// frequency and 3 the highest, which is how ShowValueTable fills them.
const char* const BandHeaderCaptions[4] = {"Nome Banda", "Da frequenza  [MHz]", "Frequenza  [MHz]",
                                           "A frequenza  [MHz]"};
// Made twice, once into ChannelHeaders[0] on the signal group and once into ChannelHeaders[1] on
// the module tabs. ValuePlaceName looks in both sets when it names a cell.
const char* const ChannelHeaderCaptions[4] = {"Min", "Max", "Canale", "Canalizzazione"};
// ComboConversione is a drop-down list filled in this order, and StorePages sets its ItemIndex
// from the module flags masked with ModuleConversionMask. A kind's position is therefore the
// stored value, and reordering or inserting entries changes what stored data means.
const char* const ConverterKinds[] = {"CAN/CAN",   "IF/IF",      "4QPSK/64QAM", "4QPSK/PAL",
                                      "COFDM/PAL", "ANALOG/PAL", "DVBS2/COFDM", "DVBS2/QAM"};
const char* const MainFunctionCaptions[4] = {"Funzione principale", "Amplificazione  ingressi",
                                             "Amplificazione  passanti", "Amplificazione  uscite"};
// Filled in this order into the drop-down-list ComboTipoModulo, so an entry's index is its
// ItemIndex.
const char* const ModuleKinds[] = {"Filtro attivo", "Filtro CAG", "Convertitore", "Modulatore"};
const char* const AntennaShapes[] = {"Pannello", "Yagi", "Logaritmica", "Rifl. Diedro", "Rifl. Cortina"};
// ComboVelocita keeps the default style rather than csDropDownList, so these speeds are offered as
// choices while another value can still be typed.
const char* const WindSpeeds[] = {"100", "120", "130", "150", "160", "200"};
const char* const Connectors[] = {"Morsetto", "F", "IEC"};
// One caption per CheckPort group g. Group 0's caption is placed before the internal and external
// supply checks, and groups 1 and 2 follow it.
const char* const SupplyCaptions[3] = {"Riceve alimentazione da", "Alimenta", "Non accetta alimentazione da"};
const char* const PortCaptions[3] = {"Ingressi", "Passanti", "Uscite"};
// Header texts for the two auxiliary-article rows; each column's controls take the left edge and
// width of their header.
const char* const AuxHeaderCaptions[5] = {"Libreria", "Categoria", "Codice", "Quantità", "Descrizione"};
// With the one-pixel gap added in BuildAuxArticles, the columns start at 8, 122, 236, 350 and 400.
constexpr int AuxHeaderWidths[5] = {113, 113, 113, 49, 177};

// Creates a control owned by owner, which frees it with itself, then places it in parent with the
// given bounds. Every control on this form is built this way or through the Make* helpers below.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    T* control = new T(owner);
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
}

}  // namespace

// ---------------------------------------------------------------- construction

TDatiComponenti::TDatiComponenti(TComponent* owner) : TForm(owner) {
    // Without an Application the caption is only the suffix, with its leading " - ".
    Caption = Application ? Application->Title + " - Dati componenti" : AnsiString(" - Dati componenti");
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    Width = 800;
    Height = 600;
    // The band system is read once here. BandCount and ShowValueTable use this pointer, so they do
    // not follow a later change of the global.
    BandSystem = SistemaBandeCorrente;
    // Every stored band row starts as LevelNone rather than zero, in every module, output and
    // table kind.
    for (auto& page : MainTable)
        for (TBandRow& row : page) row.fill(LevelNone);
    for (auto& page : InputAmpTable)
        for (TBandRow& row : page) row.fill(LevelNone);
    for (auto& page : ThroughAmpTable)
        for (TBandRow& row : page) row.fill(LevelNone);
    for (auto& page : OutputAmpTable)
        for (auto& output : page)
            for (TBandRow& row : output) row.fill(LevelNone);
    for (auto& page : DistinctOutputRows)
        for (auto& output : page)
            for (TBandRow& row : output) row.fill(LevelNone);

    // The builders must run before anything below. The TableCell loop walks GroupSegnali and
    // TabModuli, and ResetSections touches the checks and ValueEdit they create.
    BuildHeader();
    BuildSignals();
    BuildModuleTabs();
    BuildElectrical();
    BuildPositions();
    BuildFeatures();
    BuildCommercial();
    BuildAuxArticles();
    BuildLibrary();
    // The edits of the signal table and of the module tabs are the cells of
    // a table, its read-only band header and captions too: Invio there
    // takes what was typed and the form stays.
    for (TWinControl* table : {static_cast<TWinControl*>(GroupSegnali), static_cast<TWinControl*>(TabModuli)})
        for (int i = 0; i < table->ControlCount(); ++i)
            if (auto* cell = dynamic_cast<TEdit*>(table->Controls(i))) cell->TableCell = true;

    // Cancel = true lets Esc press Annulla, and Default = true lets Enter press Ok. Ok sits at 607
    // + 75 + 16 = 698, which leaves a 16-pixel gap between the buttons.
    ButtonAnnulla = Make<TButton>(this, this, 607, 540, 75, 25);
    ButtonAnnulla->Caption = "Annulla";
    ButtonAnnulla->Cancel = true;
    ButtonAnnulla->OnClick = Handler(this, &TDatiComponenti::CancelClick);
    ButtonOk = Make<TButton>(this, this, 607 + 75 + 16, 540, 75, 25);
    ButtonOk->Caption = "Ok";
    ButtonOk->Default = true;
    ButtonOk->OnClick = Handler(this, &TDatiComponenti::OkClick);

    // FormShow prepares the tables and pages each time the form is shown.
    OnShow = Handler(this, &TDatiComponenti::FormShow);
    // Wiring, place declarations, section reset and layout come last, once every control exists.
    // ArrangeLayout runs after ResetSections and SetPortFlags, so it works from their default
    // switches.
    WireEditHandlers();
    DeclarePlaces();
    ResetSections();
    // With word 0 no bit matches the mask, so the count branch runs and no index is below 0: every
    // RowFlags entry becomes 0.
    SetPortFlags(0);
    ArrangeLayout();
}

// Clears the shared pointer only when it refers to this form, so ComponentDataForm builds a new
// one afterwards.
TDatiComponenti::~TDatiComponenti() {
    if (DatiComponenti == this) DatiComponenti = nullptr;
}

// A caption is a read-only edit, outside the tab order and painted in the button face colour, so
// it looks like a table cell without taking input.
TEdit* TDatiComponenti::MakeCaptionBox(TWinControl* parent, const AnsiString& text, int left, int top,
                                       int width) {
    TEdit* box = Make<TEdit>(this, parent, left, top, width, RowHeight);
    box->Text = text;
    box->ReadOnly = true;
    box->TabStop = false;
    box->Color = clBtnFace;
    box->Font->Color = CaptionColour;
    return box;
}

// An editable, tab-stopping edit that is RowHeight tall, coloured as a value.
TEdit* TDatiComponenti::MakeValueEdit(TWinControl* parent, int left, int top, int width) {
    TEdit* edit = Make<TEdit>(this, parent, left, top, width, RowHeight);
    edit->Font->Color = ValueColour;
    edit->TabStop = true;
    return edit;
}

// Created with zero width and height 13. The text and colour are what the callers choose; the text
// is often empty and set later.
TLabel* TDatiComponenti::MakeLabel(TWinControl* parent, const AnsiString& text, int left, int top,
                                   TColor colour) {
    TLabel* label = Make<TLabel>(this, parent, left, top, 0, 13);
    label->Caption = text;
    label->Font->Color = colour;
    return label;
}

// Checks are CheckRowHeight (17) tall and in the tab order.
TCheckBox* TDatiComponenti::MakeCheck(TWinControl* parent, const AnsiString& text, int left, int top,
                                      int width) {
    TCheckBox* box = Make<TCheckBox>(this, parent, left, top, width, CheckRowHeight);
    box->Caption = text;
    box->TabStop = true;
    return box;
}

// Combos are created 21 high and in the tab order. Callers set Style and Sorted themselves.
TComboBox* TDatiComponenti::MakeCombo(TWinControl* parent, int left, int top, int width) {
    TComboBox* combo = Make<TComboBox>(this, parent, left, top, width, 21);
    combo->TabStop = true;
    return combo;
}

// Every group is placed on the form itself at top 8; only its left, width and height vary here.
TGroupBox* TDatiComponenti::MakeGroup(const AnsiString& text, int left, int width, int height) {
    TGroupBox* group = Make<TGroupBox>(this, this, left, 8, width, height);
    group->Caption = text;
    return group;
}

void TDatiComponenti::BuildHeader() {
    // Hidden at first and bold at size 10; nothing in this file sets its text.
    LabelNome = MakeLabel(this, "", 8, 8, clBlue);
    LabelNome->Font->Style = TFontStyles{fsBold};
    LabelNome->Font->Size = 10;
    LabelNome->Visible = false;
    CaptionCategoria = MakeCaptionBox(this, "Categoria", 593, 8, 57);
    EditCategoria = MakeValueEdit(this, 651, 8, 137);
    // The category accepts at most 30 characters.
    EditCategoria->MaxLength = 30;
}

void TDatiComponenti::BuildSignals() {
    GroupStruttura = MakeGroup("Struttura", 8, SectionWidth, 52);
    ButtonStruttura = Make<TButton>(this, GroupStruttura, 245, 16, 75, 25);
    ButtonStruttura->Caption = "Struttura";

    GroupSegnali = MakeGroup("Dati segnali", 8, SectionWidth, 300);
    // The four header rows sit 20 pixels apart at tops 16, 36, 56 and 76, one per
    // BandHeaderCaptions entry.
    for (int r = 0; r < 4; ++r) {
        BandCaption[r] = MakeCaptionBox(GroupSegnali, BandHeaderCaptions[r], 8, 16 + 20 * r, CaptionBoxWidth);
        for (int c = 0; c < DialogBandColumns; ++c) {
            TEdit* cell = Make<TEdit>(this, GroupSegnali, ValueEditLeft + ValueEditStep * c, 16 + 20 * r,
                                      ValueEditWidth, RowHeight);
            // Header cells are read-only and skipped by Tab. ShowValueTable writes their texts and
            // ShowBandHeader their visibility.
            cell->ReadOnly = true;
            cell->TabStop = false;
            cell->Color = clBtnFace;
            cell->Font->Color = HeaderColour;
            // The band name row (0) and the reference frequency row (2) are bold.
            if (r == 0 || r == 2) cell->Font->Style = TFontStyles{fsBold};
            BandCell[r][c] = cell;
        }
    }
    for (int c = 0; c < 4; ++c)
        ChannelHeaders[0][c] = MakeLabel(GroupSegnali, ChannelHeaderCaptions[c], 0, 0, HeaderColour);
    // A DialogRows × DialogBandColumns grid of value edits, all at top 0 here. ShowValueTable and
    // StoreValueTable move text between it and the stored band rows.
    for (int r = 0; r < DialogRows; ++r) {
        RowCaption[r] = MakeCaptionBox(GroupSegnali, "", 8, 0, CaptionBoxWidth);
        for (int c = 0; c < DialogBandColumns; ++c)
            ValueEdit[r][c] =
                MakeValueEdit(GroupSegnali, ValueEditLeft + ValueEditStep * c, 0, ValueEditWidth);
    }
    for (int i = 0; i < DialogChannelRows; ++i) {
        // The first channel row reuses RowCaption[0] instead of a box of its own, so setting
        // either one's text changes the other.
        ChannelCaption[i] = i == 0 ? RowCaption[0] : MakeCaptionBox(GroupSegnali, "", 8, 0, CaptionBoxWidth);
        ChannelMin[i] = MakeValueEdit(GroupSegnali, 128, 0, 41);
        ChannelMax[i] = MakeValueEdit(GroupSegnali, 172, 0, 41);
        ChannelCombo[i] = MakeCombo(GroupSegnali, 216, 0, 49);
        PlanCombo[i] = MakeCombo(GroupSegnali, 268, 0, 89);
        // The plan combos keep their items sorted, so an item's index follows alphabetical order,
        // not the order in which it was added.
        PlanCombo[i]->Sorted = true;
    }
    CaptionDescrizioneModulo = MakeCaptionBox(GroupSegnali, "Descrizione", 8, 0, CaptionBoxWidth);
    EditDescrizioneModulo = MakeValueEdit(GroupSegnali, 128, 0, 129);
    EditDescrizioneModulo->MaxLength = 20;
    CaptionConversione = MakeCaptionBox(GroupSegnali, "Tipo convertitore", 8, 0, CaptionBoxWidth);
    ComboConversione = MakeCombo(GroupSegnali, 128, 0, 129);
    // Only the listed kinds can be chosen, so the text always matches one of ConverterKinds.
    ComboConversione->Style = csDropDownList;
    for (const char* kind : ConverterKinds) ComboConversione->Items->Add(kind);

    // Both grids are right-aligned in the group and end at 577 − 8 = 569. The 8-column grid starts
    // at 7, the 5-column grid at 235.
    GridCanali8 = new TComboStringGrid(this, GroupSegnali);
    GridCanali8->SetBounds(SectionWidth - 8 - 562, 16, 562, 136);
    GridCanali5 = new TComboStringGrid(this, GroupSegnali);
    GridCanali5->SetBounds(SectionWidth - 8 - 334, 16, 334, 98);
    // Runs after both grids exist, since it sets them up.
    BuildChannelGrids();

    PanelFunzione = Make<TPanel>(this, GroupSegnali, 8, 0, SectionWidth - 16, 25);
    PanelFunzione->BevelOuter = bvNone;
    for (int k = 0; k < 4; ++k) {
        // Made zero-wide at top 4 inside the panel; the captions are filled here.
        RadioFunzione[k] = Make<TRadioButton>(this, PanelFunzione, 0, 4, 0, CheckRowHeight);
        RadioFunzione[k]->Caption = MainFunctionCaptions[k];
    }
    CaptionModulo = MakeCaptionBox(GroupSegnali, "", 8, 0, CaptionBoxWidth);
    // The page scroller scrolls a panel 40 pixels wide per module. Radio m sits at 40m and is 38
    // wide, which leaves a 2-pixel gap; its caption is m + 1, so module 0 reads "1".
    StripModulo = Make<TPageScroller>(this, GroupSegnali, 136, 0, SectionWidth - 144, CheckRowHeight);
    PanelModulo = Make<TPanel>(this, StripModulo, 0, 0, 40 * DialogModules, CheckRowHeight);
    PanelModulo->BevelOuter = bvNone;
    StripModulo->Control = PanelModulo;
    for (int m = 0; m < DialogModules; ++m) {
        RadioModulo[m] = Make<TRadioButton>(this, PanelModulo, 40 * m, 0, 38, CheckRowHeight);
        RadioModulo[m]->Caption = IntToStr(m + 1);
    }
    CaptionUscita = MakeCaptionBox(GroupSegnali, "", 8, 0, CaptionBoxWidth);
    StripUscita = Make<TPageScroller>(this, GroupSegnali, 136, 0, SectionWidth - 144, CheckRowHeight);
    // Built like the module strip, with one 38-wide radio per output every 40 pixels, captioned
    // from 1.
    PanelUscita = Make<TPanel>(this, StripUscita, 0, 0, 40 * DialogOutputs, CheckRowHeight);
    PanelUscita->BevelOuter = bvNone;
    StripUscita->Control = PanelUscita;
    for (int o = 0; o < DialogOutputs; ++o) {
        RadioUscita[o] = Make<TRadioButton>(this, PanelUscita, 40 * o, 0, 38, CheckRowHeight);
        RadioUscita[o]->Caption = IntToStr(o + 1);
    }
    ButtonUsciteDistinte = Make<TButton>(this, GroupSegnali, 8, 0, 81, 21);
    ButtonUsciteDistinte->Caption = "Uscite distinte";
    ButtonScambia1 = Make<TButton>(this, GroupSegnali, 97, 0, 75, 21);
    ButtonScambia1->Caption = "Scambia";
    ButtonScambia2 = Make<TButton>(this, GroupSegnali, 180, 0, 75, 21);
    ButtonScambia2->Caption = "Scambia";
    ButtonCambiaCanali = Make<TButton>(this, GroupSegnali, 263, 0, 81, 21);
    ButtonCambiaCanali->Caption = "Cambia canali";
}

void TDatiComponenti::BuildModuleTabs() {
    // The tab control takes the same left, top and width as the left-column groups.
    TabModuli = Make<TTabControl>(this, this, 8, 8, SectionWidth, 416);
    TabModuli->Tabs->Add("Ampli Entrata");
    TabModuli->Tabs->Add("Ampli Uscita");
    TabModuli->Tabs->Add("Modulo 1");
    for (int c = 0; c < 4; ++c)
        ChannelHeaders[1][c] = MakeLabel(TabModuli, ChannelHeaderCaptions[c], 0, 0, HeaderColour);
    // As wide as a module page's value rows below them.
    constexpr int captionWidth = 151, left = 162;
    // The module rows are 22 apart at tops 32, 54, 76 and 98. The maximum frequency sits 52 to the
    // right of the minimum, at 214.
    int y = 32;
    CaptionFrequenze = MakeCaptionBox(TabModuli, "Freq. gestibili [MHz]", 8, y, captionWidth);
    EditFreqMin = MakeValueEdit(TabModuli, left, y, 49);
    EditFreqMax = MakeValueEdit(TabModuli, left + 52, y, 49);
    y += 22;
    CaptionLarghezza = MakeCaptionBox(TabModuli, "Larg. banda blocco [MHz]", 8, y, captionWidth);
    EditLarghezza = MakeValueEdit(TabModuli, left, y, 49);
    y += 22;
    CaptionBlocchi = MakeCaptionBox(TabModuli, "Max. numero blocchi", 8, y, captionWidth);
    EditBlocchi = MakeValueEdit(TabModuli, left, y, 49);
    y += 22;
    CaptionTipoModulo = MakeCaptionBox(TabModuli, "Tipo modulo", 8, y, captionWidth);
    ComboTipoModulo = MakeCombo(TabModuli, left, y, 101);
    ComboTipoModulo->Style = csDropDownList;
    for (const char* kind : ModuleKinds) ComboTipoModulo->Items->Add(kind);
    // Changing tab runs TabChange.
    TabModuli->OnChange = Handler(this, &TDatiComponenti::TabChange);
}

void TDatiComponenti::BuildElectrical() {
    GroupElettrici = MakeGroup("Dati elettrici", 593, SideWidth, 100);
    CheckChiusuraDC = MakeCheck(GroupElettrici, "Chiusura isolata DC", 8, 0, 180);
    CheckAlimentaMontanti = MakeCheck(GroupElettrici, "Alimenta i montanti", 8, 0, 180);
    CheckTrasferisce = MakeCheck(GroupElettrici, "Trasferisce alimentazione ai montanti", 8, 0, 180);
    LabelCorrente = MakeLabel(GroupElettrici, "Corrente assorbita:", 8, 0, CaptionColour);
    EditCorrente = MakeValueEdit(GroupElettrici, 112, 0, 49);
    LabelCorrenteMa = MakeLabel(GroupElettrici, "mA", 166, 0, CaptionColour);
    LabelSupply[0] = MakeLabel(GroupElettrici, SupplyCaptions[0], 8, 0, CaptionColour);
    // Group 0's internal-supply check is indented to 16 and paired with a 24-wide current edit at
    // 140, followed by "mA".
    CheckAlimInterno = MakeCheck(GroupElettrici, "Alimentatore interno", 16, 0, 124);
    EditCorrenteInterno = MakeValueEdit(GroupElettrici, 140, 0, 24);
    LabelCorrenteInternoMa = MakeLabel(GroupElettrici, "mA", 166, 0, CaptionColour);
    CheckAlimEsterno = MakeCheck(GroupElettrici, "Alimentatore esterno", 16, 0, 170);
    // Group 0's three port checks sit side by side at 8, 68 and 128, each 58 wide and indexed by
    // PortGroupInputs, PortGroupThrough and PortGroupTaps.
    for (int p = 0; p < 3; ++p)
        CheckPort[0][p] = MakeCheck(GroupElettrici, PortCaptions[p], 8 + 60 * p, 0, 58);
    // Groups 1 and 2 each get their caption label followed by the same three port checks, so
    // CheckPort is filled for g = 0..2, which SetPortCaptions relies on.
    for (int g = 1; g < 3; ++g) {
        LabelSupply[g] = MakeLabel(GroupElettrici, SupplyCaptions[g], 8, 0, CaptionColour);
        for (int p = 0; p < 3; ++p)
            CheckPort[g][p] = MakeCheck(GroupElettrici, PortCaptions[p], 8 + 60 * p, 0, 58);
    }
}

void TDatiComponenti::BuildPositions() {
    GroupPosizioni = MakeGroup("Dati posizioni possibili", 593, SideWidth, 100);
    CheckTestaCalata = MakeCheck(GroupPosizioni, "Amplificatore testa calata", 8, 0, 180);
    CheckAmpliLinea = MakeCheck(GroupPosizioni, "Amplificatore di linea", 8, 0, 180);
    CheckPalo1 = MakeCheck(GroupPosizioni, "Palo", 8, 0, 180);
    CheckCentrale = MakeCheck(GroupPosizioni, "Centrale di testa", 8, 0, 180);
    CheckSottostazione = MakeCheck(GroupPosizioni, "Sottostazione", 8, 0, 180);
    CheckPrimoLinea = MakeCheck(GroupPosizioni, "Primo linea", 8, 0, 180);
    CheckLinea = MakeCheck(GroupPosizioni, "Linea", 8, 0, 180);
    CheckUltimoLinea = MakeCheck(GroupPosizioni, "Ultimo linea", 8, 0, 180);
    CheckPresa = MakeCheck(GroupPosizioni, "Presa", 8, 0, 180);
    CheckPalo2 = MakeCheck(GroupPosizioni, "Palo", 8, 0, 180);
}

void TDatiComponenti::BuildFeatures() {
    GroupCaratteristiche = MakeGroup("Altre caratteristiche", 593, SideWidth, 76);
    CheckDigitale = MakeCheck(GroupCaratteristiche, "Componente digitale", 8, 0, 180);
    CheckOttico = MakeCheck(GroupCaratteristiche, "Componente ottico", 8, 0, 180);
    CheckLnbQuad = MakeCheck(GroupCaratteristiche, "LNB Quad", 8, 0, 180);
}

void TDatiComponenti::BuildCommercial() {
    // All lines are created at top 0. Only their lefts and widths are fixed here.
    GroupCommerciali = MakeGroup("Dati tecnici e commerciali", 8, SectionWidth, 140);
    TGroupBox* g = GroupCommerciali;
    // Line 1: the antenna's mast data.
    CaptionForma = MakeCaptionBox(g, "Forma", 8, 0, 41);
    ComboForma = MakeCombo(g, 50, 0, 89);
    ComboForma->Style = csDropDownList;
    for (const char* shape : AntennaShapes) ComboForma->Items->Add(shape);
    // Starts at the same left as CaptionForma, and its edit covers part of ComboForma's span on
    // the same line.
    CaptionDiametro = MakeCaptionBox(g, "Diametro [cm]", 8, 0, 81);
    EditDiametro = MakeValueEdit(g, 90, 0, 49);
    CaptionArea = MakeCaptionBox(g, "Area [mq]", 144, 0, 65);
    EditArea = MakeValueEdit(g, 210, 0, 49);
    CaptionSpinta = MakeCaptionBox(g, "Spinta vento [n]", 264, 0, 93);
    EditSpinta = MakeValueEdit(g, 358, 0, 49);
    CaptionVelocita = MakeCaptionBox(g, "Velocità vento [Km/h]", 412, 0, 113);
    ComboVelocita = MakeCombo(g, 526, 0, 41);
    for (const char* speed : WindSpeeds) ComboVelocita->Items->Add(speed);
    // Line 2: notes and connector.
    CaptionNoteInt = MakeCaptionBox(g, "Note int.", 8, 0, 57);
    EditNoteInt = MakeValueEdit(g, 66, 0, 201);
    EditNoteInt->MaxLength = 99;
    CaptionNoteEst = MakeCaptionBox(g, "Note est.", 272, 0, 57);
    EditNoteEst = MakeValueEdit(g, 330, 0, 81);
    EditNoteEst->MaxLength = 10;
    CaptionConnettore = MakeCaptionBox(g, "Connettore", 416, 0, 65);
    ComboConnettore = MakeCombo(g, 482, 0, 85);
    ComboConnettore->Style = csDropDownList;
    for (const char* connector : Connectors) ComboConnettore->Items->Add(connector);
    // Occupies the same left and width as the connector caption and combo. No items are added to
    // ComboConnOut here.
    CaptionConnOut = MakeCaptionBox(g, "Conn. out", 416, 0, 65);
    ComboConnOut = MakeCombo(g, 482, 0, 85);
    ComboConnOut->Style = csDropDownList;
    // Line 3.
    CaptionNote = MakeCaptionBox(g, "Note", 8, 0, 57);
    EditNote = MakeValueEdit(g, 66, 0, 501);
    EditNote->MaxLength = 99;
    // Line 4.
    CaptionCodice = MakeCaptionBox(g, "Codice", 8, 0, 49);
    EditCodice = MakeValueEdit(g, 58, 0, 97);
    // MaxLength caps each commercial text at its number of characters: 19 for the code, 29 for the
    // article, 19 for the series and brand.
    EditCodice->MaxLength = 19;
    CaptionArticolo = MakeCaptionBox(g, "Articolo", 160, 0, 49);
    EditArticolo = MakeValueEdit(g, 210, 0, 129);
    EditArticolo->MaxLength = 29;
    CaptionSerie = MakeCaptionBox(g, "Serie", 344, 0, 41);
    EditSerie = MakeValueEdit(g, 386, 0, 65);
    EditSerie->MaxLength = 19;
    CaptionMarca = MakeCaptionBox(g, "Marca", 456, 0, 41);
    EditMarca = MakeValueEdit(g, 498, 0, 69);
    EditMarca->MaxLength = 19;
    // Line 5.
    CaptionDescrizione = MakeCaptionBox(g, "Descrizione", 8, 0, 73);
    EditDescrizione = MakeValueEdit(g, 82, 0, 150);
    EditDescrizione->MaxLength = 29;
    CaptionPrezzo = MakeCaptionBox(g, "Prezzo", 236, 0, 45);
    EditPrezzo = MakeValueEdit(g, 282, 0, 68);
    // The currency combo is sorted and gets no items in this file. FormShow calls DeclarePrice,
    // which sets the price edit's decimals from the currency.
    ComboValuta = MakeCombo(g, 353, 0, 57);
    ComboValuta->Sorted = true;
    CaptionInstallazione = MakeCaptionBox(g, "Installazione (min)", 414, 0, 113);
    EditInstallazione = MakeValueEdit(g, 528, 0, 39);
}

void TDatiComponenti::BuildAuxArticles() {
    GroupAusiliari = MakeGroup("Articoli ausiliari", 8, SectionWidth, 87);
    int x = 8;
    int left[5];
    for (int c = 0; c < 5; ++c) {
        left[c] = x;
        AuxHeaders[c] = MakeLabel(GroupAusiliari, AuxHeaderCaptions[c], x, 16, HeaderColour);
        x += AuxHeaderWidths[c] + 1;
    }
    for (int k = 0; k < 2; ++k) {
        // The two article rows sit at tops 34 and 58, below the headers at 16.
        const int y = 34 + 24 * k;
        AuxLibreria[k] = MakeCombo(GroupAusiliari, left[0], y, AuxHeaderWidths[0]);
        AuxLibreria[k]->Sorted = true;
        AuxCategoria[k] = MakeCombo(GroupAusiliari, left[1], y, AuxHeaderWidths[1]);
        AuxCategoria[k]->Sorted = true;
        AuxCodice[k] = MakeCombo(GroupAusiliari, left[2], y, AuxHeaderWidths[2]);
        AuxCodice[k]->Sorted = true;
        AuxQuantita[k] = MakeValueEdit(GroupAusiliari, left[3], y, AuxHeaderWidths[3]);
        // The description ends inside the group's frame, as the other rows do.
        AuxDescrizione[k] = MakeValueEdit(GroupAusiliari, left[4], y,
                                          std::min(AuxHeaderWidths[4], SectionWidth - 8 - left[4]));
        // The description is read-only and outside the tab order, so it only shows text.
        AuxDescrizione[k]->ReadOnly = true;
        AuxDescrizione[k]->TabStop = false;
    }
}

void TDatiComponenti::BuildLibrary() {
    GroupLibreria = MakeGroup("Libreria", 593, SideWidth, 87);
    // The library group is silver, and its combos and buttons have TabStop off, so Tab never
    // reaches it.
    GroupLibreria->Color = clSilver;
    ComboLibreria = MakeCombo(GroupLibreria, 8, 20, 113);
    ComboLibreria->Sorted = true;
    ComboLibreria->TabStop = false;
    ComboVoce = MakeCombo(GroupLibreria, 8, 52, 113);
    ComboVoce->Sorted = true;
    ComboVoce->TabStop = false;
    ButtonAggiungi = Make<TButton>(this, GroupLibreria, 128, 16, 59, 21);
    ButtonAggiungi->Caption = "Aggiungi";
    ButtonAggiungi->TabStop = false;
    ButtonAggiorna = Make<TButton>(this, GroupLibreria, 128, 36, 59, 21);
    ButtonAggiorna->Caption = "Aggiorna";
    ButtonAggiorna->TabStop = false;
    ButtonElimina = Make<TButton>(this, GroupLibreria, 128, 56, 59, 21);
    ButtonElimina->Caption = "Elimina";
    ButtonElimina->TabStop = false;
    // Elimina starts disabled.
    ButtonElimina->Enabled = false;
    // Placed at the side groups' corner (593, 8), wrapping within SideWidth, and hidden at first.
    LabelNessunArticolo = MakeLabel(this, "", 593, 8, clMaroon);
    LabelNessunArticolo->Width = SideWidth;
    LabelNessunArticolo->WordWrap = true;
    LabelNessunArticolo->Visible = false;
}

// ---------------------------------------------------------------- switches

void TDatiComponenti::ResetSections() {
    // Brings every section switch back to its default before the next component's layout. One
    // module and one output, bands, auxiliary articles, signals and commercial data are shown;
    // structure, swap buttons, channel rows, grids and module tabs are not.
    ModuleCount = 1;
    OutputCount = 1;
    // −1 means no row is kept per output. Every reader of DistinctRow skips indices outside
    // 0..DialogRows−1.
    DistinctRow[0] = DistinctRow[1] = -1;
    ShownModuleTab = -1;
    ShownAmplifierTab = -1;
    ShowBandRows = 1;
    ShowAuxArticles = 1;
    ShowSignals = 1;
    ShowCommercial = 1;
    ShowStructure = 0;
    std::fill(std::begin(ShowSwapButtons), std::end(ShowSwapButtons), 0);
    AntennaKind[0] = AntennaKind[1] = 0;
    MainFunction = 0;
    ElectricalWord = 0;
    PositionsWord = 0;
    std::fill(std::begin(ChannelRows), std::end(ChannelRows), 0);
    ChannelGrids[0] = ChannelGrids[1] = 0;
    ShowModuleTabs = 0;
    OtherFeatures = 0;
    // These five electrical and position checks stay hidden until a component's layout shows them
    // again.
    for (TCheckBox* box :
         {CheckChiusuraDC, CheckAlimentaMontanti, CheckTrasferisce, CheckAmpliLinea, CheckTestaCalata})
        box->Visible = false;
    // Restores the default "Ingressi", "Passanti" and "Uscite" captions on all three port groups.
    SetPortCaptions(PortCaptions[0], PortCaptions[1], PortCaptions[2]);
    // A component may close places it holds nothing in; the next one
    // starts with every place open.
    for (auto& row : ValueEdit)
        for (TEdit* edit : row) {
            // Undoes any closing of a value edit by the previous component, making it enabled,
            // writable, tab-stopping and white again.
            edit->Enabled = true;
            edit->ReadOnly = false;
            edit->TabStop = true;
            edit->Color = clWindow;
        }
    EditDiametro->Enabled = true;
    ComboVelocita->Enabled = true;
}

// Writes the same three captions into each of the three port groups, indexed by the PortGroup
// constants.
void TDatiComponenti::SetPortCaptions(const AnsiString& inputs, const AnsiString& through,
                                      const AnsiString& taps) {
    for (int g = 0; g < 3; ++g) {
        CheckPort[g][PortGroupInputs]->Caption = inputs;
        CheckPort[g][PortGroupThrough]->Caption = through;
        CheckPort[g][PortGroupTaps]->Caption = taps;
    }
}

void TDatiComponenti::SetPortFlags(int32_t word) {
    // The word has two readings. If it shares any bit with PortFlagsMask, bit i flags row i.
    if (word & PortFlagsMask) {
        for (int i = 0; i < DialogRows; ++i) RowFlags[i] = (word >> i) & 1;
    } else {
        // Otherwise the word is a count and the first word rows are flagged: 3 flags rows 0, 1 and
        // 2. A zero or negative word flags none.
        for (int i = 0; i < DialogRows; ++i) RowFlags[i] = i < word ? 1 : 0;
    }
}

// ---------------------------------------------------------------- value tables

int TDatiComponenti::BandCount() const {
    // Without a band system no column is shown. Otherwise bandCount is clamped to
    // 0..DialogBandColumns, so extra bands are dropped from the dialog.
    if (!BandSystem) return 0;
    return std::clamp(static_cast<int>(BandSystem->bandCount), 0, DialogBandColumns);
}

void TDatiComponenti::ShowBandHeader() {
    const int n = BandCount();
    for (int r = 0; r < 4; ++r) {
        BandCaption[r]->Visible = true;
        // Captions are always shown, but only the first BandCount() columns of cells are.
        for (int c = 0; c < DialogBandColumns; ++c) BandCell[r][c]->Visible = c < n;
    }
}

void TDatiComponenti::HideBandHeader() {
    for (int r = 0; r < 4; ++r) {
        BandCaption[r]->Visible = false;
        for (int c = 0; c < DialogBandColumns; ++c) BandCell[r][c]->Visible = false;
    }
}

// Picks the stored band row that value row r edits, using CurrentKind and the clamped module and
// output. With fewer than two outputs the output-amplification row comes from
// SingleOutputTable(m). Any other kind falls back to MainTable. r itself is not checked, so
// callers pass 0..DialogRows−1.
TBandRow& TDatiComponenti::AddressedRow(int r) {
    const int m = std::clamp(CurrentModule, 0, DialogModules - 1);
    const int o = std::clamp(CurrentOutput, 0, DialogOutputs - 1);
    switch (CurrentKind) {
    case TableInputAmplification: return InputAmpTable[m][r];
    case TableThroughAmplification: return ThroughAmpTable[m][r];
    case TableOutputAmplification:
        return OutputCount >= 2 ? OutputAmpTable[m][o][r] : SingleOutputTable(m)[r];
    default: return MainTable[m][r];
    }
}

void TDatiComponenti::ShowValueTable() {
    const int m = std::clamp(CurrentModule, 0, DialogModules - 1);
    const int o = std::clamp(CurrentOutput, 0, DialogOutputs - 1);
    // Rows kept per output come into the main table of the module first.
    if (CurrentKind == TableMainFunction && OutputCount >= 2)
        for (int k = 0; k < DialogDistinctRows; ++k) {
            const int row = DistinctRow[k];
            if (row >= 0 && row < DialogRows) MainTable[m][row] = DistinctOutputRows[m][o][k];
        }
    const int n = BandCount();
    for (int c = 0; c < DialogBandColumns; ++c) {
        const bool band = c < n;
        // b is dereferenced only when band is true, so columns past BandCount() get empty header
        // texts.
        const TBanda* b = band ? &BandSystem->bands[static_cast<size_t>(c)] : nullptr;
        BandCell[0][c]->Text = band ? b->bandName : AnsiString();
        BandCell[1][c]->Text = band ? FormatFloat("#0", b->lowest) : AnsiString();
        BandCell[2][c]->Text = band ? FormatFloat("#0", b->reference) : AnsiString();
        BandCell[3][c]->Text = band ? FormatFloat("#0", b->highest) : AnsiString();
    }
    // Each shown value is formatted with "##0.##"; columns past BandCount() are blanked.
    for (int r = 0; r < DialogRows; ++r) {
        const TBandRow& row = AddressedRow(r);
        for (int c = 0; c < DialogBandColumns; ++c)
            ValueEdit[r][c]->Text = c < n ? FormatLevel(row[static_cast<size_t>(c)], "##0.##") : AnsiString();
    }
}

// The reverse of ShowValueTable. Every edit, hidden columns included, is parsed back into the
// addressed row. For the main table with two or more outputs, the per-output rows are then copied
// out to the current output's store. That copy must come after the parse, or it would save the old
// values.
void TDatiComponenti::StoreValueTable() {
    const int m = std::clamp(CurrentModule, 0, DialogModules - 1);
    const int o = std::clamp(CurrentOutput, 0, DialogOutputs - 1);
    for (int r = 0; r < DialogRows; ++r) {
        TBandRow& row = AddressedRow(r);
        for (int c = 0; c < DialogBandColumns; ++c)
            row[static_cast<size_t>(c)] = ParseLevel(ValueEdit[r][c]->Text);
    }
    if (CurrentKind == TableMainFunction && OutputCount >= 2)
        for (int k = 0; k < DialogDistinctRows; ++k) {
            const int row = DistinctRow[k];
            if (row >= 0 && row < DialogRows) DistinctOutputRows[m][o][k] = MainTable[m][row];
        }
}

void TDatiComponenti::CopyDistinctRows() {
    // Only when outputs are not already distinct and there are at least two does output 0 of every
    // module take its per-output rows from that module's main table.
    if (DistinctOutputs || OutputCount < 2) return;
    for (int m = 0; m < DialogModules; ++m)
        for (int k = 0; k < DialogDistinctRows; ++k) {
            const int row = DistinctRow[k];
            if (row >= 0 && row < DialogRows) DistinctOutputRows[m][0][k] = MainTable[m][row];
        }
}

void TDatiComponenti::CopyModuleData(int to, int from) {
    // Equal or out-of-range indices do nothing. Otherwise the target module takes every table of
    // the source: main, input, through, each output's per-output and output-amplification rows,
    // its band row byte and its channels.
    if (to == from || to < 0 || from < 0 || to >= DialogModules || from >= DialogModules) return;
    std::copy(std::begin(MainTable[from]), std::end(MainTable[from]), MainTable[to]);
    std::copy(std::begin(InputAmpTable[from]), std::end(InputAmpTable[from]), InputAmpTable[to]);
    std::copy(std::begin(ThroughAmpTable[from]), std::end(ThroughAmpTable[from]), ThroughAmpTable[to]);
    for (int o = 0; o < DialogOutputs; ++o) {
        std::copy(std::begin(DistinctOutputRows[from][o]), std::end(DistinctOutputRows[from][o]),
                  DistinctOutputRows[to][o]);
        std::copy(std::begin(OutputAmpTable[from][o]), std::end(OutputAmpTable[from][o]),
                  OutputAmpTable[to][o]);
    }
    BandRowByte[to] = BandRowByte[from];
    // The source module's channels are passed to the target's list through TListaCanali::AddAll.
    TListaCanali::AddAll(ChannelLists[from], ChannelLists[to]);
}

void TDatiComponenti::CopyOutputData(int to, int from) {
    // Equal or out-of-range outputs are ignored. Only the current module's per-output rows and
    // output-amplification table are copied, since the other tables are shared by all outputs.
    if (to == from || to < 0 || from < 0 || to >= DialogOutputs || from >= DialogOutputs) return;
    const int m = std::clamp(CurrentModule, 0, DialogModules - 1);
    std::copy(std::begin(DistinctOutputRows[m][from]), std::end(DistinctOutputRows[m][from]),
              DistinctOutputRows[m][to]);
    std::copy(std::begin(OutputAmpTable[m][from]), std::end(OutputAmpTable[m][from]), OutputAmpTable[m][to]);
}

// ---------------------------------------------------------------- showing and closing

void TDatiComponenti::ResetPages() {
    // Each showing starts on module 0, output 0 and the main function table.
    CurrentModule = 0;
    CurrentOutput = 0;
    // The layout was made afresh for the component: its own rows are shown.
    CurrentKind = TableMainFunction;
    {
        // Updating is held through TUpdating only while the first function and output radios are
        // checked.
        const TUpdating updating(Updating);
        RadioFunzione[0]->Checked = true;
        RadioUscita[0]->Checked = true;
    }
    // With module tabs the tabs are rebuilt and page 0 shown; otherwise the plain module page 0 is
    // selected.
    if (ShowModuleTabs) {
        RebuildModuleTabs();
        ShowModulePage(0);
    } else {
        SelectModulePage(0);
    }
}

void TDatiComponenti::FormShow(TObject*) {
    // A component whose outputs differ brought its per-output tables.
    DistinctOutputs = ModuleData;
    // The price edit takes the decimals of the currency the fill named.
    DeclarePrice();
    // Runs before ResetPages so the first table shown already has output 0's seeded rows.
    CopyDistinctRows();
    ResetPages();
    // The "Libreria" group starts on the first open library.
    if (ComboLibreria->Text.Get().empty() && Librerie) {
        TStringList names;
        Librerie->ListNames(names);
        if (names.Count() > 0) ComboLibreria->Text = names[0];
    }
    // Runs after the library text may have been set just above.
    ResetLibraryCodes();
    // The antenna's grid starts on the signal column of its first channel.
    const bool shown = GridCanali5->Visible;
    GridCanali5->Visible = true;
    GridCanali5->Selection = TGridRect{2, 1, 2, 1};
    GridCanali5->Visible = shown;
}

void TDatiComponenti::StoreShownPage() {
    StoreValueTable();
    // The channel grid is read back only when ChannelGrids[1] is set, into the clamped current
    // module's list.
    if (ChannelGrids[1]) StoreChannelGrid(ChannelLists[std::clamp(CurrentModule, 0, DialogModules - 1)]);
}

void TDatiComponenti::StorePages() {
    // With module tabs the value rows show a tab, not the main table.
    if (!ShowModuleTabs) {
        StoreShownPage();
        return;
    }
    StoreModulePage();
    // Beside the module list, a module cell reads its description and
    // converter type from their controls: they show its own (first) module.
    if (const TModuloFiltro* first = ModuleList.head) {
        const TUpdating updating(Updating);
        EditDescrizioneModulo->Text = first->slotLabel[ModuleOutputSlot];
        ComboConversione->ItemIndex = static_cast<int>(first->flags & ModuleConversionMask);
    }
}

void TDatiComponenti::ReadFormInto(TCella& cell) {
    // Saves the shown controls into the tables first, so the cell reads current values from this
    // form.
    StorePages();
    cell.ReadDataDialogDefault(this);
    // The form may stay open: the tab shows its own module again.
    if (ShowModuleTabs) ShowSelectedTab();
}

// Setting ModalResult to mrCancel ends a modal showing of the form with a cancel result.
void TDatiComponenti::CancelClick(TObject*) { ModalResult = mrCancel; }

AnsiString TDatiComponenti::ValuePlaceName(int r, int c) const {
    // The cell as the table shows it: its row, and what stands over its
    // column, the band header's name or a heading (the antenna's "Min" and
    // "Max"); with nothing over it (a module tab, the converter beside its
    // channel list) the row alone. A column's number is shown nowhere.
    const AnsiString caption = Trim(RowCaption[r]->Text);
    // A row that holds one value where the header names several bands (a
    // run's length) is that value alone: the band over its cell is no band
    // of it.
    bool otherBands = false, otherValues = false;
    // Looks at every other column: whether any band name cell is shown, and whether row r has any
    // other visible value edit.
    for (int k = 0; k < DialogBandColumns; ++k) {
        if (k == c) continue;
        otherBands = otherBands || BandCell[0][k]->Visible;
        otherValues = otherValues || ValueEdit[r][k]->Visible;
    }
    // With 5 bands in the header but only column 0's edit shown in row r, the result is the row
    // caption alone.
    if (otherBands && !otherValues) return caption;
    const AnsiString band = Trim(BandCell[0][c]->Text);
    // A shown, non-empty band name gives "caption, band", such as a row caption followed by the
    // band's name.
    if (BandCell[0][c]->Visible && !band.empty()) return caption + ", " + band;
    // What stands next over the cell: a heading only when nothing lies
    // between (the channel rows' headings stand over their own rows).
    const TEdit* edit = ValueEdit[r][c];
    const TWinControl* table = edit->Parent;
    const TControl* over = nullptr;
    // Among the visible controls above the edit that overlap its horizontal span, keeps the one
    // with the greatest Top, meaning the nearest one above.
    for (int i = 0; table && i < table->ControlCount(); ++i) {
        const TControl* other = table->Controls(i);
        if (!other->Visible || other->Top >= edit->Top || other->Left >= edit->Left + edit->Width ||
            other->Left + other->Width <= edit->Left)
            continue;
        if (!over || other->Top > over->Top) over = other;
    }
    for (const auto& headings : ChannelHeaders)
        for (const TLabel* heading : headings)
            if (heading == over) return caption + ", " + Trim(heading->Caption);
    return caption;
}
