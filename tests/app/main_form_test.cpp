// The program started headless: the first-run settings, the main window
// with its pages, the splash, the installer's line, the command-line
// project, page navigation, the step toggle and closing.
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/about_box.h"
#include "app/estimate_page.h"
#include "app/mast_page.h"
#include "app/program.h"
#include "autodesign/wizard.h"
#include "cells/outlets.h"
#include "cells/taps.h"
#include "cells/terminations.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/libraries.h"
#include "core/options.h"
#include "cells/component_data.h"
#include "dialogs/customer_data.h"
#include "dialogs/installer_data.h"
#include "document/copy_data.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/project_files.h"
#include "document/report_pages.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/utf8.h"
#include "printing/documents.h"
#include "support/program_fixture.h"
#include "view/draw_window.h"

namespace {

// Collects the tab captions in their on-screen order, so a whole page list can be compared at
// once.
std::vector<AnsiString> Tabs(const TAntenne& form) {
    std::vector<AnsiString> tabs;
    for (int i = 0; i < form.TabControl->Tabs->Count(); ++i)
        tabs.push_back(form.TabControl->Tabs->Strings(i));
    return tabs;
}

using Captions = std::vector<AnsiString>;

// ---------------------------------------------------------------- first run and settings

TEST(ProgramStart, AnEmptySettingsFileGetsTheStateOfAFirstRun) {
    // Starts with an empty settings file: the start writes the first-run values to the store, and
    // Opzioni holds the euro-to-lire factor.
    ScopedProgram program;
    program.Start();
    EXPECT_EQ(program.Stored("Done"), "1");
    EXPECT_EQ(program.Stored("SigMin3"), "65");
    EXPECT_EQ(program.Stored("ValutaP"), "1");
    EXPECT_EQ(program.Stored("CostoM"), "0");
    EXPECT_EQ(Opzioni->currencyFactors[CurrencyEuro][CurrencyLire], 1936.27f);
    // The panels and the bar that the first run turns on stay stored on after the start.
    for (const char* on :
         {"HBAttenuazioni", "HBSegnaliLimite", "HBCanaliGenerati", "HBCanaliDistribuiti", "BarraComponenti"})
        EXPECT_EQ(program.Stored(on), "1") << on;
    // The start turns these off again, whatever the first run wrote.
    for (const char* off :
         {"HBInformazioni", "CaviND", "ComponentiND", "ComponentiCND", "PannelloCodici", "BarraStrumenti"})
        EXPECT_EQ(program.Stored(off), "0") << off;
}

TEST(ProgramStart, ALaterStartKeepsTheStoredOptions) {
    // With Done stored, the first-run defaults are not written: the stored minimum signal is kept
    // and read into the limits table, while the codes panel, stored on, is turned off by the start
    // and saved off.
    ScopedProgram program;
    program.Store("Done", "1");
    program.Store("SigMin3", "60");
    program.Store("PannelloCodici", "1");
    program.Start();
    EXPECT_EQ(program.Stored("SigMin3"), "60");
    EXPECT_EQ(Opzioni->limits[3][LimitSigMin], 60.0f);
    EXPECT_EQ(program.Stored("PannelloCodici"), "0");
    EXPECT_FALSE(Opzioni->showCodesPanel);
    EXPECT_EQ(program.Stored("BarraComponenti"), "");
}

// Each case starts a fresh program with only DGWidth stored: 15 and 21 are kept, while 0, 7, 100
// and text all fall back to 42, so a stored value must be one of the accepted sizes, not just any
// positive number.
TEST(ProgramStart, TheSquareSizeIsAZoomStep) {
    const struct {
        const char* stored;
        int size;
    } cases[] = {{"0", 42}, {"7", 42}, {"100", 42}, {"abc", 42}, {"15", 15}, {"21", 21}};
    for (const auto& c : cases) {
        ScopedProgram program;
        program.Store("Done", "1");
        program.Store("DGWidth", c.stored);
        TAntenne& form = program.Start();
        // Columns and rows take the same size, so the squares stay square.
        EXPECT_EQ(form.DrawWindow->DefaultColWidth.Get(), c.size) << c.stored;
        EXPECT_EQ(form.DrawWindow->DefaultRowHeight.Get(), c.size) << c.stored;
    }
}

// ---------------------------------------------------------------- the main window at start

TEST(ProgramStart, TheMainWindowShowsTheUntitledNetworkGrid) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // The untitled project gets its caption and the five drawing-step pages, and the network grid
    // is shown.
    EXPECT_EQ(form.Caption.Get(), "Ordivex Varne - [senza nome]");
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Testa", "Sostegno", "Fulmini 81.1", "Fulmini 81.10-2"}));
    EXPECT_TRUE(form.IsPageSelected("Rete"));
    EXPECT_TRUE(form.DrawWindow->Visible);
    ASSERT_EQ(form.DrawWindow->Grid(), form.CurrentProject->NetworkGrid);
    // The network grid starts centred across its columns: with, say, 100 columns and 20 visible,
    // LeftCol is 50 - 10 = 40.
    EXPECT_EQ(form.DrawWindow->LeftCol.Get(),
              form.CurrentProject->NetworkGrid->Columns / 2 - form.DrawWindow->VisibleColCount() / 2);
    EXPECT_EQ(form.DrawWindow->TopRow.Get(), 0);
    EXPECT_NE(form.CurrentProject->NetworkGrid->Anchor, nullptr);
    EXPECT_EQ(form.NextButton->Caption.Get(), "Avanti >>");
    // No firm stored: the installer panel holds one blank.
    EXPECT_EQ(form.StatusBar->Panels->Items[1]->Text.Get(), " ");
    EXPECT_EQ(form.HeaderText, " ");
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
    EXPECT_EQ(Application->Title, "Ordivex Varne");
    // The forms the window works with are bound to it.
    EXPECT_TRUE(static_cast<bool>(form.EstimatePage->ShowPriceList));
    EXPECT_EQ(form.MastPage->DatiAutSost, DatiAutSost);
    // The copy-data form is made with the others, after the customer-data form.
    ASSERT_NE(FCopiaDati, nullptr);
    // Finds where both forms stand among the application's components; the copy-data form must
    // come right after the customer-data form, and if the customer form were absent, customer
    // would stay -1 and the check would want the copy form at index 0.
    int customer = -1, copyData = -1;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        if (Application->Components(i) == DatiCommittente) customer = i;
        if (Application->Components(i) == FCopiaDati) copyData = i;
    }
    EXPECT_EQ(copyData, customer + 1);
    // The estimate's cursor stands on its first row's quantity (the untitled
    // project shown at the end of the start places it), which an empty
    // estimate makes the trailing row: placed there, it asked for no price list.
    EXPECT_EQ(form.EstimatePage->GridPreventivo->Col, 6);
    EXPECT_EQ(form.EstimatePage->GridPreventivo->Row, 1);
    EXPECT_TRUE(Application->Script().ModalForms.empty());
}

