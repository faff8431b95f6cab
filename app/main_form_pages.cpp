// The main window's pages: tabs in a fixed order, the page each shows, and
// the calculations a page runs when its grid says the result is out of date.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/estimate_page.h"
#include "app/lightning_pages.h"
#include "app/main_form.h"
#include "app/mast_page.h"
#include "core/globals.h"
#include "core/options.h"
#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "platform/menus.h"
#include "view/draw_window.h"

namespace {

// The order the tabs are kept in. PageOrder returns a caption's index here, so PageRete ranks 0
// and PageFulmini8110 ranks 9. HideAllPages walks the same list to reach every page panel.
constexpr const char* PageCaptions[] = {PageRete,          PageTesta,
                                        PageCalcoliRete,   PageCalcoliReteRichiesti,
                                        PageCalcoliCanali, PageCalcoliCanaliRichiesti,
                                        PagePreventivo,    PageSostegno,
                                        PageFulmini811,    PageFulmini8110};

// These four pages are the calculation reports. Their tabs are mirrored in ReportPages(), and
// RefreshShownPage shows them again so that stale results get recalculated.
bool IsReportPage(const AnsiString& caption) {
    return caption == PageCalcoliRete || caption == PageCalcoliReteRichiesti ||
           caption == PageCalcoliCanali || caption == PageCalcoliCanaliRichiesti;
}

}  // namespace

// This is a linear search. A caption that is not in the list gets rank 0, the same as PageRete, so
// AddPage would place it among the first tabs.
int TAntenne::PageOrder(const AnsiString& caption) {
    for (int i = 0; i < static_cast<int>(std::size(PageCaptions)); ++i)
        if (caption == PageCaptions[i]) return i;
    return 0;
}

// Inserts the tab at its rank, so the tab row keeps the order of PageCaptions whatever order the
// pages are added in. For example, with tabs [Rete, Testa, CalcoliCanali], adding CalcoliRete
// (rank 2) stops at index 2, because CalcoliCanali ranks 4, and inserts there.
void TAntenne::AddPage(const AnsiString& caption) {
    TStringList* tabs = TabControl->Tabs;
    const int order = PageOrder(caption);
    int i = 0;
    while (i < tabs->Count() && PageOrder(tabs->Strings(i)) < order) ++i;
    // The tabs are kept in rank order, so a caption that is already present sits at i. Adding it
    // twice does nothing.
    if (i < tabs->Count() && tabs->Strings(i) == caption) return;
    // Saved before the insert. With no tab selected (-1), the test below never shifts it.
    const int selected = TabControl->TabIndex;
    tabs->Insert(i, caption);
    // The selected page stays selected when a tab goes in before it.
    if (selected >= i) TabControl->TabIndex = selected + 1;
    // Only the report pages are registered with ReportPages(). RemovePage unregisters them the
    // same way.
    if (IsReportPage(caption)) ReportPages().AddPage(caption);
}

// A caption with no tab is ignored. When the selected tab goes, the first remaining tab (or none,
// -1) is selected and shown. When an earlier tab goes, the index moves down one so the same page
// stays selected.
void TAntenne::RemovePage(const AnsiString& caption) {
    TStringList* tabs = TabControl->Tabs;
    const int index = tabs->IndexOf(caption);
    if (index < 0) return;
    const int selected = TabControl->TabIndex;
    tabs->Delete(index);
    if (IsReportPage(caption)) ReportPages().RemovePage(caption);
    if (index == selected) {
        // With no tab left, SelectedPage returns an empty caption. ShowSelectedPage then maps that
        // caption to DrawWindow and shows no page panel.
        TabControl->TabIndex = tabs->Count() > 0 ? 0 : -1;
        ShowSelectedPage();
    } else if (index < selected) {
        TabControl->TabIndex = selected - 1;
    }
}

// Shows the page even when it is already selected, so any out-of-date calculations for it run
// again. An unknown caption is ignored.
void TAntenne::SelectPage(const AnsiString& caption) {
    const int index = TabControl->Tabs->IndexOf(caption);
    if (index < 0) return;
    TabControl->TabIndex = index;
    ShowSelectedPage();
}

