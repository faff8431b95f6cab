/*
 * Builds and runs the program's main window, TAntenne, with all of its controls made in code: a
 * status bar, a next button, a tab control, the drawing window, the codes panel, the palette, four
 * report pages, the estimate, mast and lightning pages and a progress panel. When the window is
 * shown, StartUp adds the drawing pages, loads the default library, makes a new project and may
 * load one named on the command line. ShowProject and RebuildPages then point the drawing window
 * and every page at that project through the global CurrentProject, while the form owns the
 * project in project_. AfterLoad moves a checked project on to step 2. The layout methods size
 * everything from the tab control's display rectangle on each resize.
 */
#include "app/main_form.h"

#include "app/about_box.h"
#include "app/estimate_page.h"
#include "app/lightning_pages.h"
#include "app/mast_page.h"
#include "app/program.h"
#include "core/project_folder.h"
#include "autodesign/engine.h"
#include "autodesign/wizard.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/libraries.h"
#include "core/options.h"
#include "core/reporter.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "dialogs/installer_data.h"
#include "dialogs/mast_sizing.h"
#include "dialogs/price_list.h"
#include "document/circuit_errors.h"
#include "document/design_settings.h"
#include "document/estimate.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "platform/application.h"
#include "view/draw_window.h"

namespace {

// Timer ticks, at the 1000 ms interval FormShow sets, before FinishSplash hides the about box:
// about three seconds.
constexpr int SplashTicks = 3;
constexpr int ProgressWidth = 337;
constexpr int ProgressHeight = 142;
// Starting vertical scroll position of the mast page, set once in FormShow.
constexpr int MastScrollStart = 2000;
// Looked for in ProgramDir by StartUp; when it is missing the library list starts empty and a
// warning is shown.
constexpr const char* DefaultLibraryFile = "Varne.alb";

// A centred caption spanning the whole progress panel; two of these stack above the progress bar.
TLabel* MakeProgressLabel(TPanel* panel, int top, const char* caption) {
    TLabel* label = MakeControl<TLabel>(panel, panel, 0, top, ProgressWidth, 24);
    label->AutoSize = false;
    label->Alignment = taCenter;
    label->Font->Height = -19;
    label->Caption = caption;
    return label;
}

}  // namespace