TEST(ProgramStart, TheLayoutPutsTheButtonOverTheStatusBar) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // The status bar sits at the bottom across the full width, with the next button flush right
    // and two pixels below the bar's top.
    const int width = form.ClientWidth;
    EXPECT_EQ(form.StatusBar->Top + form.StatusBar->Height, form.ClientHeight.Get());
    EXPECT_EQ(form.StatusBar->Width.Get(), width);
    EXPECT_EQ(form.NextButton->Left + form.NextButton->Width, width);
    EXPECT_EQ(form.NextButton->Top.Get(), form.StatusBar->Top + 2);
    // The outer panels have fixed widths of 80 and 40, and the middle one takes what is left
    // beside the button: a client width of 800 with a 100-wide button leaves 800 - 100 - 124 =
    // 576.
    EXPECT_EQ(form.StatusBar->Panels->Items[0]->Width.Get(), 80);
    EXPECT_EQ(form.StatusBar->Panels->Items[2]->Width.Get(), 40);
    EXPECT_EQ(form.StatusBar->Panels->Items[1]->Width.Get(), width - form.NextButton->Width - 124);
    // The tab control ends where the button starts, two pixels below the status bar's top.
    EXPECT_EQ(form.TabControl->Height.Get(), form.StatusBar->Top + 2);
    // Whole squares, inside the tab control's page area.
    const int square = form.DrawWindow->DefaultColWidth;
    // The client area holds whole squares only, with no column or row partly shown.
    EXPECT_EQ(form.DrawWindow->ClientWidth % square, 0);
    EXPECT_EQ(form.DrawWindow->ClientHeight % square, 0);
    const TRect display = form.TabControl->DisplayRect();
    EXPECT_GE(form.DrawWindow->Left.Get(), display.Left);
    EXPECT_LE(form.DrawWindow->Left + form.DrawWindow->Width, display.Right);
    EXPECT_GT(form.DrawWindow->ClientWidth.Get(), 0);
}

