// TAutoProgetto: the form, its pages, buttons and menu, the page flow, the
// choices of page 0, the packages of page 3 and the components page.
#include <algorithm>
#include <string>

#include "autodesign/wizard.h"
#include "core/band_systems.h"
#include "core/cell_codes.h"
#include "core/control_builders.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/libraries.h"
#include "platform/application.h"

namespace {

// The page panels end 4 pixels above this row, so the buttons below lie outside every page.
constexpr int ButtonTop = 504;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// Caption colour of the checked button in each enabled group of page 0; buttons of disabled groups
// take clGrayText instead.
constexpr TColor ChosenColour = clRed;
constexpr TColor GroupColour = clNavy;

// The eight connector choices, whose item index is what the settings and the settings store keep;
// index 0, "(Automatico)", is shown for a negative or out-of-range index.
const char* const ConnectorItems[] = {"(Automatico)",
                                      "IEC maschio",
                                      "Connettore F",
                                      "IEC femmina",
                                      "IEC maschio + connettore F",
                                      "IEC maschio + IEC femmina",
                                      "IEC femmina + connettore F",
                                      "IEC maschio + IEC femmina + connettore F"};
// Settings-store keys of the two connector pickers, indexed like ConnectorPicker: terrestrial
// first, satellite second.
const char* const ConnectorSlotNames[ConnectorPickers] = {"CPresaTer", "CPresaSat"};
// The package boxes: caption, top in the group, settings-store name. Boxes 2
// and 5 stay hidden: the wizard offers neither package.
struct TPackageBox {
    const char* Caption;
    int Top;
    const char* Name;
    // False only hides the box; its Checked state is still loaded and stored like the others by
    // LoadControls and StoreControls.
    bool Visible;
};
// Indexed like the settings' Packages array. The two boxes at top 64 share a place, which they can
// do because one of them stays hidden.
const TPackageBox PackageBoxes[PackageCount] = {{"Sky", 32, "CDp", true},
                                                {"Stream", 64, "CStream", false},
                                                {"RAI", 64, "CRai", true},
                                                {"Mediaset", 96, "CMediaset", true},
                                                {"Net System", 160, "CNetSystem", false}};
// One caption per cable row r, whose pickers are CablePicker[2r] (library) and [2r+1] (code);
// UpdateComponentRows retitles rows 1, 3 and 5 when one cable carries both signals.
const char* const CableCaptions[CableRows] = {
    "Cavo montante terrestre",           "Cavo montante satellite",     "Cavo scala-appartamento terrestre",
    "Cavo scala-appartamento satellite", "Cavo appartamento terrestre", "Cavo appartamento satellite"};

// The six groups of page 0: caption, bounds, first button, button count, button width.
struct TChoiceGroupDef {
    const char* Caption;
    int Left, Top, Width, Height;
    // First and Count pick a run of TWizardChoice values; the six runs (0-2, 3-5, 6-7, 8-11,
    // 12-13, 14-16) cover all seventeen choices once, in enum order, and RefreshChoices walks each
    // group through them.
    int First, Count, ButtonWidth;
};
// clang-format off
const TChoiceGroupDef ChoiceGroupDefs[ChoiceGroups] = {
    {"Tipo di impianto ", 16, 56, 225, 121, ChoiceTerrestre, 3, 201},
    {"Elementi da progettare ", 16, 208, 225, 121, ChoiceRete, 3, 201},
    {"Tipo centrale di testa ", 272, 128, 217, 89, ChoiceLargaBanda, 2, 201},
    {"Tipo distribuzione satellite ", 272, 248, 217, 153, ChoiceMonocavo, 4, 201},
    {"Distribuzione terrestre-satellite ", 520, 128, 241, 89, ChoiceSeparate, 2, 217},
    {"Opzioni multiswitch ", 520, 248, 241, 121, ChoiceLungoScala, 3, 217},
};
// clang-format on
const char* const ChoiceCaptions[ChoiceCount] = {"Terrestre",
                                                 "Satellitare",
                                                 "Terrestre e satellitare",
                                                 "Rete di distribuzione",
                                                 "Centrale di testa",
                                                 "Rete e centrale",
                                                 "Larga banda",
                                                 "Modulare",
                                                 "Monocavo",
                                                 "Multiswitch 2 cavi",
                                                 "Multiswitch 4 cavi",
                                                 "Multiswitch 8 cavi",
                                                 "Separate",
                                                 "Unite",
                                                 "Multiswitch lungo scala",
                                                 "Multiswitch in appartamento",
                                                 "Radiale"};

// The application's title, or an empty string when no Application object exists, so captions and
// message boxes can still be built.
AnsiString AppTitle() { return Application ? Application->Title : AnsiString(); }

void BoldArial(TControl* control, int pixels) {
    control->Font->Name = "Arial";
    // A negative font height asks for a character height of that many pixels.
    control->Font->Height = -pixels;
    control->Font->Style = TFontStyles{fsBold};
}

// A bold label 16 pixels high; AutoSize is off so it keeps the given width whatever the caption.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, int left, int top, int width,
                  const AnsiString& caption) {
    auto* label = MakeControl<TLabel>(owner, parent, left, top, width, 16);
    label->AutoSize = false;
    label->Transparent = true;
    label->Caption = caption;
    BoldArial(label, 13);
    return label;
}

}  // namespace