bool TAntenne::FindPage(const AnsiString& caption) const { return TabControl->Tabs->IndexOf(caption) >= 0; }

// Returns an empty caption when no tab is selected or the index is past the last tab.
AnsiString TAntenne::SelectedPage() const {
    const int index = TabControl->TabIndex;
    return index >= 0 && index < TabControl->Tabs->Count() ? TabControl->Tabs->Strings(index) : AnsiString();
}

bool TAntenne::IsPageSelected(const AnsiString& caption) const { return SelectedPage() == caption; }

// Maps a caption to the control that shows it. PageRete, PageTesta and any other caption all map
// to DrawWindow.
TControl* TAntenne::PagePanel(const AnsiString& caption) const {
    if (caption == PageCalcoliRete) return ReteReport.Panel;
    if (caption == PageCalcoliReteRichiesti) return ReteRichiestiReport.Panel;
    if (caption == PageCalcoliCanali) return CanaliReport.Panel;
    if (caption == PageCalcoliCanaliRichiesti) return CanaliRichiestiReport.Panel;
    if (caption == PagePreventivo) return EstimatePage;
    if (caption == PageSostegno) return MastPage;
    if (caption == PageFulmini811) return Lightning811Page;
    if (caption == PageFulmini8110) return Lightning8110Page;
    return DrawWindow;
}

// DrawWindow is hidden at the top, so the loop skips it. NextButton is switched back on here, and
// ShowSelectedPage turns it off again for the mast and lightning pages.
void TAntenne::HideAllPages() {
    DrawWindow->Visible = false;
    Palette->Visible = false;
    CodesPanel->Visible = false;
    for (const char* caption : PageCaptions)
        if (TControl* panel = PagePanel(caption); panel != DrawWindow) panel->Visible = false;
    StatusBar->Panels->Items[0]->Text = "";
    NextButton->Enabled = true;
}

namespace {

// What a calculation asks of the main window: its menus, page tabs, step
// button and drawing kept off while pending messages run (one of them could
// free or replace the project the calculation walks), and its progress panel.
class TMainCalculationWindow final : public TCalculationWindow {
public:
    // Holds a reference to the form, so it must not outlive it. The form keeps it in
    // calculationWindow_.
    explicit TMainCalculationWindow(TAntenne& form) : form_(form) {}
    // The lock nests: only the outermost call saves and disables the commands, and inner calls
    // just count. Each command's earlier Enabled state is saved, so unlocking restores items that
    // were already off as off.
    void LockCommands() override {
        if (depth_++ > 0) return;
        std::vector<TComponent*> commands;
        // Takes only the top-level menu items. Their submenus become unreachable once these are
        // off.
        for (int i = 0; i < form_.MainMenu->Items->Count(); ++i) commands.push_back(form_.MainMenu->Items->Items[i]);
        commands.push_back(form_.TabControl);
        commands.push_back(form_.NextButton);
        commands.push_back(form_.DrawWindow);
        for (TComponent* c : commands) {
            // Menu items are not controls, so they are matched first. Anything that is neither a
            // menu item nor a control is skipped.
            if (auto* item = dynamic_cast<TMenuItem*>(c)) {
                saved_.emplace_back(c, item->Enabled.Get());
                item->Enabled = false;
            } else if (auto* control = dynamic_cast<TControl*>(c)) {
                saved_.emplace_back(c, control->Enabled.Get());
                control->Enabled = false;
            }
        }
    }
    // An unlock with no lock held is ignored. Inner unlocks only decrement the count. The states
    // are restored in reverse order of saving.
    void UnlockCommands() override {
        if (depth_ == 0 || --depth_ > 0) return;
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (auto* item = dynamic_cast<TMenuItem*>(it->first))
                item->Enabled = it->second;
            else if (auto* control = dynamic_cast<TControl*>(it->first))
                control->Enabled = it->second;
        }
        // Cleared so that the next outermost lock starts a fresh record.
        saved_.clear();
    }
    void ShowProgress() override {
        form_.ProgressBar->Min = 0;
        form_.ProgressBar->Max = 100;
        form_.ProgressBar->Position = 0;
        form_.ProgressPanel->Visible = true;
    }
    // The bar runs from 0 to 100, as ShowProgress sets it, so percent is expected in that range.
    void SetProgress(int percent) override { form_.ProgressBar->Position = percent; }
    void HideProgress() override { form_.ProgressPanel->Visible = false; }

private:
    TAntenne& form_;
    // Nesting depth of LockCommands calls not yet matched by UnlockCommands.
    int depth_ = 0;
    // Each locked command paired with its Enabled state from before the lock.
    std::vector<std::pair<TComponent*, bool>> saved_;
};

}  // namespace