TEST(ProgramStart, TheInstallerLineGoesToTheStatusBar) {
    ScopedProgram program;
    // Stores each installer field before the start; the chamber number goes only to the header
    // form, not into the line.
    for (auto [name, value] : {std::pair{"IDitta1", "F"},
                               {"IVia1", "A"},
                               {"ICitta1", "T"},
                               {"ITel1", "1"},
                               {"IFax1", "2"},
                               {"INCCIAA1", "99"}})
        program.Store(name, value);
    TAntenne& form = program.Start();
    // Firm, street and town are joined by " - ", and phone and fax follow with their labels.
    EXPECT_EQ(form.StatusBar->Panels->Items[1]->Text.Get(), "F - A - T - Tel. 1 Fax 2");
    EXPECT_EQ(DatiIntestazione->ENCCIAA->Text.Get(), "99");
}

// A firm alone keeps the separators of the address and the town, on the
// status bar and in the footer of every printed page.
TEST(ProgramStart, TheInstallerLineOfAFirmAloneKeepsItsSeparators) {
    ScopedProgram program;
    // With only the firm stored, the empty street and town still keep their separators while the
    // phone and fax parts are left out; the printed footer uses the same text.
    program.Store("IDitta1", "Antenne Bianchi");
    TAntenne& form = program.Start();
    EXPECT_EQ(form.StatusBar->Panels->Items[1]->Text.Get(), "Antenne Bianchi -  - ");
    EXPECT_EQ(form.Printing().InstallerHeader(), "Antenne Bianchi -  - ");
}

TEST(ProgramStart, TheSplashStaysForThreeTicks) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // The splash is up and the timer runs; the splash survives 2000 ms of clock and hides on the
    // third tick, by 3000 ms, when the timer stops.
    EXPECT_TRUE(AboutBox->Visible);
    EXPECT_TRUE(form.Timer->Enabled);
    Application->Script().AdvanceClock(2000);
    EXPECT_TRUE(AboutBox->Visible);
    Application->Script().AdvanceClock(1000);
    EXPECT_FALSE(AboutBox->Visible);
    EXPECT_FALSE(form.Timer->Enabled);
    EXPECT_EQ(form.TickCounter, 3);
}

TEST(ProgramStart, TheDefaultLibraryIsRegisteredWhenItIsThere) {
    {
        // With the default library file in the program's directory, the library is registered
        // under "varne" with that path, and nothing is reported.
        ScopedProgram program;
        program.Start();
        ASSERT_NE(Librerie->Find("varne"), nullptr);
        EXPECT_EQ(Librerie->Find("varne")->fileName, program.Dir().File("Varne.alb"));
        EXPECT_TRUE(Application->Script().MessageBoxes.empty());
    }
    // ScopedProgram(false) starts without that file: the list stays empty, one exclamation message
    // names the path, and the main window is still shown.
    ScopedProgram program(false);
    TAntenne& form = program.Start();
    EXPECT_EQ(Librerie->head, nullptr);
    ASSERT_EQ(Application->Script().MessageBoxes.size(), 1u);
    const TMessageBoxCall& box = Application->Script().MessageBoxes[0];
    EXPECT_EQ(box.Text, "La libreria predefinita " + program.Dir().File("Varne.alb") +
                            " non è stata trovata: l'elenco delle librerie è vuoto.");
    EXPECT_EQ(box.Caption, "Ordivex Varne");
    EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(form.Visible);
}

// ---------------------------------------------------------------- the command line

TEST(ProgramStart, TheCommandLineFileIsOneNameWithoutItsQuotes) {
    // CommandLineFileName joins every argument after the program's own with one blank and drops
    // the quotes: "\"a" and "b.ant\"" become "a b.ant", and no argument gives an empty name.
    const struct {
        std::vector<const char*> args;
        const char* name;
    } cases[] = {
        {{"p"}, ""},
        {{"p", "a.ant"}, "a.ant"},
        {{"p", "\"a", "b.ant\""}, "a b.ant"},
        {{"p", "\"a b.ant\""}, "a b.ant"},
        {{"p", "a", "b.ant"}, "a b.ant"},
    };
    for (const auto& c : cases) {
        // A fresh application for each case, so no command line carries over.
        TApplication app;
        app.SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(CommandLineFileName(app), c.name);
    }
}