TAutoProgetto::TAutoProgetto(TComponent* owner) : TForm(owner) {
    // Busy stays set for the whole construction, so handlers that test it ignore events raised
    // while the controls are being set up; it is cleared at the end.
    Busy = true;
    Caption = AppTitle() + " - Auto progetto";
    Width = 816;
    Height = 585;
    // Only the system menu: no minimise or maximise buttons.
    BorderIcons = TBorderIcons{biSystemMenu};
    OnShow = Handler(this, &TAutoProgetto::FormShow);

    MainMenu1 = new TMainMenu(this);
    Progetto = new TMenuItem(this);
    Progetto->Caption = "Progetto";
    Nuovo1 = new TMenuItem(this);
    Nuovo1->Caption = "&Nuovo";
    Nuovo1->OnClick = Handler(this, &TAutoProgetto::Nuovo1Click);
    Apri1 = new TMenuItem(this);
    Apri1->Caption = "&Apri";
    Apri1->OnClick = Handler(this, &TAutoProgetto::Apri1Click);
    Progetto->Add(Nuovo1);
    Progetto->Add(Apri1);
    Preselezionati = new TMenuItem(this);
    Preselezionati->Caption = "&Preselezionati";
    Preselezionati->OnClick = Handler(this, &TAutoProgetto::PreselezionatiClick);
    Salva = new TMenuItem(this);
    Salva->Caption = "&Salva";
    MainMenu1->Items->Add(Progetto);
    MainMenu1->Items->Add(Preselezionati);
    MainMenu1->Items->Add(Salva);
    using Click = void (TAutoProgetto::*)(TObject*);
    const Click loads[PreselectionSlots] = {
        &TAutoProgetto::Preselezione1LClick, &TAutoProgetto::Preselezione2LClick,
        &TAutoProgetto::Preselezione3LClick, &TAutoProgetto::Preselezione4LClick};
    const Click saves[PreselectionSlots] = {
        &TAutoProgetto::Preselezione1SClick, &TAutoProgetto::Preselezione2SClick,
        &TAutoProgetto::Preselezione3SClick, &TAutoProgetto::Preselezione4SClick};
    // Each slot gets two items with the same caption, one under "Preselezionati" that loads it and
    // one under "Salva" that saves it; the handler tables map index i to slot i + 1.
    for (int i = 0; i < PreselectionSlots; ++i) {
        const AnsiString caption = "Preselezione &" + std::to_string(i + 1);
        PreselezioneL[i] = new TMenuItem(this);
        PreselezioneL[i]->Caption = caption;
        PreselezioneL[i]->OnClick = Handler(this, loads[i]);
        Preselezionati->Add(PreselezioneL[i]);
        PreselezioneS[i] = new TMenuItem(this);
        PreselezioneS[i]->Caption = caption;
        PreselezioneS[i]->OnClick = Handler(this, saves[i]);
        Salva->Add(PreselezioneS[i]);
    }
    Menu = MainMenu1;

    const char* const titles[WizardPages] = {"Specifica della tipologia di impianto",
                                             "Descrizione dell'edificio", nullptr, nullptr,
                                             "Specifica dei componenti da utilizzare"};
    for (int p = 0; p < WizardPages; ++p) {
        // Every page is a borderless panel filling the form above the button row; the panels
        // overlap and only the visible one shows.
        Pages[p] = MakeControl<TPanel>(this, this, 0, 0, Width - 8, ButtonTop - 4);
        Pages[p]->BevelOuter = bvNone;
        Pages[p]->Visible = p == 0;
        // Pages 2 and 3 have no title and keep a null entry, so code using PageTitles must check
        // for null.
        PageTitles[p] = nullptr;
        if (titles[p]) {
            PageTitles[p] = MakeLabel(this, Pages[p], 16, 8, 480, titles[p]);
            PageTitles[p]->Height = 22;
            // Titles are enlarged from the label's 13 pixels to 19.
            BoldArial(PageTitles[p], 19);
        }
    }

    BAnnulla = MakeControl<TButton>(this, this, 552, ButtonTop, ButtonWidth, ButtonHeight);
    BAnnulla->Caption = "Annulla";
    BAnnulla->OnClick = Handler(this, &TAutoProgetto::CancelClick);
    BAnnulla->Visible = false;
    BIndietro = MakeControl<TButton>(this, this, 632, ButtonTop, ButtonWidth, ButtonHeight);
    BIndietro->Caption = "<< Indietro";
    BIndietro->OnClick = Handler(this, &TAutoProgetto::PageBack);
    // Back starts disabled because the wizard opens on the type page, which has no page before it.
    BIndietro->Enabled = false;
    BAvanti = MakeControl<TButton>(this, this, 712, ButtonTop, ButtonWidth, ButtonHeight);
    BAvanti->Caption = "Avanti >>";
    BAvanti->OnClick = Handler(this, &TAutoProgetto::PageForward);

    BuildTypePage();
    BuildBuildingPage();
    // Three panels, 160 pixels apart, show three consecutive antennas; each is linked to the one
    // below through Next, forming a chain from panel 0 to panel 2.
    for (int k = 0; k < WizardChannelPanels; ++k) {
        ChannelPanels[k] =
            MakeControl<TPannelloCanaliTer>(this, Pages[WizardChannelsPage], 8, 8 + 160 * k, 777, 154);
        ChannelPanels[k]->Index = k;
        if (k > 0) ChannelPanels[k - 1]->Next = ChannelPanels[k];
    }
    AntennaScroll = MakeControl<TScrollBar>(this, Pages[WizardChannelsPage], 788, 14, 16, 467);
    AntennaScroll->Kind = sbVertical;
    AntennaScroll->Min = 0;
    // The scroll position is the antenna index of the top panel, so its top value is AntennaSlots
    // minus the three panels, which puts the last antenna in the bottom panel.
    AntennaScroll->Max = AntennaSlots - WizardChannelPanels;
    AntennaScroll->OnChange = Handler(this, &TAutoProgetto::AntennaScrollChange);
    BuildPackagesPage();
    BuildComponentsPage();
    // The preselection menus stay hidden until ShowPage reaches the channels or components page.
    ShowPreselectionMenus(false);
    Busy = false;
}