// The controls are made before SetMenuCaptions, SetDialogTexts and the palette links run, because
// those use OpenDialog, SaveDialog, CodesPanel and Palette.
TAntenne::TAntenne(TComponent* owner) : TForm(owner), files_(this, this) {
    Caption = ApplicationTitle;
    HorzScrollBar->Visible = false;
    VertScrollBar->Visible = false;
    AutoScroll = false;
    WindowState = wsMaximized;
    SetBounds(0, 0, 1024, 740);
    OnShow = Handler(this, &TAntenne::FormShow);
    OnActivate = Handler(this, &TAntenne::FormActivate);
    OnCloseQuery = Handler(this, &TAntenne::FormCloseQuery);
    OnResize = Handler(this, &TAntenne::FormResize);

    // Panels 0 to 2 get their widths in LayoutForm, and LoadFirmData writes panel 1.
    StatusBar = MakeControl<TStatusBar>(this, this, 0, 0, 400, 21);
    for (int i = 0; i < 4; ++i) StatusBar->Panels->Add();

    NextButton = MakeControl<TButton>(this, this, 0, 0, 100, 21);
    NextButton->Caption = NextCaption;
    NextButton->OnClick = Handler(this, &TAntenne::OnNextClick);

    TabControl = MakeControl<TTabControl>(this, this, 0, 0, 400, 300);
    TabControl->OnChange = Handler(this, &TAntenne::TabControlChange);

    DrawWindow = MakeControl<TDrawWindow>(this, TabControl, 0, 8, 300, 200);
    DrawWindow->GridLineWidth = 0;
    DrawWindow->Visible = false;
    DrawWindow->StatusBar = StatusBar;

    CreateCodesPanel();
    CreateReportPages();
    // The page starts at its least size; FitColumns widens it later, and LayoutForm only moves it.
    EstimatePage = MakeControl<TPaginaPreventivo>(this, TabControl, 0, 0, 760, 480);
    EstimatePage->Visible = false;
    MastPage = new TPaginaSostegno(this);
    MastPage->Parent = TabControl;
    MastPage->Visible = false;
    Lightning811Page = new TPaginaFulmini811(this);
    Lightning811Page->Parent = TabControl;
    Lightning811Page->Visible = false;
    Lightning8110Page = new TPaginaFulmini8110(this);
    Lightning8110Page->Parent = TabControl;
    Lightning8110Page->Visible = false;
    CreateProgressPanel();

    // Stays off until FormShow, which starts the splash count.
    Timer = new TTimer(this);
    Timer->Enabled = false;
    Timer->Interval = 1000;
    Timer->OnTimer = Handler(this, &TAntenne::TimerTimer);
    OpenDialog = new TOpenDialog(this);
    // Not owned by the form: it is the dialog held by files_.
    SaveDialog = files_.SaveDialog.get();

    SetMenuCaptions();
    SetDialogTexts();
    CreatePalette();
    // Palette and codes panel are linked both ways, so CreateCodesPanel must run before this.
    CodesPanel->Components = Palette;
    Palette->CodesPanel = CodesPanel;
    Palette->DrawWindow = DrawWindow;
    DrawWindow->Palette = Palette;

    ReportPages().ReportColour = clBlue;
    CancelFlag = false;
    // Column width and row height both come from gridWidth, so the drawing's cells are square;
    // LayoutPanels relies on that square size.
    if (Opzioni) {
        DrawWindow->DefaultColWidth = Opzioni->gridWidth;
        DrawWindow->DefaultRowHeight = Opzioni->gridWidth;
    }
    ProgramDir = ProgramDirectory();
    ProjectFolder().Clear();
    // Only a first value, because each dialog's OnShow replaces InitialDir with the project
    // folder.
    if (Ini) {
        OpenDialog->InitialDir = Ini->String("DirProgetti");
        SaveDialog->InitialDir = OpenDialog->InitialDir;
    }
    Modify1->Visible = false;
}

TAntenne::~TAntenne() {
    // The project's cells use the options, prototypes and reporter until
    // they are gone: the project goes before the program-wide objects.
    if (project_) {
        // Detached first, so that the drawing window keeps no pointer into grids freed by
        // project_.reset().
        DrawWindow->DetachGrid(project_->NetworkGrid);
        DrawWindow->DetachGrid(project_->HeadEndGrid);
    }
    // The pages drop their project pointer before the project they point to is destroyed.
    EstimatePage->SetProject(nullptr);
    MastPage->SetProject(nullptr);
    Lightning811Page->SetProject(nullptr);
    Lightning8110Page->SetProject(nullptr);
    if (GestoreErrori) GestoreErrori->SetTarget(nullptr), GestoreErrori->enabled = false;
    aside_.reset();
    project_.reset();
    CurrentProject = nullptr;
    designer_.reset();  // clears CreaAuto
    ResetDesignSettings();
    ReportPages().Clear();
    DestroyGlobals();
    if (Antenne == this) Antenne = nullptr;
}

void TAntenne::BindForms() {
    if (DatiIntestazione) DatiIntestazione->OnReload = [this] { LoadFirmData(); };
    if (DatiAutSost) MastPage->DatiAutSost = DatiAutSost;
    // The estimate page's trailing row takes its articles from the price list.
    if (DatiListino) DatiListino->AttachTo(EstimatePage);
}

// ---------------------------------------------------------------- controls made in code