TEST(ProgramStart, AProjectOnTheCommandLineIsShownAndCalculated) {
    // The writer's program saves a two-tap project and its bytes are read back; the braces end
    // that program before the second one starts.
    std::string bytes;
    {
        ScopedProgram writer;
        TAntenne& form = writer.Start();
        DrawTwoTaps(*form.CurrentProject);
        const AnsiString file = writer.Dir().File("due prese.ant");
        // The test takes a result of 0 as a saved file.
        ASSERT_EQ(form.SaveProject(file, *form.CurrentProject, ProjectVersionCurrent), 0);
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ScopedProgram program;
    const std::string copy = program.Dir().File("due prese.ant");
    // The second program's directory gets the same bytes under the same name.
    std::ofstream(copy, std::ios::binary) << bytes;
    // The name arrives split at its blank and quoted.
    TAntenne& form = program.Start({"\"" + copy.substr(0, copy.find("prese") - 1), "prese.ant\""});
    // CommandLineFile holds the rejoined full path, without the quotes.
    EXPECT_EQ(CommandLineFile, copy);
    EXPECT_EQ(form.Caption.Get(), "Ordivex Varne - [" + copy + "]");
    // A loaded project that calculates opens on step 2, with its network calculation page.
    EXPECT_EQ(form.CurrentProject->Step, 2);
    EXPECT_EQ(form.NextButton->Caption.Get(), "<< Indietro");
    EXPECT_TRUE(form.FindPage("Calcoli rete"));
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
}

TEST(ProgramStart, ACommandLineFileThatDoesNotLoadLeavesTheUntitledProject) {
    ScopedProgram program;
    const std::string missing = program.Dir().File("nessuno.ant");
    // The file does not exist: one message names it, and the program carries on with the untitled
    // project on step 1.
    TAntenne& form = program.Start({missing});
    ASSERT_EQ(Application->Script().MessageBoxes.size(), 1u);
    EXPECT_EQ(Application->Script().MessageBoxes[0].Text, "Il file " + missing + " è inesistente.");
    EXPECT_EQ(form.Caption.Get(), "Ordivex Varne - [senza nome]");
    EXPECT_EQ(form.CurrentProject->Step, 1);
    EXPECT_EQ(form.NextButton->Caption.Get(), "Avanti >>");
}

// ---------------------------------------------------------------- pages

TEST(MainFormPages, TabsStandInTheirOrder) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // Empties the tabs so that AddPage's placement is seen on its own: pages go in by their rank,
    // not at the end, and adding a page that is already there changes nothing.
    form.TabControl->Tabs->Clear();
    for (const char* page : {"Rete", "Testa", "Calcoli rete", "Preventivo"}) form.AddPage(page);
    form.AddPage("Calcoli canali");
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Testa", "Calcoli rete", "Calcoli canali", "Preventivo"}));
    form.AddPage("Calcoli canali");
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Testa", "Calcoli rete", "Calcoli canali", "Preventivo"}));
    // AddPage also makes the report page behind the tab.
    EXPECT_TRUE(ReportPages().FindPage("Calcoli canali"));
    // A name without a rank gets 0, and the last lightning page has rank 9.
    EXPECT_EQ(TAntenne::PageOrder("Altro"), 0);
    EXPECT_EQ(TAntenne::PageOrder("Fulmini 81.10-2"), 9);
}

TEST(MainFormPages, RemovingTheSelectedTabShowsTheFirst) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // A page that is not a drawing page hides the draw window and greys the next button.
    form.SelectPage("Sostegno");
    EXPECT_TRUE(form.MastPage->Visible);
    EXPECT_FALSE(form.DrawWindow->Visible);
    EXPECT_FALSE(form.NextButton->Enabled);
    // Removing another tab leaves the selection where it was.
    form.RemovePage("Testa");
    EXPECT_TRUE(form.IsPageSelected("Sostegno"));
    // Removing the selected tab falls back to the first one, "Rete", which brings back the draw
    // window and the next button.
    form.RemovePage("Sostegno");
    EXPECT_TRUE(form.IsPageSelected("Rete"));
    EXPECT_TRUE(form.DrawWindow->Visible);
    EXPECT_FALSE(form.MastPage->Visible);
    EXPECT_TRUE(form.NextButton->Enabled);
    // An unknown name removes nothing.
    form.RemovePage("Nessuna");
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Fulmini 81.1", "Fulmini 81.10-2"}));
}