void TAutoProgetto::BuildTypePage() {
    TPanel* page = Pages[WizardTypePage];
    for (int g = 0; g < ChoiceGroups; ++g) {
        const TChoiceGroupDef& d = ChoiceGroupDefs[g];
        ChoiceGroup[g] = MakeControl<TGroupBox>(this, page, d.Left, d.Top, d.Width, d.Height);
        ChoiceGroup[g]->Caption = d.Caption;
        BoldArial(ChoiceGroup[g], 13);
        ChoiceGroup[g]->Font->Color = GroupColour;
        for (int i = 0; i < d.Count; ++i) {
            TRadioButton*& b = Choice[d.First + i];
            // Buttons sit 32 pixels apart inside their group, starting 32 pixels down, below the
            // group caption.
            b = MakeControl<TRadioButton>(this, ChoiceGroup[g], 8, 32 + 32 * i, d.ButtonWidth, 17);
            b->Caption = ChoiceCaptions[d.First + i];
            BoldArial(b, 13);
            b->Font->Color = clBlack;
            b->OnClick = Handler(this, &TAutoProgetto::ChoiceClick);
        }
    }
    // Multiswitches in the apartment are designed when a loaded project or a
    // preset asks for them, but not offered here: the button stays hidden,
    // "Radiale" takes its row and the group closes up. A head-end-only
    // design is shown the same way and cannot be chosen.
    Choice[ChoiceInAppartamento]->Visible = false;
    // Radiale, third in its group, moves from 96 to 68, next to the hidden button's 64, and the
    // group shrinks from 121 to 93 pixels.
    Choice[ChoiceRadiale]->Top = Choice[ChoiceRadiale]->Top - 28;
    TGroupBox* options = ChoiceGroup[ChoiceGroups - 1];
    options->Height = options->Height - 28;
    // RefreshChoices keeps this button disabled each time it runs as well.
    Choice[ChoiceCentrale]->Enabled = false;
}

void TAutoProgetto::BuildPackagesPage() {
    PackageGroup = MakeControl<TGroupBox>(this, Pages[WizardPackagesPage], 288, 176, 185, 161);
    PackageGroup->Caption = "Pacchetti Sat ";
    BoldArial(PackageGroup, 13);
    PackageGroup->Font->Color = GroupColour;
    for (int k = 0; k < PackageCount; ++k) {
        // Each box takes its top from PackageBoxes, so visible boxes can take the places of hidden
        // ones.
        PackageBox[k] = MakeControl<TCheckBox>(this, PackageGroup, 24, PackageBoxes[k].Top, 120, 17);
        PackageBox[k]->Caption = PackageBoxes[k].Caption;
        BoldArial(PackageBox[k], 13);
        PackageBox[k]->Font->Color = clBlack;
        PackageBox[k]->Visible = PackageBoxes[k].Visible;
        PackageBox[k]->OnClick = Handler(this, &TAutoProgetto::PackageBoxClick);
    }
}

void TAutoProgetto::BuildComponentsPage() {
    TPanel* page = Pages[WizardComponentsPage];
    const char* const columns[3] = {"Libreria", "Codice", "Altri componenti"};
    const int columnLeft[3] = {208, 344, 496};
    // Titles over the library, code and tree columns; ShowPage hides them in component mode.
    for (int c = 0; c < 3; ++c) ColumnTitle[c] = MakeLabel(this, page, columnLeft[c], 44, 129, columns[c]);
    for (int r = 0; r < CableRows; ++r) {
        CableLabel[r] = MakeLabel(this, page, 8, 68 + 24 * r, 193, CableCaptions[r]);
        // The longest captions fit the column only a size smaller.
        CableLabel[r]->Font->Height = -11;
        for (int side = 0; side < 2; ++side) {
            // Picker 2r is the library of row r and 2r+1 its code, the same order as
            // CablePickerNames and the settings' CableTexts.
            TComboBox*& picker = CablePicker[2 * r + side];
            picker = MakeControl<TComboBox>(this, page, side == 0 ? 208 : 344, 64 + 24 * r, 129, 21);
            // Sorted keeps library names and cable codes in alphabetical order whatever order the
            // library store or the query gives.
            picker->Sorted = true;
            // The library picker relists the libraries each time it is entered; the code picker
            // lists the cables of the library named beside it, so the code list follows the
            // library chosen.
            if (side == 0) {
                picker->OnEnter = Handler(this, &TAutoProgetto::LibraryPickerEnter);
                picker->OnChange = Handler(this, &TAutoProgetto::LibraryPickerChange);
            } else {
                picker->OnEnter = Handler(this, &TAutoProgetto::CodePickerEnter);
                picker->OnChange = Handler(this, &TAutoProgetto::CodePickerChange);
            }
        }
    }
    for (int k = 0; k < ConnectorPickers; ++k) {
        // Both connector labels start with the terrestrial caption; UpdateComponentRows rewrites
        // the second one whenever the design path shows page 4.
        ConnectorLabel[k] = MakeLabel(this, page, 8, 252 + 24 * k, 193, "Connettori prese terrestri");
        ConnectorLabel[k]->Font->Height = -11;
        ConnectorPicker[k] = MakeControl<TComboBox>(this, page, 208, 248 + 24 * k, 265, 21);
        // A drop-down list takes only the eight fixed items, so the value kept is an item index,
        // never free text.
        ConnectorPicker[k]->Style = csDropDownList;
        for (const char* item : ConnectorItems) ConnectorPicker[k]->Items->Add(item);
        ConnectorPicker[k]->ItemIndex = 0;
        ConnectorPicker[k]->OnChange = Handler(this, &TAutoProgetto::ConnectorPickerChange);
    }
    // The tree fills the right column; its contents come later, from ListComponentTree.
    ComponentTree = MakeControl<TSelectionTreeView>(this, page, 496, 64, 257, 433);
    ComponentTree->OnClick = Handler(this, &TAutoProgetto::ComponentTreeClick);
    FrequencyLabel = MakeLabel(this, page, 232, 476, 163, "Frequenza di calcolo:");
    FrequencyLabel->Visible = false;
    // The frequency picker and its label appear only in component-selection mode, where they
    // replace the cable and connector rows.
    FrequencyPicker = MakeControl<TComboBox>(this, page, 400, 472, 89, 21);
    FrequencyPicker->Style = csDropDownList;
    FrequencyPicker->Visible = false;
}

