// The print items of lists, estimate and specification: when they are
// enabled, and what each prints after the print dialog.
#include <gtest/gtest.h>

#include "app/estimate_page.h"
#include "document/estimate.h"
#include "platform/dialogs.h"
#include "support/print_fixture.h"

namespace {

// PrintItemsState maps the pages that exist, the step, the selected page and the selection to each
// item's enabled flag. In these rows, the calculations item follows whether either calculation
// page exists, the list items are off at step 1, and the estimate and specification items follow
// the estimate page.
TEST(PrintItems, EnabledByPagesStepAndSelection) {
    // Block spans two different values in each pair. Square repeats its first pair. Row shares
    // only its first value with its third.
    const TCellRect block{3, 4, 6, 9}, square{3, 4, 3, 4}, row{3, 4, 3, 9};
    struct Case {
        // The pages "Rete", "Testa", "Preventivo", "Calcoli rete" and "Calcoli canali".
        bool network, headEnd, estimate, networkCalculations, channelCalculations;
        int32_t step;
        const char* selected;
        TCellRect selection;
        // "&Rete (disegno)", "&Testa (disegno)", the two lists, "&Schemi ed elenco",
        // "&Calcoli", "Area sele&zionata", "&Preventivo" and "Capito&lato"
        bool networkScheme, headEndScheme, networkList, headEndList, both, calculations, area, estimateItem;
    };
    // clang-format off
    const Case cases[] = {
        {true, true, false, false, false, 1, "Rete", block, true, true, false, false, false, false, true, false},
        {true, true, false, true, true, 2, "Testa", block, true, true, true, true, true, true, true, false},
        {true, false, false, true, false, 2, "Rete", square, true, false, true, false, true, true, false, false},
        {true, false, false, true, false, 2, "Rete", row, true, false, true, false, true, true, false, false},
        {false, true, false, false, true, 3, "Calcoli canali", block, false, true, false, true, true, true, false, false},
        {true, true, true, true, true, 2, "Preventivo", block, true, true, true, true, true, true, false, true},
        {false, false, true, false, false, 1, "Preventivo", square, false, false, false, false, false, false, false, true},
        // A component without its description: no calculation page, no calculation print.
        {true, true, false, false, false, 2, "Rete", block, true, true, true, true, true, false, true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts from a fresh context, so any field not set here keeps its default,
        // including Content.
        TPrintMenuContext menu;
        menu.NetworkPage = c.network;
        menu.HeadEndPage = c.headEnd;
        menu.EstimatePage = c.estimate;
        menu.NetworkCalculationPage = c.networkCalculations;
        menu.ChannelCalculationPage = c.channelCalculations;
        menu.Step = c.step;
        menu.SelectedPage = c.selected;
        menu.Selection = c.selection;
        const TPrintItemsState s = PrintItemsState(menu);
        SCOPED_TRACE(std::string(c.selected) + " step " + std::to_string(c.step));
        EXPECT_EQ(s.NetworkScheme, c.networkScheme);
        EXPECT_EQ(s.HeadEndScheme, c.headEndScheme);
        EXPECT_EQ(s.NetworkList, c.networkList);
        EXPECT_EQ(s.HeadEndList, c.headEndList);
        EXPECT_EQ(s.SchemesAndLists, c.both);
        EXPECT_EQ(s.Calculations, c.calculations);
        EXPECT_EQ(s.SelectedArea, c.area);
        EXPECT_EQ(s.Estimate, c.estimateItem);
        // The specification item is expected to match the estimate item in every row.
        EXPECT_EQ(s.Specification, c.estimateItem);
    }
    // Whatever the pages, step and selection, a document with nothing on it
    // leaves its item grey.
    for (const Case& c : cases) {
        TPrintMenuContext menu;
        menu.NetworkPage = c.network;
        menu.HeadEndPage = c.headEnd;
        menu.EstimatePage = c.estimate;
        menu.Step = c.step;
        menu.SelectedPage = c.selected;
        menu.Selection = c.selection;
        // With all six content flags false, every scheme, list and area item must be grey. This
        // loop does not set the calculation pages and does not check that item.
        menu.Content = TPrintContent{false, false, false, false, false, false};
        const TPrintItemsState s = PrintItemsState(menu);
        SCOPED_TRACE(std::string("nothing to print, ") + c.selected + " step " + std::to_string(c.step));
        EXPECT_FALSE(s.NetworkScheme || s.HeadEndScheme || s.NetworkList || s.HeadEndList ||
                     s.SchemesAndLists || s.SelectedArea);
        // The estimate item ignores Content and keeps the value the page and step give it.
        EXPECT_EQ(s.Estimate, c.estimateItem);
    }
    // The mast report only with a mast to report; the lightning report always.
    for (bool mast : {false, true}) {
        // Apart from MastData, the context is left at its defaults.
        TPrintMenuContext menu;
        menu.MastData = mast;
        const TPrintItemsState s = PrintItemsState(menu);
        EXPECT_EQ(s.MastReport, mast);
        EXPECT_TRUE(s.LightningReport);
    }
}

// On a design with nothing drawn each scheme and list command asks for no
// printer and says why; with the network drawn, the network's commands
// print and the head end's still say why.
TEST_F(PrintTest, CommandsWithNothingToPrintSaySo) {
    // The selection does not contain the cell added below at (1, 2) under either reading of its
    // four values. So the selected-area command keeps saying why even once the network is drawn.
    stampa.SelectedPage = [] { return AnsiString("Rete"); };
    stampa.DrawSelection = [] { return TCellRect{5, 30, 7, 32}; };
    TPrintDialog dialog;
    struct Case {
        // Each command is called through a member-function pointer, so one loop can drive all six.
        void (TStampa::*command)(TPrintDialog*);
        const char* message;
        bool printsOnceDrawn;
    };
    // clang-format off
    const Case cases[] = {
        {&TStampa::PrintNetworkSchemeCommand, "La rete non ha componenti da stampare.", true},
        {&TStampa::PrintHeadEndSchemeCommand, "La testa non ha componenti da stampare.", false},
        {&TStampa::PrintNetworkListCommand, "La rete non ha componenti da elencare.", true},
        {&TStampa::PrintHeadEndListCommand, "La testa non ha componenti da elencare.", false},
        {&TStampa::PrintSchemesAndListsCommand, "Né la rete né la testa hanno componenti da stampare.", true},
        {&TStampa::PrintSelectedAreaCommand, "L'area selezionata non contiene nulla da stampare.", false},
    };
    // clang-format on
    const TPrintContent none = stampa.Content();
    // On an empty design, every content flag that the commands rely on is false.
    EXPECT_FALSE(none.NetworkScheme || none.HeadEndScheme || none.NetworkList || none.HeadEndList ||
                 none.Schemes || none.SelectedArea);
    for (bool drawn : {false, true}) {
        // The cell is added once, at the start of the drawn pass, and stays for every case in that
        // pass.
        if (drawn) AddCell(project.NetworkGrid, 14, "PRESA", 1);  // on square (1, 2)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.message) + (drawn ? " (network drawn)" : ""));
            // The script and the printer are cleared before each command, so the counts below
            // belong to that command only. The queued "print" answer lets any command that does
            // open the dialog go on to print.
            Application->Script().Reset();
            Printer()->ClearDocuments();
            Application->Script().AnswerPrintDialog(true);
            (stampa.*c.command)(&dialog);
            auto& script = Application->Script();
            // A command that prints shows no message box and produces exactly one document. The
            // continue skips the checks for commands that refuse.
            if (drawn && c.printsOnceDrawn) {
                EXPECT_TRUE(script.MessageBoxes.empty());
                EXPECT_EQ(Printer()->Documents().size(), 1u);
                continue;
            }
            // A command that refuses never opens the print dialog, prints nothing and shows
            // exactly one message box with its own text.
            EXPECT_TRUE(script.Dialogs.empty());
            EXPECT_TRUE(Printer()->Documents().empty());
            ASSERT_EQ(script.MessageBoxes.size(), 1u);
            EXPECT_EQ(script.MessageBoxes[0].Text, c.message);
        }
    }
    // With only the network drawn, only the network items and Schemes turn on.
    const TPrintContent some = stampa.Content();
    EXPECT_TRUE(some.NetworkScheme && some.NetworkList && some.Schemes);
    EXPECT_FALSE(some.HeadEndScheme || some.HeadEndList || some.SelectedArea);
    Application->Script().Reset();
}

// Each grid holds one priced cell, and the estimate is marked out of date. The estimate and
// specification commands must therefore rebuild it before printing.
class PrintCommandsTest : public PrintTest {
protected:
    PrintCommandsTest() {
        stampa.EstimatePage = &estimatePage;
        estimatePage.SetProject(&project);
        AddCell(project.NetworkGrid, 14, "PRESA", 1)->Price = 4.0f;
        AddCell(project.HeadEndGrid, 6, "DERIV", 2)->Price = 9.0f;
        project.EstimateOutOfDate = true;
    }
    TPaginaPreventivo estimatePage{nullptr};
    TPrintDialog dialog;
};

TEST_F(PrintCommandsTest, EachCommandPrintsItsDocumentInOneJob) {
    // The file name offered is the project name without its folder or extension, then " - ", then
    // the document's kind. For example, "/tmp/progetti/Condominio Rossi.ant" with the estimate
    // gives "Condominio Rossi - Preventivo".
    project.Name = "/tmp/progetti/Condominio Rossi.ant";
    struct Case {
        void (TStampa::*command)(TPrintDialog*);
        const char* title;
        const char* row;
        const char* file;  // the name a printout to a file is offered under
    };
    // clang-format off
    const Case cases[] = {
        {&TStampa::PrintNetworkListCommand, "Tipologia del materiale della rete", "PRESA", "Condominio Rossi - Elenco componenti di rete"},
        {&TStampa::PrintHeadEndListCommand, "Tipologia del materiale della testata", "DERIV", "Condominio Rossi - Elenco componenti di testa"},
        {&TStampa::PrintEstimateCommand, "Preventivo di spesa", "Totale:", "Condominio Rossi - Preventivo"},
        {&TStampa::PrintSpecificationCommand, "Capitolato", "DERIV", "Condominio Rossi - Capitolato"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The printer is cleared before each command, so the single-document check counts this
        // command's job only.
        Printer()->ClearDocuments();
        Application->Script().AnswerPrintDialog(true);
        (stampa.*c.command)(&dialog);
        // The check reads the last dialog shown, which is the one this command just opened.
        EXPECT_EQ(Application->Script().Dialogs.back().FileName, c.file);
        ASSERT_EQ(Printer()->Documents().size(), 1u) << c.title;
        const TPrintedDocument& doc = LastDocument();
        // Every command prints in portrait, on one page, under the shared job title.
        EXPECT_EQ(doc.Title, PrintJobTitle);
        EXPECT_EQ(doc.Orientation, poPortrait);
        ASSERT_EQ(doc.Pages.size(), 1u);
        EXPECT_NE(FindText(*doc.Pages[0], c.title), nullptr) << c.title;
        EXPECT_NE(FindText(*doc.Pages[0], c.row), nullptr) << c.title << "\n" << PageText(*doc.Pages[0]);
        // After each command, PrintPage.NewJob is back to 0.
        EXPECT_EQ(PrintPage.NewJob, 0);
    }
}

// The dialog is answered "cancel" for each of the four commands.
TEST_F(PrintCommandsTest, CancelledDialogPrintsNothingButTheEstimateIsRebuilt) {
    for (auto command : {&TStampa::PrintNetworkListCommand, &TStampa::PrintHeadEndListCommand,
                         &TStampa::PrintEstimateCommand, &TStampa::PrintSpecificationCommand}) {
        Application->Script().AnswerPrintDialog(false);
        (stampa.*command)(&dialog);
    }
    // Nothing is printed, but the estimate commands still rebuilt the estimate before the dialog.
    // This clears the out-of-date flag and puts PRESA into both the estimate and the page's grid.
    EXPECT_TRUE(Printer()->Documents().empty());
    // The estimate commands rebuilt the estimate before the dialog.
    EXPECT_FALSE(project.EstimateOutOfDate);
    EXPECT_TRUE(project.Estimate->HasRow("PRESA"));
    EXPECT_EQ(estimatePage.GridPreventivo->Cells[0][1], "PRESA");
}

TEST_F(PrintCommandsTest, ListJobPrintsOnlyGridsWhosePageExists) {
    // Only the head end page exists. A network-only job still produces one document, but its page
    // stays blank.
    pages = {"Testa"};
    stampa.PrintComponentListJob(ListNetwork);
    ASSERT_EQ(Printer()->Documents().size(), 1u);
    EXPECT_TRUE(LastDocument().Pages[0]->Calls.empty());
    // With both grids asked for, only the head end's row DERIV prints, because the network has no
    // page.
    stampa.PrintComponentListJob(ListNetwork | ListHeadEnd);
    const TPrintedDocument& doc = LastDocument();
    ASSERT_EQ(doc.Pages.size(), 1u);
    EXPECT_NE(FindText(*doc.Pages[0], "DERIV"), nullptr);
    EXPECT_EQ(FindText(*doc.Pages[0], "PRESA"), nullptr);
}

}  // namespace