TEST(MainFormPages, ReteToTestaSwapsOnlyTheGrid) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    // The bounds are kept to show that the swap to the head-end grid leaves the window in place.
    const TRect bounds = form.DrawWindow->BoundsRect();
    form.SelectPage("Testa");
    EXPECT_EQ(form.DrawWindow->Grid(), form.CurrentProject->HeadEndGrid);
    EXPECT_TRUE(form.DrawWindow->Visible);
    EXPECT_EQ(form.DrawWindow->BoundsRect(), bounds);
    // The person's click on a tab goes the same way.
    form.TabControl->SelectByUser(0);
    EXPECT_EQ(form.DrawWindow->Grid(), form.CurrentProject->NetworkGrid);
}

TEST(MainFormPages, CalculationPagesRunOnlyWhenOutOfDate) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    DrawTwoTaps(project);
    ConfirmNextStep(form);
    ASSERT_EQ(project.Step, 2);
    // The head end, emptied down to its terminal, keeps its page.
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Testa", "Calcoli rete", "Calcoli rete richiesti", "Preventivo",
                                    "Sostegno", "Fulmini 81.1", "Fulmini 81.10-2"}));
    // Selecting the page runs the network calculation, shows its panel in place of the draw window
    // and clears the out-of-date flag.
    form.SelectPage("Calcoli rete");
    EXPECT_TRUE(form.ReteReport.Panel->Visible);
    EXPECT_FALSE(form.DrawWindow->Visible);
    EXPECT_FALSE(project.NetworkGrid->NetworkOutOfDate);
    const AnsiString report = form.ReteReport.Report->Text;
    EXPECT_FALSE(report.empty());
    // The separator line is 204 dashes.
    EXPECT_EQ(form.ReportSeparatorText, AnsiString(204, '-'));
    // Overwriting the report shows whether the next selection recalculates; with the network
    // unchanged, the report keeps this text.
    form.ReteReport.Report->Text = "non ricalcolato";
    form.SelectPage("Rete");
    form.SelectPage("Calcoli rete");
    EXPECT_EQ(form.ReteReport.Report->Text.Get(), "non ricalcolato");
    // Marking the grid modified makes the next selection rebuild the report, which gives the same
    // text as before.
    project.NetworkGrid->SetModified(ModAll);
    form.SelectPage("Calcoli rete");
    EXPECT_EQ(form.ReteReport.Report->Text.Get(), report);
}

// The band heading over the report and every band row of the report stand in
// one set of columns, whatever the width of a row's label ("Alla presa" is
// wider than a default tab stop).
TEST(MainFormPages, TheNetworkReportRowsStandUnderTheBandHeading) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    DrawTwoTaps(*form.CurrentProject);
    ConfirmNextStep(form);
    ASSERT_EQ(form.CurrentProject->Step, 2);
    form.SelectPage("Calcoli rete");
    TRichEdit* header = form.ReteReport.Header;
    TRichEdit* report = form.ReteReport.Report;
    ASSERT_GE(header->Lines->Count(), 1);
    // The pixel column of the first character after "Banda\t \t" in the heading; each band row's
    // value must share it.
    const int column = header->PosFromChar(utf8::Length("Banda\t \t")).x;
    int start = 0, rows = 0;
    // Walks the report line by line, keeping in start the character offset of each line's first
    // character in the whole text.
    for (int i = 0; i < report->Lines->Count(); ++i) {
        const std::string text = report->Lines->Strings(i);
        for (const char* label :
             {"Att. Min.", "Alla presa", "Att. Max.", "Differenza", "Minimo", "Presa P1"}) {
            if (text.rfind(label, 0) != 0) continue;
            // The first character that is not a tab after the label's first tab: in "Alla
            // presa\t\t12" that is index 12, the '1'.
            const size_t first = text.find_first_not_of('\t', text.find('\t'));
            EXPECT_EQ(report->PosFromChar(start + static_cast<int>(utf8::Length(text.substr(0, first)))).x,
                      column)
                << text;
            ++rows;
        }
        // Each line adds its length in characters, measured with utf8::Length so accented text
        // counts once per character, plus the two characters of CR LF.
        start += static_cast<int>(utf8::Length(text)) + 2;  // lines end in CR LF
    }
    // Six or more rows must match, so the check cannot pass on a report that holds none of the
    // labels.
    EXPECT_GE(rows, 6);
}