// The window is made once and reused by every run. Each run carries the project current at the
// time and a pointer to CancelFlag, which ProgressCancelClick sets.
TCalculationRun TAntenne::CalculationRun() {
    if (!calculationWindow_) calculationWindow_ = std::make_unique<TMainCalculationWindow>(*this);
    TCalculationRun run;
    run.Project = CurrentProject;
    run.Window = calculationWindow_.get();
    run.Cancel = &CancelFlag;
    return run;
}

// Called on every tab change. The drawing pages swap the grid shown in DrawWindow. Every other
// page may first run its calculations when its grid flags say the results are out of date, then
// shows its own panel.
void TAntenne::ShowSelectedPage() {
    const AnsiString caption = SelectedPage();
    DrawWindow->HideEditor();
    DrawWindow->ClearSignSelection();
    Modify1->Visible = false;
    TProgetto* project = CurrentProject;

    // Switching between PageRete and PageTesta only swaps the grid and the palette mode. The panel
    // layout is rebuilt only when the drawing is not already on screen.
    if (caption == PageRete || caption == PageTesta) {
        // The edit menu carries the drawing's commands too.
        Modify1->Visible = true;
        if (project) DrawWindow->SetGrid(caption == PageRete ? project->NetworkGrid : project->HeadEndGrid);
        Palette->ShowMode(caption == PageRete ? 1 : 0);
        if (!DrawWindow->Visible) {
            HideAllPages();
            // The palette and codes panel show only in step 1, or with no project, and only when
            // the options ask for them.
            const bool drawing = !project || project->Step == 1;
            Palette->Visible = drawing && Opzioni && Opzioni->showToolbar;
            CodesPanel->Visible = drawing && Opzioni && Opzioni->showCodesPanel;
            LayoutPanels();
            DrawWindow->Visible = true;
        }
        FocusShownPage();
        return;
    }
    // With no project, only the drawing pages show anything. Other captions return before the page
    // currently shown is hidden.
    if (!project) return;
    TGridData* network = project->NetworkGrid;
    TGridData* headEnd = project->HeadEndGrid;
    if (caption == PageCalcoliRete) {
        // Calculations run only while the grid flags the results as out of date. Otherwise the
        // report from the last run is shown as it is.
        if (network->NetworkOutOfDate) {
            TCalculationRun run = CalculationRun();
            RunNetworkCalculations(run, ReteReport.Report);
        }
    } else if (caption == PageCalcoliReteRichiesti) {
        if (network->RequiredOutOfDate) {
            ReportRequiredLevels(*project, ReteRichiestiReport.Report);
            // Only this branch clears its flag in this file. The other branches leave their flags
            // to the runs they call.
            network->RequiredOutOfDate = false;
        }
    } else if (caption == PageCalcoliCanali) {
        // The channel results depend on both grids, so a change in either one recalculates them.
        if (network->ChannelsOutOfDate || headEnd->ChannelsOutOfDate) {
            TCalculationRun run = CalculationRun();
            RunChannelCalculations(run, CanaliReport.Header, CanaliReport.Report, CanaliReport.Messages);
        }
    } else if (caption == PageCalcoliCanaliRichiesti) {
        if (network->RequiredChannelsOutOfDate || headEnd->RequiredChannelsOutOfDate) {
            TCalculationRun run = CalculationRun();
            RunRequiredChannelCalculations(run, CanaliRichiestiReport.Report, CanaliRichiestiReport.Messages);
        }
    } else if (caption == PagePreventivo) {
        Modify1->Visible = true;
        EstimatePage->BuildEstimate();
    }
    // Hiding everything here, after any calculation, keeps the old page on screen while the run
    // reports its progress.
    HideAllPages();
    if (TControl* panel = PagePanel(caption); panel != DrawWindow) panel->Visible = true;
    // NextButton was re-enabled by HideAllPages. These three pages turn it off again.
    if (caption == PageSostegno || caption == PageFulmini811 || caption == PageFulmini8110)
        NextButton->Enabled = false;
    FocusShownPage();
}