TReportPage TAntenne::MakeReportPage(bool channels) {
    // Network pages get a 41-pixel header over a tall report; channel pages get a 25-pixel header,
    // a short report and a list of findings. LayoutReportPage resizes all of them.
    TReportPage page;
    page.Panel = MakeControl<TPanel>(this, TabControl, 0, 0, 400, 300);
    page.Panel->BevelOuter = bvNone;
    page.Panel->Caption = "";
    page.Panel->Visible = false;
    page.Header = MakeControl<TRichEdit>(this, page.Panel, 8, 8, 384, channels ? 25 : 41);
    page.Header->ReadOnly = true;
    page.Report = MakeControl<TRichEdit>(this, page.Panel, 8, channels ? 40 : 56, 384, channels ? 65 : 236);
    page.Report->ReadOnly = true;
    page.Report->ScrollBars = ssVertical;
    if (!channels) {
        // The band heading above and every row of the report stand in the same columns.
        SetNetworkReportColumns(page.Header);
        SetNetworkReportColumns(page.Report);
    }
    if (channels) {
        page.Messages = MakeControl<TListBox>(this, page.Panel, 8, 112, 384, 180);
        page.Messages->OnMouseDown = Handler(this, &TAntenne::MessageListMouseDown);
    }
    return page;
}

void TAntenne::CreateCodesPanel() {
    CodesPanel = new TPannelloCodici(this);
    CodesPanel->Parent = TabControl;
    CodesPanel->Visible = false;
}

void TAntenne::CreatePalette() {
    Palette = new TPannelloComponenti(this);
    Palette->Parent = TabControl;
    Palette->Align = alNone;
    Palette->Visible = false;
}

// Two network pages and two channel pages; only channel pages have a Messages list.
void TAntenne::CreateReportPages() {
    ReteReport = MakeReportPage(false);
    ReteRichiestiReport = MakeReportPage(false);
    CanaliReport = MakeReportPage(true);
    CanaliRichiestiReport = MakeReportPage(true);
}

void TAntenne::CreateProgressPanel() {
    ProgressPanel = MakeControl<TPanel>(this, this, 0, 0, ProgressWidth, ProgressHeight);
    ProgressPanel->Caption = "";
    ProgressPanel->Visible = false;
    MakeProgressLabel(ProgressPanel, 16, "Attendere");
    MakeProgressLabel(ProgressPanel, 40, "Elaborazione in corso");
    ProgressBar = MakeControl<TProgressBar>(this, ProgressPanel, 24, 80, 281, 17);
    ProgressCancel = MakeControl<TButton>(this, ProgressPanel, 128, 104, 75, 25);
    ProgressCancel->Caption = "Annulla";
    // Hidden until some operation shows it.
    ProgressCancel->Visible = false;
    ProgressCancel->OnClick = Handler(this, &TAntenne::ProgressCancelClick);
}

void TAntenne::SetDialogTexts() {
    // SaveDialog is cast so that both dialogs go through the same loop; each lambda captures its
    // own dialog pointer.
    for (TOpenDialog* d : {OpenDialog, static_cast<TOpenDialog*>(SaveDialog)}) {
        d->Filter = "Progetto di Ordivex Varne (*.ant)|*.ant";
        d->DefaultExt = "ant";
        // Each time in the folder of the project last opened or saved, the
        // name alone kept for the file proposed.
        d->OnShow = [d](TObject*) {
            d->InitialDir = ProjectFolder().Folder();
            d->FileName = ExtractFileName(d->FileName);
        };
    }
}

// ---------------------------------------------------------------- start-up

void TAntenne::FormShow(TObject*) {
    // TickCounter restarts from zero, so the splash lasts SplashTicks ticks from this showing.
    TickCounter = 0;
    Timer->Interval = 1000;
    Timer->Enabled = true;
    // Without an about box there is no splash, so the timer ticks never call FinishSplash.
    splash_ = AboutBox != nullptr;
    if (AboutBox) AboutBox->Show();
    // Lets the about box paint before the long StartUp runs.
    Application->ProcessMessages();
    // While this is true, FinishSplash does not start the wizard, even if a tick arrives inside a
    // start-up message box.
    startingUp_ = true;
    StartUp();
    LoadFirmData();
    MastPage->ScrollSostegno->VertScrollBar->Position = MastScrollStart;
    startingUp_ = false;
    // An activation that came while a start-up warning was open was put off.
    if (Active()) FormActivate(this);
    // The splash stays for three ticks counted from the start of the showing;
    // the third one ends it (TimerTimer), so nothing waits here.
}