// ---------------------------------------------------------------- showing

void TAutoProgetto::FormShow(TObject*) {
    // The form is centred only when a main form exists and is another form, so a wizard that is
    // itself the main form keeps its place.
    if (TCustomForm* main = Application ? Application->MainForm() : nullptr; main && main != this) {
        Top = main->Top + (main->Height - Height) / 2;
        Left = main->Left + (main->Width - Width) / 2;
    }
    // The first show builds the tree and pickers and resets the pages; later shows rebuild the
    // tree, keeping its marks, only when the library store has counted changes since it was
    // filled.
    if (FirstShow)
        FillComponentPickers();
    else if (componentTreeAt_ != LibraryStoreChanges())
        RefreshComponentTree();
    // A cleared WizardSynced means the settings changed under the wizard; the pages then go back
    // to page 0 with every control reloaded, and ResetWizard sets the flag again.
    if (!Opz().WizardSynced) ResetWizard();
}

void TAutoProgetto::ShowPreselectionMenus(bool on) {
    Preselezionati->Visible = on;
    Salva->Visible = on;
}

void TAutoProgetto::ShowPage(int page, bool componentMode) {
    // Busy is saved and restored rather than cleared, so a caller that already holds it, such as
    // ResetWizard, keeps its guard after this returns.
    const bool wasBusy = Busy;
    Busy = true;
    // Switching mode replaces the requested page: entering component mode shows page 4 and
    // remembers the page left, leaving shows the remembered page. E.g. on page 2, entering stores
    // 2 and shows 4; leaving then shows 2 and stores 4.
    if (componentMode != ComponentMode) {
        const int shown = componentMode ? WizardComponentsPage : SavedPage;
        SavedPage = CurrentPage;
        page = shown;
    }
    // In component mode page 4 shows only the tree and the calculation band; the cable and
    // connector rows, Back and the Progetto menu are hidden.
    for (TLabel* title : ColumnTitle) title->Visible = !componentMode;
    for (int r = 0; r < CableRows; ++r) CableLabel[r]->Visible = !componentMode;
    for (TComboBox* picker : CablePicker) picker->Visible = !componentMode;
    for (int k = 0; k < ConnectorPickers; ++k) {
        ConnectorLabel[k]->Visible = !componentMode;
        ConnectorPicker[k]->Visible = !componentMode;
    }
    FrequencyLabel->Visible = componentMode;
    FrequencyPicker->Visible = componentMode;
    BIndietro->Visible = !componentMode;
    Progetto->Visible = !componentMode;

    for (TPanel* p : Pages) p->Visible = false;
    BAvanti->Enabled = true;
    BIndietro->Enabled = true;
    BAvanti->Caption = "Avanti >>";
    // A page outside 0-4 falls back to the type page.
    page = page < 0 || page >= WizardPages ? WizardTypePage : page;
    Pages[page]->Visible = true;
    // Preselections hold the antennas of page 2 or the component choice of page 4, so their menus
    // show only there.
    ShowPreselectionMenus(page == WizardChannelsPage || page == WizardComponentsPage);
    CurrentPage = page;
    ComponentMode = componentMode;
    if (page == WizardTypePage) {
        BIndietro->Enabled = false;
        RefreshChoices();
    } else if (page == WizardBuildingPage) {
        bool select = true;
        // Entering the building page runs the sketch's selection handler for cell (0,0), as if
        // that cell had been clicked.
        BuildingGridSelectCell(BuildingGrid, 0, 0, select);
    } else if (page == WizardComponentsPage) {
        // The last page turns Forward into the finishing button: "Ok" for the component choice,
        // "Fine" for a design, both closing through PageForward's page-4 branch.
        BAvanti->Caption = componentMode ? "Ok" : "Fine";
        // Which rows serve depends on the page 0 choices, so it is worked out again each time the
        // design path reaches page 4.
        if (!componentMode) UpdateComponentRows();
    }
    Busy = wasBusy;
}

// Reads the page from the panels' visibility rather than CurrentPage, so the buttons act on the
// page the user sees.
int TAutoProgetto::VisiblePage() const {
    for (int p = 0; p < WizardPages; ++p)
        if (Pages[p]->Visible) return p;
    return -1;
}

// Page 2 is reached only for a terrestrial head-end design and page 3 only for a single-cable
// satellite head-end design. E.g. terrestrial only with head end: 0, 1, 2, 4; satellite
// multiswitch: 0, 1, 4.
int TAutoProgetto::NextPage(int page) const {
    const TOpzProgetto& o = Opz();
    const bool channels = o.Terrestrial && o.DesignHeadEnd;
    const bool packages = o.Satellite && o.DesignHeadEnd && o.SatelliteCables == 1;
    switch (page) {
    case WizardTypePage: return WizardBuildingPage;
    case WizardBuildingPage:
        return channels ? WizardChannelsPage : packages ? WizardPackagesPage : WizardComponentsPage;
    case WizardChannelsPage: return packages ? WizardPackagesPage : WizardComponentsPage;
    default: return WizardComponentsPage;
    }
}