TEST(MainFormPages, WhileTheNetworkReportRunsTheCommandsAreOff) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    DrawTwoTaps(*form.CurrentProject);
    ConfirmNextStep(form);
    bool seenOff = false;
    bool tabClickRan = false;
    // Runs each time the report pumps messages: it records whether the tabs, the next button, the
    // draw window and the file menu are off while the progress panel shows, and it tries a tab
    // click only if the tabs are on.
    Application->Script().AtProcessMessages([&] {
        // Each call overwrites seenOff, so it holds the state seen at the last pump only.
        seenOff = !form.TabControl->Enabled && !form.NextButton->Enabled && !form.DrawWindow->Enabled &&
                  !form.File1->Enabled && form.ProgressPanel->Visible;
        // A click on a tab while the report runs does nothing.
        if (form.TabControl->Enabled) {
            form.TabControl->SelectByUser(0);
            tabClickRan = true;
        }
    });
    form.SelectPage("Calcoli rete");
    EXPECT_TRUE(seenOff);
    EXPECT_FALSE(tabClickRan);
    // Afterwards the calculation page is still selected, every control is back on and the progress
    // panel is hidden.
    EXPECT_TRUE(form.IsPageSelected("Calcoli rete"));
    EXPECT_TRUE(form.TabControl->Enabled);
    EXPECT_TRUE(form.NextButton->Enabled);
    EXPECT_TRUE(form.DrawWindow->Enabled);
    EXPECT_TRUE(form.File1->Enabled);
    EXPECT_FALSE(form.ProgressPanel->Visible);
}

TEST(MainFormPages, ChannelPagesNeedADescribedNetwork) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    DrawTwoTaps(project);
    // Stops the test if the head-end antenna could not be drawn.
    ASSERT_NE(DrawHeadEndAntenna(project), nullptr);
    // One undescribed outlet: the network is not described, the head end is.
    project.NetworkGrid->CellAt(38, 2)->Described = 0;
    // The grids must analyse without error before the step is set by hand, without going through
    // ConfirmNextStep.
    ASSERT_TRUE(project.AnalyseGrids());
    project.Step = 2;
    // With one outlet undescribed, neither the channel pages nor the network calculation pages are
    // added.
    form.UpdateCalculationPages();
    EXPECT_FALSE(form.FindPage("Calcoli canali"));
    EXPECT_FALSE(form.FindPage("Calcoli rete"));
    project.NetworkGrid->CellAt(38, 2)->Described = 1;
    // With the outlet described again, both channel pages appear.
    form.UpdateCalculationPages();
    EXPECT_TRUE(form.FindPage("Calcoli canali"));
    EXPECT_TRUE(form.FindPage("Calcoli canali richiesti"));
    // Selecting the channel page runs its calculation and clears the out-of-date flag on both
    // grids.
    form.SelectPage("Calcoli canali");
    EXPECT_FALSE(project.NetworkGrid->ChannelsOutOfDate);
    EXPECT_FALSE(project.HeadEndGrid->ChannelsOutOfDate);
}

// ---------------------------------------------------------------- drawing and calculating

TEST(MainFormSteps, NextAndBackMoveTheProjectBetweenDrawingAndCalculating) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    DrawTwoTaps(project);
    ConfirmNextStep(form);
    EXPECT_EQ(project.Step, 2);
    EXPECT_EQ(form.NextButton->Caption.Get(), "<< Indietro");
    EXPECT_TRUE(form.FindPage("Testa"));  // the head end holds only its terminal, and keeps its page
    // AfterLoad on a project that is already on step 2 keeps it there and reports nothing.
    form.AfterLoad();
    EXPECT_EQ(project.Step, 2);
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
    form.SelectPage("Preventivo");
    // Moves the estimate's cursor off its start, so the reset on the way back can be seen.
    form.EstimatePage->GridPreventivo->Selection = TGridRect{0, 2, 0, 2};

    // The same call steps back to the drawing step.
    ConfirmNextStep(form);
    EXPECT_EQ(project.Step, 1);
    // The estimate's cursor is back on the first row's quantity, with no price list asked.
    EXPECT_EQ(form.EstimatePage->GridPreventivo->Col, 6);
    EXPECT_EQ(form.EstimatePage->GridPreventivo->Row, 1);
    // Only TAutoProgetto forms may have been shown: the loop passes when no form was shown, and it
    // fails on any other form.
    for (const TShowModalCall& call : Application->Script().ModalForms)
        EXPECT_EQ(call.Type, std::type_index(typeid(TAutoProgetto))) << call.Caption;
    EXPECT_EQ(form.NextButton->Caption.Get(), "Avanti >>");
    // The calculation pages go and the drawing-step pages stay, with Rete selected.
    EXPECT_EQ(Tabs(form), (Captions{"Rete", "Testa", "Sostegno", "Fulmini 81.1", "Fulmini 81.10-2"}));
    EXPECT_TRUE(form.IsPageSelected("Rete"));
}