// An interval below 1000 makes the timer fire once; at 1000 it keeps ticking until FinishSplash
// stops it.
void TAntenne::TimerTimer(TObject*) {
    ++TickCounter;
    if (Timer->Interval < 1000) Timer->Enabled = false;
    if (splash_ && TickCounter >= SplashTicks) FinishSplash();
}

// The library trees are filled here, after the splash, and not during StartUp.
void TAntenne::FinishSplash() {
    splash_ = false;
    if (AboutBox) AboutBox->Hide();
    Timer->Enabled = false;
    FillLibraryTrees();
    // The wizard runs only once: the pending flag is cleared before it starts.
    if (startWizardPending_ && !startingUp_) {
        startWizardPending_ = false;
        RunAutoDesignWizard(true, true);
    }
}

void TAntenne::FillLibraryTrees() {
    // The codes panel's, the price list's and the design wizard's trees.
    CodesPanel->LibrariesChanged();
    if (DatiListino) DatiListino->LibrariesChanged();
    if (Wizard) Wizard->FillComponentPickers();
}

void TAntenne::StartUp() {
    AddPage(PageRete);
    AddPage(PageTesta);
    AddPage(PageSostegno);
    AddPage(PageFulmini811);
    AddPage(PageFulmini8110);

    // Each display switch marked as cleared at start goes back to false, both in the options and
    // in the ini file, before the display options are applied.
    if (Opzioni && Ini) {
        TIniUpdate update(*Ini);
        for (const TDisplaySwitch& s : DisplaySwitches()) {
            if (!s.ClearedAtStart || !s.Flag) continue;
            Opzioni->*s.Flag = false;
            Ini->WriteBool(s.Key, false);
        }
    }
    ApplyDisplayOptions();

    // The default library beside the program; without it the list stays empty.
    const AnsiString library = ProgramDir + DefaultLibraryFile;
    if (FileExists(library)) {
        if (Librerie) {
            auto l = std::make_unique<TLibreria>();
            l->fileName = library;
            Librerie->Append(std::move(l));
        }
    } else {
        Application->MessageBox(
            "La libreria predefinita " + library + " non è stata trovata: l'elenco delle librerie è vuoto.",
            ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
    }
    // Folder libraries are registered after the default library, which comes first in the list.
    RegisterFolderLibraries();

    // The estimate's cursor waits on the first row's minutes.
    EstimatePage->PlaceCurrentCell(4, 1);

    // The form is laid out before the project is made, so the pages have their bounds when
    // ShowProject fills them.
    files_.LoadRecentFiles();
    LayoutForm();
    Realign();

    project_ = std::make_unique<TProgetto>(this);
    // Every page and dialog reads the project through the global CurrentProject, while the form
    // keeps ownership in project_.
    CurrentProject = project_.get();
    files_.ResetProject(*project_, true);
    EstimatePage->SetProject(CurrentProject);
    // The designer's settings are the engine's: it is made before a project
    // is read, so that the project's designer data go into them.
    CreateDesigner();

    TabelleFulmini811().Reset();

    // -1 means that no file was named; AfterLoad runs only when LoadProject returns 0. ShowProject
    // runs in every case, so a failed load still shows the project as it is.
    int loaded = -1;
    if (!CommandLineFile.empty()) loaded = LoadProject(CommandLineFile, *project_);
    ShowProject(project_.get());
    if (!CommandLineFile.empty() && loaded == 0) AfterLoad();
}

// Returns 1 when firm data were loaded and shown, 0 when there is no ini file, no firm dialog, or
// an empty first firm line.
int TAntenne::LoadFirmData() {
    HeaderText = " ";
    if (!Ini || !DatiIntestazione || Ini->String("IDitta1").empty()) {
        // No firm: the panel is blanked too, so that a line shown before
        // (a firm typed and then cancelled) does not stay.
        StatusBar->Panels->Items[1]->Text = HeaderText;
        return 0;
    }
    DatiIntestazione->LoadStoredValues();
    HeaderText = DatiIntestazione->BuildHeaderText();
    StatusBar->Panels->Items[1]->Text = HeaderText;
    return 1;
}

// ---------------------------------------------------------------- the project shown

void TAntenne::ShowProject(TProgetto* project) {
    // LeftCol centres the drawing: with 100 columns and 30 visible it starts at 50 - 15 = 35, and
    // never below 0.
    if (!project) return;
    CurrentProject = project;
    DrawWindow->SetGrid(project->NetworkGrid);
    RebuildPages();
    Caption = AnsiString(ApplicationTitle) + " - [" + project->Name + "]";
    DrawWindow->TopRow = 0;
    DrawWindow->LeftCol = std::max(0, project->NetworkGrid->Columns / 2 - DrawWindow->VisibleColCount() / 2);
    EstimatePage->SetProject(project);
    MastPage->SetProject(project);
    Lightning811Page->SetProject(project);
    Lightning8110Page->SetProject(project);
}

// Puts the window back into the drawing step: two drawing pages, with the calculation pages and
// the estimate page removed, selection at the top of the middle column, and range selection only
// under the arrow tool.
void TAntenne::RebuildPages() {
    TGridData* grid = CurrentProject->NetworkGrid;
    const int middle = grid->Columns / 2;
    DrawWindow->Selection = TGridRect{middle, 0, middle, 0};
    TGridOptions options = DrawWindow->Options;
    if (Palette->CurrentTool() == ToolArrow)
        options << goRangeSelect;
    else
        options >> goRangeSelect;
    DrawWindow->Options = options;
    NextButton->Caption = NextCaption;
    Palette->Visible = Opzioni && Opzioni->showToolbar;
    CodesPanel->Visible = Opzioni && Opzioni->showCodesPanel;
    LayoutPanels();
    AddPage(PageRete);
    AddPage(PageTesta);
    for (const char* page : {PageCalcoliReteRichiesti, PageCalcoliRete, PageCalcoliCanali,
                             PageCalcoliCanaliRichiesti, PagePreventivo})
        RemovePage(page);
    SelectPage(PageRete);
    // For example, 101 columns with 30 visible gives (101 - 1 - 30) / 2 = 35.
    DrawWindow->LeftCol = std::max(0, (grid->Columns - 1 - DrawWindow->VisibleColCount()) / 2);
    DrawWindow->TopRow = 0;
    // Updating is raised while the notes are emptied and lowered right after.
    Updating = true;
    EstimatePage->ClearNotes();
    Updating = false;
    // A project begun anew: the estimate's cursor on the first row's quantity.
    EstimatePage->PlaceCurrentCell(6, 1);
}

void TAntenne::AfterLoad() {
    TProgetto& project = *CurrentProject;
    // A grid that fails analysis leaves the project in its current step; only the pending circuit
    // error, if any, is shown.
    if (!project.AnalyseGrids()) {
        if (GestoreErrori && GestoreErrori->PendingError()) {
            const TErroreCircuito& e = *GestoreErrori->PendingError();
            ShowCircuitError(e.Column, e.Row, e.Side, GridOf(e.Grid), e.Kind);
        }
        return;
    }
    // A current estimate was built from the drawing read with it, chained
    // now: what the drawing gives tells the figures typed over the estimate
    // from the built ones.
    if (!project.EstimateOutOfDate) project.Estimate->NoteDrawnFigures();
    // Both drawing pages stay, as in the drawing step: a grid emptied keeps
    // its head-end terminal, and its page is where it is drawn again.
    NextButton->Caption = BackCaption;
    // Step 2 whatever the step was: a second call must not leave the steps
    // the commands ask for.
    project.Step = 2;
    // The selection collapses to its top-left cell.
    const TGridRect sel = DrawWindow->Selection;
    DrawWindow->Selection = TGridRect{sel.Left, sel.Top, sel.Left, sel.Top};
    Palette->Visible = false;
    CodesPanel->Visible = false;
    TGridOptions options = DrawWindow->Options;
    options << goRangeSelect;
    DrawWindow->Options = options;
    // With Step now 2, LayoutPanels leaves no room for the palette and codes panel, which are
    // hidden above.
    LayoutPanels();
    DrawWindow->Invalidate();
    UpdateCalculationPages();
    UpdateEstimatePage();
    WriteBandHeaderOnly(ReteReport.Header);
    WriteBandHeaderOnly(ReteRichiestiReport.Header);
}

// The side argument is not used. The page is switched when the faulty grid is not the one shown;
// the cell is marked and scrolled into view only when that grid is now shown and the cell lies
// inside it.
void TAntenne::ShowCircuitError(int32_t column, int32_t row, int32_t, TGridData* grid, int32_t kind) {
    if (!grid) return;
    if (DrawWindow->Grid() != grid) SelectPage(grid->Kind == GridNetwork ? PageRete : PageTesta);
    if (DrawWindow->Grid() == grid && grid->Inside(column, row)) {
        grid->SetErrorMark(column, row, 1);
        const int visibleColumns = DrawWindow->VisibleColCount();
        const int visibleRows = DrawWindow->VisibleRowCount();
        // Centres the column, clamped to the grid: column 80 with 30 visible of 100 gives 65;
        // column 95 gives min(80, 70) = 70.
        if (column < DrawWindow->LeftCol || column >= DrawWindow->LeftCol + visibleColumns)
            DrawWindow->LeftCol = std::max(
                0, std::min(std::max(0, column - visibleColumns / 2), grid->Columns - visibleColumns));
        if (row < DrawWindow->TopRow || row >= DrawWindow->TopRow + visibleRows)
            DrawWindow->TopRow =
                std::max(0, std::min(std::max(0, row - visibleRows / 2), grid->Rows - visibleRows));
        DrawWindow->RepaintCell(column, row);
    }
    // The message is shown even when the cell could not be marked; an empty message shows nothing.
    const AnsiString message = CircuitErrorMessage(kind);
    if (!message.empty()) Application->MessageBox(message, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

void TAntenne::ClearSignSelection() {
    DrawWindow->ClearSignSelection();
    // The project's grids are about to be replaced (a load frees the old
    // ones): the window lets go of the grid it shows until ShowProject.
    if (TGridData* grid = DrawWindow->Grid()) DrawWindow->DetachGrid(grid);
}

void TAntenne::ShowItem(int index, const AnsiString& caption) {
    TMenuItem* items[] = {FileName1, FileName2, FileName3, FileName4};
    // Indexes outside the four recent-file menu items are ignored.
    if (index < 0 || index >= RecentFileCount) return;
    items[index]->Caption = caption;
    items[index]->Visible = true;
}

void TAntenne::ShowSeparator() { FileNameLine->Visible = true; }

// ---------------------------------------------------------------- closing

void TAntenne::FormCloseQuery(TObject*, bool& CanClose) {
    // QuerySaveChanges is asked only for a modified project, and only its Cancel answer keeps the
    // window open.
    CanClose = !(CurrentProject && CurrentProject->Modified && QuerySaveChanges() == IDCANCEL);
}

// ---------------------------------------------------------------- layout

void TAntenne::FormResize(TObject*) {
    // The drawing window's updates are held back while everything is resized, then released once.
    DrawWindow->BeginUpdate();
    LayoutForm();
    DrawWindow->EndUpdate();
}

void TAntenne::LayoutForm() {
    const int width = ClientWidth;
    const int height = ClientHeight;
    const int barHeight = StatusBar->Height;
    const int barTop = height - barHeight;
    StatusBar->SetBounds(0, barTop, width, barHeight);
    StatusBar->Panels->Items[0]->Width = 80;
    StatusBar->Panels->Items[2]->Width = 40;
    // What the other panels and the button leave: with a width of 1024 and a 100-pixel button this
    // is 800.
    StatusBar->Panels->Items[1]->Width = std::max(0, width - NextButton->Width - 124);
    NextButton->SetBounds(width - NextButton->Width, barTop + 2, NextButton->Width, barHeight);
    // The tab control reaches 2 pixels below the top of the status bar, level with the button's
    // top.
    TabControl->SetBounds(0, 0, width, barTop + 2);
    DrawWindow->SetBounds(DrawWindow->Left, 8, std::max(0, width - 8), TabControl->Height);
    // Sets the drawing window's final bounds inside the display rectangle.
    LayoutPanels();

    const TRect display = TabControl->DisplayRect();
    LayoutReportPage(ReteReport, false);
    LayoutReportPage(ReteRichiestiReport, false);
    LayoutReportPage(CanaliReport, true);
    LayoutReportPage(CanaliRichiestiReport, true);
    // These pages keep their own size; only their top-left corner follows the display rectangle.
    for (TControl* page :
         std::initializer_list<TControl*>{EstimatePage, MastPage, Lightning811Page, Lightning8110Page})
        page->SetBounds(display.Left, display.Top, page->Width, page->Height);
    ProgressPanel->SetBounds((width - ProgressWidth) / 2, (height - ProgressHeight) / 2, ProgressWidth,
                             ProgressHeight);
}

void TAntenne::LayoutReportPage(const TReportPage& page, bool channels) {
    const TRect display = TabControl->DisplayRect();
    page.Panel->SetBoundsRect(display);
    // Leaves an 8-pixel margin on each side.
    const int w = std::max(0, display.Width() - 16);
    const int h = display.Height();
    if (!channels) {
        page.Header->SetBounds(8, 8, w, 41);
        // The report fills the height below 56 and leaves an 8-pixel margin at the bottom.
        page.Report->SetBounds(8, 56, w, std::max(0, h - 64));
        return;
    }
    page.Header->SetBounds(8, 8, w, 25);
    // The channel table of "Calcoli canali" holds every outlet's channels:
    // it shares the room below it with the list of the findings.
    const int rest = std::max(0, h - 120);
    // The comparison is by address, so only the CanaliReport member gives its report half of the
    // spare height. With h = 520, rest is 400: its report is 265 high and its list, at 312, is 200
    // high. CanaliRichiestiReport keeps a 65-pixel report and a 400-pixel list.
    const int more = &page == &CanaliReport ? rest / 2 : 0;
    page.Report->SetBounds(8, 40, w, 65 + more);
    page.Messages->SetBounds(8, 112 + more, w, rest - more);
}

void TAntenne::LayoutPanels() {
    const TRect display = TabControl->DisplayRect();
    // Palette and codes panel take room only in step 1 or when there is no project.
    const bool drawing = !CurrentProject || CurrentProject->Step == 1;
    int top = display.Top;
    int left = display.Left;
    int paletteRoom = 0;
    int codesRoom = 0;
    if (Opzioni && Opzioni->showToolbar && drawing) {
        paletteRoom = Palette->Height + 8;
        top += paletteRoom;
    }
    if (Opzioni && Opzioni->showCodesPanel && drawing) {
        codesRoom = CodesPanel->Width;
        left += codesRoom;
    }
    const int square = std::max(1, DrawWindow->DefaultColWidth + DrawWindow->GridLineWidth);
    const int frameX = DrawWindow->Width - DrawWindow->ClientWidth;
    const int frameY = DrawWindow->Height - DrawWindow->ClientHeight;
    int clientWidth = std::max(0, display.Width() - codesRoom - frameX);
    int clientHeight = std::max(0, display.Height() - paletteRoom - frameY);
    // The client area is cut to whole squares. With a 1000-pixel display, a 100-pixel codes panel,
    // a 4-pixel frame and 20-pixel squares, 896 becomes 880.
    clientWidth -= clientWidth % square;
    clientHeight -= clientHeight % square;
    const int windowWidth = clientWidth + frameX;
    const int windowHeight = clientHeight + frameY;
    // The window is centred in the room left: in that example left moves by (1000 - 100 - 884) / 2
    // = 8.
    top += (display.Height() - paletteRoom - windowHeight) / 2;
    left += (display.Width() - codesRoom - windowWidth) / 2;
    DrawWindow->SetBounds(left, top, windowWidth, windowHeight);
    // The codes panel runs level with the drawing window; the palette spans the full width at the
    // top.
    CodesPanel->SetBounds(display.Left, top, CodesPanel->Width, windowHeight);
    Palette->SetBounds(display.Left, display.Top, display.Width(), Palette->Height);
}