// Mirrors NextPage so Back retraces the same skipped pages; e.g. from page 4 of a single-cable
// satellite head end without terrestrial it goes to 3, then 1.
int TAutoProgetto::PreviousPage(int page) const {
    const TOpzProgetto& o = Opz();
    const bool channels = o.Terrestrial && o.DesignHeadEnd;
    const bool packages = o.Satellite && o.DesignHeadEnd && o.SatelliteCables == 1;
    switch (page) {
    case WizardBuildingPage: return WizardTypePage;
    case WizardChannelsPage: return WizardBuildingPage;
    case WizardPackagesPage: return channels ? WizardChannelsPage : WizardBuildingPage;
    case WizardComponentsPage:
        return packages ? WizardPackagesPage : channels ? WizardChannelsPage : WizardBuildingPage;
    default: return WizardTypePage;
    }
}

bool TAutoProgetto::AntennasChosen() {
    for (int i = 0; i < AntennaSlots; ++i) {
        const TAntennaAutoProg& a = Opz().Antennas[static_cast<size_t>(i)];
        // An antenna needs a code only once it has channels: one with an empty channel list passes
        // whatever its code.
        if (!a.Channels.head || !a.Code.empty()) continue;
        // Shown in the first panel, or as near to it as the scroll bar goes.
        AntennaScroll->Position = std::min(i, AntennaScroll->Max.Get());
        AntennaScrollChange(AntennaScroll);
        if (Application)
            Application->MessageBox("Scegliere il codice dell'antenna " + std::to_string(i + 1) + ".",
                                    AppTitle(), MB_OK | MB_ICONEXCLAMATION);
        // The first antenna without a code stops the check; the others are looked at on the next
        // try.
        return false;
    }
    return true;
}

void TAutoProgetto::PageForward(TObject*) {
    const int page = VisiblePage();
    // Leaving the reception page needs a code for every antenna with channels; AntennasChosen has
    // already shown and reported the first one missing.
    if (page == WizardChannelsPage && !AntennasChosen()) return;
    if (page == WizardComponentsPage) {
        // Packages, cables and connectors go into the settings here and in CancelClick, before the
        // modal result closes the form.
        StoreControls();
        ModalResult = WizardDone;
        return;
    }
    // Forward keeps the current mode; only the Prepare methods and ResetWizard change it.
    ShowPage(NextPage(page), ComponentMode);
}

void TAutoProgetto::PageBack(TObject*) {
    const int page = VisiblePage();
    // On page 0, or with no page shown (-1), Back does nothing.
    if (page <= WizardTypePage) return;
    ShowPage(PreviousPage(page), ComponentMode);
}

void TAutoProgetto::CancelClick(TObject*) {
    // Closing still keeps the package, cable and connector choices in the settings.
    StoreControls();
    ModalResult = WizardClosed;
}

void TAutoProgetto::PrepareAutoDesign() {
    Caption = AppTitle() + " - Auto progetto";
    if (FirstShow) FillComponentPickers();
    // Passing false leaves component mode when it was on, and ShowPage then returns to the page
    // saved on entering it; otherwise the current page is shown again.
    ShowPage(CurrentPage, false);
}

void TAutoProgetto::PrepareComponentSelection() {
    if (FirstShow) FillComponentPickers();
    Caption = AppTitle() + " - Selezione automatica dei componenti";
    // Mode true makes ShowPage remember the current page and show the components page alone.
    ShowPage(WizardComponentsPage, true);
}

void TAutoProgetto::ResetWizard() {
    const bool wasBusy = Busy;
    Busy = true;
    // The pages are set directly, not through ShowPage, so the mode and SavedPage are untouched
    // here and handled below.
    for (int p = 0; p < WizardPages; ++p) Pages[p]->Visible = p == WizardTypePage;
    CurrentPage = WizardTypePage;
    BIndietro->Enabled = false;
    BAvanti->Caption = "Avanti >>";
    BAvanti->Enabled = true;
    ShowPreselectionMenus(false);
    RefreshChoices();
    RefreshBuildingGrid();
    LoadBuildingControls();
    // Back to the first three antennas, with the channel panels pointed again at the settings.
    AntennaScroll->Position = 0;
    AntennaScrollChange(AntennaScroll);
    // LoadControls sets only non-empty cable texts, so empty settings leave the pickers' current
    // texts.
    LoadControls();
    Opz().WizardSynced = true;
    // The component choice offers its page alone: controls reloaded from a
    // record read since (a project just opened) keep the wizard on it, and
    // leaving the mode starts again from the type page.
    if (ComponentMode) {
        SavedPage = WizardTypePage;
        ShowPage(WizardComponentsPage, true);
    }
    Busy = wasBusy;
}

void TAutoProgetto::Nuovo1Click(TObject*) {
    // A new design describes its reception from the start: the satellite
    // packages, as the antennas' channels, are the defaults' (none) like every
    // other choice of the description pages. The components page keeps the
    // person's components.
    TOpzProgetto& o = Opz();
    o.SetDefaults();
    for (bool& package : o.Packages) package = false;
    ResetWizard();
}

void TAutoProgetto::Apri1Click(TObject*) {
    // Only a file chosen in the dialog closes the wizard.
    if (OpenDialog && OpenDialog->Execute()) ModalResult = WizardOpenProject;
}

void TAutoProgetto::AntennaScrollChange(TObject*) {
    for (int k = 0; k < WizardChannelPanels; ++k) {
        // Panel k shows antenna Position + k and edits the same settings record as the wizard.
        ChannelPanels[k]->Index = AntennaScroll->Position + k;
        ChannelPanels[k]->Settings = Settings;
    }
    ChannelPanels[0]->Refresh();
}

int TAutoProgetto::CalculationBand() const {
    const int index = FrequencyPicker->ItemIndex;
    // ItemIndex 0 is band 1, so bands run 1-10; with nothing chosen (-1) band 5 is used.
    return index < 0 ? DefaultCalculationBand : index + 1;
}