void TAntenne::FocusShownPage() {
    // The keyboard goes to the page shown, never to the step button, whose
    // Space or Invio would open the wizard.
    auto* page = dynamic_cast<TWinControl*>(PagePanel(SelectedPage()));
    // Nothing gets focus when the page is not a windowed control, or is hidden or cannot take
    // focus.
    if (!page || !page->Visible || !page->CanFocus()) return;
    // If the page itself is not a tab stop, the first control inside it that is a tab stop gets
    // the focus.
    TWinControl* target = page->TabStop ? page : page->FindNextControl(nullptr, true, true);
    if (target && target->CanFocus()) FocusControl(target);
}

void TAntenne::TabControlChange(TObject*) { ShowSelectedPage(); }

// Re-showing a report page runs any calculations its flags mark as stale. The estimate page is
// rebuilt only when the caller asks for it.
void TAntenne::RefreshShownPage(bool estimate) {
    const AnsiString shown = SelectedPage();
    if (IsReportPage(shown) || (estimate && shown == PagePreventivo)) ShowSelectedPage();
}

// Does nothing in step 1 or without a project. For example, when the head end is drawn and
// described but the network is empty, networkDrawn is false, so the network pages are removed and
// the channel pages added. When the network is drawn but one of its cells is undescribed, both
// sets of pages go.
void TAntenne::UpdateCalculationPages() {
    TProgetto* project = CurrentProject;
    if (!project || project->Step == 1) return;
    // A grid is calculated when it holds a component besides its head-end
    // terminal and every one is described; the channels come through the
    // network too, once it is drawn.
    const TGridData& networkGrid = *project->NetworkGrid;
    const TGridData& headEndGrid = *project->HeadEndGrid;
    const bool networkDrawn = networkGrid.HasComponents();
    const bool networkDescribed = networkGrid.AllCellsDescribed(false);
    const bool network = networkDrawn && networkDescribed;
    const bool channels = headEndGrid.HasComponents() && headEndGrid.AllCellsDescribed(false) &&
                          (!networkDrawn || networkDescribed);
    // The pages are added in this order, but AddPage places each one by rank anyway.
    if (network) AddPage(PageCalcoliRete);
    if (channels) AddPage(PageCalcoliCanali);
    if (network) AddPage(PageCalcoliReteRichiesti);
    if (channels) AddPage(PageCalcoliCanaliRichiesti);
    // Pages whose grids are no longer described (their data deleted) go,
    // as they never come for a component added without its data.
    if (!network)
        for (const char* page : {PageCalcoliRete, PageCalcoliReteRichiesti}) RemovePage(page);
    if (!channels)
        for (const char* page : {PageCalcoliCanali, PageCalcoliCanaliRichiesti}) RemovePage(page);
    // The calculation menu comes with its commands.
    UpdatePrintItems();
    // Refreshed with the pages, since the report pages may have just changed.
    ReportSeparatorText = ReportSeparator();
}

// The estimate page stays only while both grids pass AllCellsDescribed(true). Otherwise it is
// removed, and RemovePage selects the first tab if the estimate was showing.
void TAntenne::UpdateEstimatePage() {
    TProgetto* project = CurrentProject;
    if (!project || project->Step == 1) return;
    if (project->NetworkGrid->AllCellsDescribed(true) && project->HeadEndGrid->AllCellsDescribed(true))
        AddPage(PagePreventivo);
    else
        RemovePage(PagePreventivo);
    UpdatePrintItems();
}

// Only sets the flag. The running calculation reads it through the pointer that CalculationRun put
// in its run.
void TAntenne::ProgressCancelClick(TObject*) { CancelFlag = true; }