// The last component described on the calculating step brings the
// calculation and estimate pages, as the next step would.
TEST(MainFormSteps, DescribingTheLastComponentBringsTheCalculationPages) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    DrawTwoTaps(project);
    // One outlet is left undescribed, so the step passes without the calculation and estimate
    // pages.
    project.NetworkGrid->CellAt(38, 2)->Described = 0;
    ConfirmNextStep(form);
    ASSERT_EQ(project.Step, 2);
    EXPECT_FALSE(form.FindPage("Calcoli rete"));
    EXPECT_FALSE(form.FindPage("Preventivo"));

    form.SelectPage("Rete");
    // Scrolls so that the square at 38,2 is in view for the double-click.
    form.DrawWindow->LeftCol = 30;
    form.DrawWindow->TopRow = 0;
    // The component form that the double-click opens is answered with ModalResult 1, and the
    // square is then described.
    Application->Script().AnswerShowModal<TDatiComponenti>([](TDatiComponenti& d) { d.ModalResult = 1; });
    const TRect square = form.DrawWindow->CellRect(38, 2);
    // Double-clicks the middle of the square; for example, a rect from 336 to 378 gives 357.
    form.DrawWindow->DoubleClickAt((square.Left + square.Right) / 2, (square.Top + square.Bottom) / 2);
    ASSERT_EQ(project.NetworkGrid->CellAt(38, 2)->Described, 1);
    EXPECT_TRUE(form.FindPage("Calcoli rete"));
    EXPECT_TRUE(form.FindPage("Calcoli rete richiesti"));
    EXPECT_TRUE(form.FindPage("Preventivo"));
    // The pages are added without leaving the network page.
    EXPECT_TRUE(form.IsPageSelected("Rete"));
}

// Two taps drawn with a break, and "Avanti >>" asked from "Testa".
void StepOnABrokenDrawing(TAntenne& form) {
    // The false argument draws the taps with the break, and the step is then asked from the
    // head-end page.
    DrawTwoTaps(*form.CurrentProject, false);
    form.SelectPage("Testa");
    ConfirmNextStep(form);
}

TEST(MainFormSteps, AnUnsoundDrawingShowsWhereItIsBroken) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    StepOnABrokenDrawing(form);
    // The step is refused: the project stays on step 1 and the network page is selected again to
    // show the break.
    EXPECT_EQ(project.Step, 1);
    EXPECT_EQ(form.NextButton->Caption.Get(), "Avanti >>");
    EXPECT_TRUE(form.IsPageSelected("Rete"));
    ASSERT_EQ(Application->Script().MessageBoxes.size(), 1u);
    const TMessageBoxCall& box = Application->Script().MessageBoxes[0];
    EXPECT_EQ(box.Text, "Esiste una interruzione nella cella marcata con 'Err'.");
    EXPECT_EQ(box.Caption, "Ordivex Varne");
    EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
    // The break is marked at 37,3, and the view scrolls so that column 37 lies between LeftCol and
    // LeftCol plus the visible count.
    EXPECT_NE(project.NetworkGrid->ErrorMark(37, 3), 0);
    const int left = form.DrawWindow->LeftCol;
    EXPECT_LE(left, 37);
    EXPECT_LT(37, left + form.DrawWindow->VisibleColCount());
}

// A save while the person mends a broken drawing chains the drawing anew
// for its estimate, quietly: the square the last step marked stays marked
// and no message is added.
TEST(MainFormSteps, ASaveKeepsTheMarkOfTheBrokenSquare) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TProgetto& project = *form.CurrentProject;
    StepOnABrokenDrawing(form);
    ASSERT_EQ(project.Step, 1);
    ASSERT_NE(project.NetworkGrid->ErrorMark(37, 3), 0);
    // A row typed on the estimate before the drawing broke.
    TRigaPreventivo typed;
    typed.Code = "ART1";
    typed.Quantity = 1.0f;
    project.Estimate->AddQuantity(typed);
    ASSERT_TRUE(project.EstimateOutOfDate);
    // Counts the messages so far, so the test can show that the save adds none.
    const size_t messages = Application->Script().MessageBoxes.size();
    ASSERT_EQ(form.SaveProject(program.Dir().File("rotto.ant"), project, ProjectVersionCurrent), 0);
    EXPECT_NE(project.NetworkGrid->ErrorMark(37, 3), 0);
    EXPECT_EQ(Application->Script().MessageBoxes.size(), messages);
}