// ---------------------------------------------------------------- page 0

void TAutoProgetto::ChoiceClick(TObject* Sender) {
    // Busy is set while the form sets the buttons itself, as RefreshChoices does, so clicks raised
    // then change nothing.
    if (Busy) return;
    int choice = -1;
    // The sender is found by identity among the seventeen buttons; any other sender changes
    // nothing.
    for (int k = 0; k < ChoiceCount; ++k)
        if (Choice[k] == Sender) choice = k;
    if (choice < 0) return;
    MarkDesign();
    TOpzProgetto& o = Opz();
    // Each button sets only what its group decides; Monocavo and the staircase and apartment
    // choices also clear Radial, so Radial stays on only while Radiale is the last of these
    // picked.
    switch (choice) {
    case ChoiceTerrestre: o.Terrestrial = true, o.Satellite = false; break;
    case ChoiceSatellitare: o.Terrestrial = false, o.Satellite = true; break;
    case ChoiceTerSat: o.Terrestrial = true, o.Satellite = true; break;
    case ChoiceRete: o.DesignNetwork = true, o.DesignHeadEnd = false; break;
    case ChoiceCentrale: o.DesignNetwork = false, o.DesignHeadEnd = true; break;
    case ChoiceReteCentrale: o.DesignNetwork = true, o.DesignHeadEnd = true; break;
    case ChoiceLargaBanda: o.Wideband = true; break;
    case ChoiceModulare: o.Wideband = false; break;
    case ChoiceMonocavo: o.SatelliteCables = 1, o.Radial = false; break;
    case ChoiceMs2: o.SatelliteCables = 2; break;
    case ChoiceMs4: o.SatelliteCables = 4; break;
    case ChoiceMs8: o.SatelliteCables = 8; break;
    case ChoiceSeparate: o.SeparateDistributions = true; break;
    case ChoiceUnite: o.SeparateDistributions = false; break;
    case ChoiceLungoScala: o.MultiswitchAlongStaircase = true, o.Radial = false; break;
    case ChoiceInAppartamento: o.MultiswitchAlongStaircase = false, o.Radial = false; break;
    case ChoiceRadiale: o.MultiswitchAlongStaircase = false, o.Radial = true; break;
    default: break;
    }
    // All groups are redrawn, since one choice can enable or disable others; e.g. Satellitare
    // clears Terrestrial and so disables the head-end type group.
    RefreshChoices();
}

void TAutoProgetto::RefreshChoices() {
    const bool wasBusy = Busy;
    Busy = true;
    const TOpzProgetto& o = Opz();
    // -1 leaves every button of the group unchecked, as for group 0 while neither terrestrial nor
    // satellite is set.
    int chosen[ChoiceGroups] = {-1, -1, -1, -1, -1, -1};
    bool enabled[ChoiceGroups] = {true, true, true, true, true, true};
    if (o.Terrestrial || o.Satellite)
        chosen[0] = o.Terrestrial && o.Satellite ? ChoiceTerSat
                    : o.Terrestrial              ? ChoiceTerrestre
                                                 : ChoiceSatellitare;
    if (o.DesignNetwork || o.DesignHeadEnd)
        chosen[1] = o.DesignNetwork && o.DesignHeadEnd ? ChoiceReteCentrale
                    : o.DesignNetwork                  ? ChoiceRete
                                                       : ChoiceCentrale;
    // The head-end type matters only for a terrestrial head end; while disabled its buttons are
    // all unchecked.
    enabled[2] = o.DesignHeadEnd && o.Terrestrial;
    if (enabled[2]) chosen[2] = o.Wideband ? ChoiceLargaBanda : ChoiceModulare;
    enabled[3] = o.Satellite;
    // Group 3 keeps its mark even while disabled; a cable count other than 1, 2, 4 or 8 checks
    // nothing.
    switch (o.SatelliteCables) {
    case 1: chosen[3] = ChoiceMonocavo; break;
    case 2: chosen[3] = ChoiceMs2; break;
    case 4: chosen[3] = ChoiceMs4; break;
    case 8: chosen[3] = ChoiceMs8; break;
    default: break;
    }
    enabled[4] = o.Terrestrial && o.Satellite;
    chosen[4] = o.SeparateDistributions ? ChoiceSeparate : ChoiceUnite;
    // Options need a satellite distribution of two or more cables, i.e. any multiswitch; with
    // neither Radial nor along-staircase set, the hidden apartment button is the one checked.
    enabled[5] = o.Satellite && o.SatelliteCables >= 2;
    if (enabled[5])
        chosen[5] = o.Radial                      ? ChoiceRadiale
                    : o.MultiswitchAlongStaircase ? ChoiceLungoScala
                                                  : ChoiceInAppartamento;
    for (int g = 0; g < ChoiceGroups; ++g) {
        const TChoiceGroupDef& d = ChoiceGroupDefs[g];
        ChoiceGroup[g]->Enabled = enabled[g];
        for (int k = d.First; k < d.First + d.Count; ++k) {
            // ChoiceCentrale stays disabled in every state, as set in BuildTypePage.
            Choice[k]->Enabled = enabled[g] && k != ChoiceCentrale;
            Choice[k]->Checked = k == chosen[g];
            Choice[k]->Font->Color = !enabled[g] ? clGrayText : k == chosen[g] ? ChosenColour : clBlack;
        }
    }
    // Forward needs a signal and something to design; the test runs only while page 0 is shown, so
    // refreshes made from elsewhere leave the button of other pages alone.
    if (Pages[WizardTypePage]->Visible)
        BAvanti->Enabled = (o.Terrestrial || o.Satellite) && (o.DesignNetwork || o.DesignHeadEnd);
    Busy = wasBusy;
}

// ---------------------------------------------------------------- pages 3 and 4

void TAutoProgetto::PackageBoxClick(TObject* Sender) {
    MarkDesign();
    // Each box is remembered in the settings store under its own name at every click; the
    // settings' Packages take it only through StoreControls.
    for (int k = 0; k < PackageCount; ++k)
        if (PackageBox[k] == Sender && Ini) Ini->WriteBool(PackageBoxes[k].Name, PackageBox[k]->Checked);
}

void TAutoProgetto::LibraryPickerEnter(TObject* Sender) {
    auto* picker = static_cast<TComboBox*>(Sender);
    // Rebuilt at each entry so libraries added or removed since show up; with exactly one library
    // and an empty text, that library is chosen.
    picker->Items->Clear();
    if (Librerie) Librerie->ListNames(*picker->Items);
    if (picker->Text.Get().empty() && picker->Items->Count() == 1) picker->ItemIndex = 0;
}

void TAutoProgetto::LibraryPickerChange(TObject* Sender) {
    // Changing a library empties the code beside it, since a code belongs to one library.
    for (int r = 0; r < CableRows; ++r)
        if (CablePicker[2 * r] == Sender) CablePicker[2 * r + 1]->Text = AnsiString();
}

void TAutoProgetto::CodePickerEnter(TObject* Sender) {
    for (int r = 0; r < CableRows; ++r) {
        if (CablePicker[2 * r + 1] != Sender) continue;
        // The code list comes from the library named in the row's library picker; an unknown name
        // or a library that does not open leaves the old list in place.
        TLibreria* library = Librerie ? Librerie->Find(CablePicker[2 * r]->Text) : nullptr;
        if (!library || !library->Open(false)) return;
        CablePicker[2 * r + 1]->Items->Clear();
        // Only codes of cable articles are listed.
        library->Query(*CablePicker[2 * r + 1]->Items, "", CodeCable, 0, 0, 0, lqCodesOfType);
        library->Close();
    }
}

void TAutoProgetto::CodePickerChange(TObject* Sender) {
    MarkDesign();
    // MarkDesign runs even without a settings store; only the remembering is skipped.
    if (!Ini) return;
    for (int r = 0; r < CableRows; ++r) {
        if (CablePicker[2 * r + 1] != Sender) continue;
        // Both texts of the row are written inside one TIniUpdate, each under "C" and its picker
        // name, so the library and code are remembered together.
        TIniUpdate update(*Ini);
        Ini->WriteString(AnsiString("C") + CablePickerNames[2 * r], CablePicker[2 * r]->Text);
        Ini->WriteString(AnsiString("C") + CablePickerNames[2 * r + 1], CablePicker[2 * r + 1]->Text);
    }
}

void TAutoProgetto::ConnectorPickerChange(TObject* Sender) {
    MarkDesign();
    for (int k = 0; k < ConnectorPickers; ++k)
        if (ConnectorPicker[k] == Sender && Ini)
            Ini->WriteInteger(ConnectorSlotNames[k], ConnectorPicker[k]->ItemIndex);
}

void TAutoProgetto::ComponentTreeClick(TObject*) {
    // Opening a group or choosing a name only browses: the design asked for
    // stays as it was, and only a changed mark asks for a new one.
    if (ComponentTree->ClickChangedMark()) MarkDesign();
}

void TAutoProgetto::LoadControls() {
    const TOpzProgetto& o = Opz();
    for (int k = 0; k < PackageCount; ++k) PackageBox[k]->Checked = o.Packages[k];
    for (int k = 0; k < CableTextCount; ++k)
        if (!o.CableTexts[k].empty()) CablePicker[k]->Text = o.CableTexts[k];
    // A negative connector index shows the automatic item.
    ConnectorPicker[0]->ItemIndex = o.TerrConnector < 0 ? 0 : o.TerrConnector;
    ConnectorPicker[1]->ItemIndex = o.SatConnector < 0 ? 0 : o.SatConnector;
    for (int r = 0; r < CableRows; ++r) {
        TComboBox* library = CablePicker[2 * r];
        // A library picker still empty with one library listed gets that library.
        if (library->Text.Get().empty() && library->Items->Count() == 1) library->ItemIndex = 0;
    }
}

// The reverse of LoadControls, but unconditional: empty texts and an ItemIndex of -1 are copied as
// they are.
void TAutoProgetto::StoreControls() {
    TOpzProgetto& o = Opz();
    for (int k = 0; k < PackageCount; ++k) o.Packages[k] = PackageBox[k]->Checked;
    for (int k = 0; k < CableTextCount; ++k) o.CableTexts[k] = CablePicker[k]->Text;
    o.TerrConnector = ConnectorPicker[0]->ItemIndex;
    o.SatConnector = ConnectorPicker[1]->ItemIndex;
}

int TAutoProgetto::ListComponentTree() {
    // A library that has no article of the offer shows no node.
    FillLibraryTree(ComponentTree, SelectionTreeFlags, OfferedOnPalettes);
    componentTreeAt_ = LibraryStoreChanges();
    ComponentTree->AlphaSort();
    int filled = 0;
    // Roots are walked from the end so deleting one does not shift those still to visit; e.g.
    // three roots with the middle one empty: 2 kept, 1 deleted, 0 kept, and 2 returned.
    for (int i = ComponentTree->Items->RootCount() - 1; i >= 0; --i) {
        TTreeNode* root = ComponentTree->Items->Root(i);
        if (root->Count() == 0)
            root->Delete();
        else
            ++filled;
    }
    return filled;
}

void TAutoProgetto::RefreshComponentTree() {
    const bool wasBusy = Busy;
    Busy = true;
    // Articles added since come in (with the mark of their group), articles
    // deleted go.
    ListComponentTree();
    ComponentTree->SettleMarks();
    Busy = wasBusy;
}