TEST(MainFormSteps, TheCircuitErrorScrollsTheMarkedSquareIntoView) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    TGridData* grid = form.CurrentProject->NetworkGrid;
    form.DrawWindow->LeftCol = 0;
    form.DrawWindow->TopRow = 0;
    const int visible = form.DrawWindow->VisibleColCount();
    // Marks the square, scrolls it toward the middle and shows the message for the last argument
    // 3; with 20 columns visible in a grid of 100, LeftCol becomes min(60, 80) = 60, and near the
    // grid's end Columns - visible keeps the view full.
    form.ShowCircuitError(70, 60, 4, grid, 3);
    EXPECT_NE(grid->ErrorMark(70, 60), 0);
    EXPECT_EQ(form.DrawWindow->LeftCol.Get(), std::min(70 - visible / 2, grid->Columns - visible));
    EXPECT_LE(form.DrawWindow->TopRow.Get(), 60);
    EXPECT_EQ(Application->Script().MessageBoxes.back().Text,
              "Un segnale entra nella cella marcata con 'Err' da un punto che non è un ingresso.");
    Application->Script().MessageBoxes.clear();
    // With 0 as the last argument no message is shown.
    form.ShowCircuitError(1, 1, 4, grid, 0);
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
}

// ---------------------------------------------------------------- closing

TEST(MainFormClosing, AModifiedProjectAsksBeforeClosing) {
    ScopedProgram program;
    TAntenne& form = program.Start();
    DrawTwoTaps(*form.CurrentProject);
    // Marked modified, so closing asks first.
    form.CurrentProject->Modified = true;
    // Cancel keeps the program running after the one question.
    Application->Script().AnswerMessageBox(IDCANCEL);
    form.Esci1Click(nullptr);
    EXPECT_FALSE(Application->Terminated());
    ASSERT_EQ(Application->Script().MessageBoxes.size(), 1u);
    EXPECT_EQ(Application->Script().MessageBoxes[0].Text, "Salvare le modifiche apportate al progetto?");
    // No closes without saving and ends the program.
    Application->Script().AnswerMessageBox(IDNO);
    form.Esci1Click(nullptr);
    EXPECT_TRUE(Application->Terminated());
    // The project with its cells goes before the program-wide objects.
    Application->DestroyForms();
    EXPECT_EQ(Opzioni, nullptr);
    EXPECT_EQ(Antenne, nullptr);
}

// ---------------------------------------------------------------- installer data

TEST(InstallerData, PersonalizzazioneUpdatesTheStatusBar) {
    ScopedProgram program;
    program.Store("INCCIAA1", "123");
    TAntenne& form = program.Start();
    // The header form that Personalizzazione opens shows its conformity group, gets new firm data
    // typed in and is confirmed.
    Application->Script().AnswerShowModal<TDatiIntestazione>([](TDatiIntestazione& f) {
        EXPECT_TRUE(f.GroupConformita->Visible);
        f.EDitta->Text = "Antenne Rossi";
        f.EVia->Text = "Via Roma 1";
        f.ECitta->Text = "Torino";
        f.ENCCIAA->Text = "TO-4711";
        f.EPIva->Text = "01234567890";
        f.BOk->Click();
    });
    form.Personalizzazione->Click();
    // The status bar shows firm, street and town, and the store holds the new firm and the new
    // chamber number in place of the one stored before.
    EXPECT_EQ(form.StatusBar->Panels->Items[1]->Text.Get(), "Antenne Rossi - Via Roma 1 - Torino");
    EXPECT_EQ(program.Stored("IDitta1"), "Antenne Rossi");
    EXPECT_EQ(program.Stored("INCCIAA1"), "TO-4711");
    // The declaration prints what was typed.
    const TLetterhead head = form.Printing().Letterhead();
    EXPECT_EQ(head.ChamberNumber, "TO-4711");
    EXPECT_EQ(head.VatNumber, "01234567890");
}

}  // namespace