void TAutoProgetto::FillComponentPickers() {
    // Cleared at once, so FormShow and the Prepare methods never run this a second time.
    FirstShow = false;
    const bool wasBusy = Busy;
    Busy = true;
    ComponentTree->Items->Clear();
    const int filled = ListComponentTree();
    // With a single library left, its whole branch is ticked and opened, so all its components are
    // offered at once.
    if (filled == 1) {
        TTreeNode* root = ComponentTree->Items->GetFirstNode();
        ComponentTree->SetNodeState(root, NodeFull);
        root->Expand(false);
    }
    // The order matters: Default.sel sets tree marks and cable pickers, ResetWizard then loads the
    // settings into the controls, the settings store below overrides cables, connectors and
    // packages, and StoreControls writes the outcome back.
    ReadDefaultSel();
    ResetWizard();
    if (Ini) {
        for (int k = 0; k < CableTextCount; ++k) {
            const AnsiString text = Ini->String(AnsiString("C") + CablePickerNames[k]);
            // A key missing or empty in the store keeps the earlier text.
            if (!text.empty()) CablePicker[k]->Text = text;
        }
        for (int k = 0; k < ConnectorPickers; ++k) {
            int32_t index = -1;
            Ini->ReadInteger(ConnectorSlotNames[k], index);
            // An absent connector key leaves the picker as loaded; an index outside the eight
            // items shows the automatic one.
            if (Ini->String(ConnectorSlotNames[k]).empty()) continue;
            ConnectorPicker[k]->ItemIndex =
                index < 0 || index >= ConnectorPicker[k]->Items->Count() ? 0 : index;
        }
        for (int k = 0; k < PackageCount; ++k) {
            bool on = false;
            Ini->ReadBool(PackageBoxes[k].Name, on);
            // As for the connectors, a package key the store does not hold leaves the box as
            // loaded.
            if (!Ini->String(PackageBoxes[k].Name).empty()) PackageBox[k]->Checked = on;
        }
    }
    FrequencyPicker->Items->Clear();
    for (int band = 1; band <= FrequencyBands; ++band) {
        // Band numbers index the band system from 1; a band it does not have is listed as 0 MHz,
        // e.g. with a bandCount of 6, bands 6 to 10 read "0 MHz".
        const bool known = SistemaBandeCorrente && band < SistemaBandeCorrente->bandCount;
        const float reference =
            known ? SistemaBandeCorrente->bands[static_cast<size_t>(band)].reference : 0.0f;
        FrequencyPicker->Items->Add(FloatToStr(reference) + " MHz");
    }
    // Item 4 is band 5, the default calculation band.
    FrequencyPicker->ItemIndex = DefaultCalculationBand - 1;
    TStringList names;
    if (Librerie) Librerie->ListNames(names);
    // Every library picker, those of the three channel panels included, gets the same names; a
    // lone library fills an empty picker.
    auto fill = [&](TComboBox* picker) {
        picker->Items->Assign(names);
        if (picker->Text.Get().empty() && picker->Items->Count() == 1) picker->ItemIndex = 0;
    };
    for (int r = 0; r < CableRows; ++r) fill(CablePicker[2 * r]);
    for (TPannelloCanaliTer* panel : ChannelPanels) fill(panel->Library);
    // The settings take the merged result, so they match the controls from the first show on.
    StoreControls();
    Busy = wasBusy;
}

void TAutoProgetto::UpdateComponentRows() {
    const TOpzProgetto& o = Opz();
    // m: satellite by multiswitch; t: terrestrial cables laid; j: single-cable satellite united
    // with terrestrial, one cable for both; x: multiswitch united with terrestrial; s: satellite
    // with cables of its own.
    const bool m = o.Satellite && o.SatelliteCables != 1;
    const bool t = o.Terrestrial && (o.SeparateDistributions || !m);
    const bool j = t && o.Satellite && !o.SeparateDistributions;
    const bool x = m && o.Terrestrial && !o.SeparateDistributions;
    const bool s = m || (o.Satellite && (o.SeparateDistributions || !o.Terrestrial));
    // E.g. terrestrial with single-cable satellite, united: j true, t true, s and x false, so only
    // rows 1, 3 and 5 serve; terrestrial alone gives rows 0, 2 and 4.
    const bool rows[CableRows] = {
        (t || x) && !j, j || s,  !j && (t || (x && !o.MultiswitchAlongStaircase && !o.Radial)),
        j || s,         t && !j, !(t && !j && !s)};
    for (int r = 0; r < CableRows; ++r) {
        CableLabel[r]->Enabled = rows[r];
        CablePicker[2 * r]->Enabled = rows[r];
        CablePicker[2 * r + 1]->Enabled = rows[r];
    }
    // When one cable carries both signals the shared rows drop "satellite" from their captions.
    CableLabel[1]->Caption = j ? "Cavo montante" : "Cavo montante satellite";
    CableLabel[3]->Caption = j ? "Cavo scala-appartamento" : "Cavo scala-appartamento satellite";
    CableLabel[5]->Caption = rows[5] && !x ? "Cavo appartamento" : "Cavo appartamento satellite";
    // Terrestrial outlets get their own connector only with terrestrial cables not shared;
    // satellite outlets whenever any satellite or shared cable is laid.
    const bool connectors[ConnectorPickers] = {t && !j, j || s};
    for (int k = 0; k < ConnectorPickers; ++k) {
        ConnectorLabel[k]->Enabled = connectors[k];
        ConnectorPicker[k]->Enabled = connectors[k];
    }
    // Outlets carrying both signals take the plain caption.
    ConnectorLabel[1]->Caption = j || x ? "Connettori prese" : "Connettori prese satellitari";
}
