// The main window's print items headless: their states as the print menu
// opens, and what each command prints after the print dialog.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "document/estimate.h"
#include "document/grid.h"
#include "document/mast.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/engines.h"
#include "platform/printers.h"
#include "printing/calc_print_options.h"
#include "support/program_fixture.h"
#include "view/draw_window.h"

namespace {

// Looks for an exact match among the texts of every page, not a substring; a document with no
// pages, or with no page holding that text, gives false.
bool Printed(const TPrintedDocument& doc, const AnsiString& text) {
    for (const auto& page : doc.Pages)
        for (const AnsiString& t : page->Texts())
            if (t == text) return true;
    return false;
}

// Each open() clicks the print menu's parent item, which recomputes the items' Enabled states, so
// every check below opens the menu first.
TEST(MainFormPrint, ItemsFollowPagesStepAndSelection) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    auto open = [&] { f.Stampa2->Click(); };
    struct State {
        // One flag per item, in the order check reads them; SCapitolato has no flag of its own and
        // must follow preventivo, and it stays visible whatever its state.
        bool rete, testa, listRete, listTesta, tutto, area, preventivo, calcoli;
    };
    auto check = [&](const State& s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(f.SRete->Enabled.Get(), s.rete);
        EXPECT_EQ(f.STesta->Enabled.Get(), s.testa);
        EXPECT_EQ(f.SElencoRete->Enabled.Get(), s.listRete);
        EXPECT_EQ(f.SElenco->Enabled.Get(), s.listTesta);
        EXPECT_EQ(f.STutto->Enabled.Get(), s.tutto);
        EXPECT_EQ(f.SArea->Enabled.Get(), s.area);
        EXPECT_EQ(f.SPreventivo->Enabled.Get(), s.preventivo);
        EXPECT_EQ(f.SCapitolato->Enabled.Get(), s.preventivo);
        EXPECT_TRUE(f.SCapitolato->Visible);
        EXPECT_EQ(f.SCalcoli->Enabled.Get(), s.calcoli);
    };
    // Nothing drawn: no scheme to print.
    open();
    check({false, false, false, false, false, false, false, false}, "step 1, nothing drawn");
    // A block over squares with nothing drawn must leave every item grey, the area print included.
    f.DrawWindow->Selection = TGridRect{30, 5, 32, 7};
    open();
    check({false, false, false, false, false, false, false, false}, "step 1, an empty block selected");

    // The network drawn, the head end left empty.
    DrawTwoTaps(project);
    open();
    // The same empty block is still selected: the network print comes on with the drawing, but the
    // area print needs a selection over part of it.
    check({true, false, false, false, false, false, false, false}, "step 1, an empty block beside the network");
    // This block covers squares of the two taps, so the area print comes on as well.
    f.DrawWindow->Selection = TGridRect{36, 1, 38, 2};
    open();
    check({true, false, false, false, false, true, false, false}, "step 1, a block over the network");

    // The ASSERT stops the test if the step was refused, since the step-2 states would then mean
    // nothing.
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    // A single empty square turns the area print off again.
    f.DrawWindow->Selection = TGridRect{30, 5, 30, 5};
    open();
    // The head end holds no component: its page went.
    check({true, false, true, false, true, false, true, true}, "step 2");
    EXPECT_TRUE(f.FindPage("Preventivo"));
}

// Every item of the print menu either acts (a print dialog, a form or a
// message) or is grey: none is offered that then does nothing.
TEST(MainFormPrint, EveryPrintItemActsOrIsGrey) {
    // Clicks every item a person could pick, each time with a fresh script record and an empty
    // printer, and returns how many there were; the script's answers cancel every dialog, so the
    // print jobs must stay empty.
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    TScript& script = Application->Script();
    auto walk = [&](const char* when) {
        SCOPED_TRACE(when);
        f.Stampa2->Click();
        int offered = 0;
        for (int i = 0; i < f.Stampa2->Count(); ++i) {
            TMenuItem* item = f.Stampa2->Items[i];
            // Hidden items, separators and grey items are skipped: only what the menu offers must
            // act.
            if (!item->Visible || item->IsLine() || !item->Enabled) continue;
            ++offered;
            script.Reset();
            Printer()->ClearDocuments();
            item->Click();
            EXPECT_FALSE(script.Dialogs.empty() && script.MessageBoxes.empty() && script.ModalForms.empty())
                << item->Caption.Get() << " did nothing";
            EXPECT_TRUE(Printer()->Documents().empty()) << item->Caption.Get();  // every dialog cancelled
            // Reopens the menu so the next item's state is recomputed after this item's command
            // ran.
            f.Stampa2->Click();
        }
        return offered;
    };
    // A new design: nothing drawn.
    walk("nothing drawn");
    // After the walk the menu is opened again: with nothing drawn, the network and head-end prints
    // are grey.
    f.Stampa2->Click();
    EXPECT_FALSE(f.SRete->Enabled);
    EXPECT_FALSE(f.STesta->Enabled);
    // A network and no head end, an empty block selected beside it.
    DrawTwoTaps(project);
    // An empty block beside the network, so the area print must stay grey here.
    f.DrawWindow->Selection = TGridRect{30, 5, 32, 7};
    walk("a network, no head end");
    f.Stampa2->Click();
    EXPECT_TRUE(f.SRete->Enabled);
    EXPECT_FALSE(f.STesta->Enabled);
    EXPECT_FALSE(f.SArea->Enabled);
    // Its calculations and estimate.
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    // Once the calculations and the estimate exist, eight or more items must be offered and each
    // must act.
    EXPECT_GE(walk("step 2"), 8);
    script.Reset();
}

// For each command, a refused print dialog must print nothing and an accepted one exactly one job
// carrying the expected text; the job list is cleared before each case so the count holds only
// that command's job.
TEST(MainFormPrint, CommandsPrintAfterTheDialog) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    DrawTwoTaps(project);
    ConfirmNextStep(f);
    ASSERT_EQ(project.Step, 2);
    TPrinter* printer = Printer();
    printer->ClearDocuments();

    // Each item, with a text that its printed job must hold word for word.
    struct Case {
        TMenuItem* item;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {f.SRete, "Ordivex Varne - File senza nome"},
        {f.SElencoRete, "Tipologia del materiale della rete"},
        {f.STutto, "Tipologia del materiale della rete"},
        {f.SPreventivo, "Preventivo di spesa"},
        {f.SCapitolato, "Capitolato"},
    };
    // clang-format on
    for (const Case& c : cases) {
        printer->ClearDocuments();
        // Sets the answer for the next print dialog only; the click that follows uses it.
        Application->Script().AnswerPrintDialog(false);
        c.item->Click();
        EXPECT_TRUE(printer->Documents().empty()) << c.item->Caption.Get();
        Application->Script().AnswerPrintDialog(true);
        c.item->Click();
        // ASSERT, not EXPECT, so the job is never read from an empty list.
        ASSERT_EQ(printer->Documents().size(), 1u) << c.item->Caption.Get();
        EXPECT_TRUE(Printed(*printer->Documents()[0], c.text)) << c.item->Caption.Get();
    }
    // "&Preventivo" rebuilt the estimate from the drawing before printing.
    EXPECT_GT(project.Estimate->Count(), 1);
    printer->ClearDocuments();
}

// The reports: the mast report once the mast has data, the lightning report
// always; each printed after the print dialog in a job of its own.
TEST(MainFormPrint, ReportItemsFollowTheProjectsData) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    TProgetto& project = *f.CurrentProject;
    f.Stampa2->Click();
    EXPECT_TRUE(f.SRelazioneSostegno->Visible && f.SRelazioneScariche->Visible);
    EXPECT_FALSE(f.SRelazioneSostegno->Enabled);
    EXPECT_TRUE(f.SRelazioneScariche->Enabled);
    // Giving the mast's first section data is what enables the mast report the next time the menu
    // opens.
    project.Mast->Sections[0] = TTroncoPalo{48, 2, 3, LevelNone};
    f.Stampa2->Click();
    EXPECT_TRUE(f.SRelazioneSostegno->Enabled);

    TPrinter* printer = Printer();
    // Each report's item, with the title that its printed job must carry.
    const std::pair<TMenuItem*, const char*> reports[] = {
        {f.SRelazioneSostegno, "Relazione sul sostegno delle antenne"},
        {f.SRelazioneScariche, "Relazione sull'autoprotezione dalle scariche atmosferiche"}};
    for (const auto& [item, title] : reports) {
        printer->ClearDocuments();
        Application->Script().AnswerPrintDialog(false);
        item->Click();
        EXPECT_TRUE(printer->Documents().empty()) << title;
        Application->Script().AnswerPrintDialog(true);
        item->Click();
        ASSERT_EQ(printer->Documents().size(), 1u) << title;
        EXPECT_TRUE(Printed(*printer->Documents()[0], title));
    }
    printer->ClearDocuments();
}

// The calculations command first shows its table-choice form, then the print dialog, which is
// accepted here; the single job must carry the heading of the ticked table.
TEST(MainFormPrint, CalculationsPrintTheTickedTables) {
    ScopedProgram program;
    TAntenne& f = program.Start();
    DrawTwoTaps(*f.CurrentProject);
    ConfirmNextStep(f);
    TPrinter* printer = Printer();
    printer->ClearDocuments();
    // The handler is registered before the click: it checks that the form lists two entries, ticks
    // the outlet-separation table and confirms.
    Application->Script().AnswerShowModal<TInfoStampaCalcoli>([](TInfoStampaCalcoli& d) {
        EXPECT_EQ(d.LPrese->Items->Count(), 2);
        d.CSepPrese->Checked = true;
        d.BOk->Click();
    });
    Application->Script().AnswerPrintDialog(true);
    f.SCalcoli->Click();
    ASSERT_EQ(printer->Documents().size(), 1u);
    EXPECT_TRUE(Printed(*printer->Documents()[0], "Separazioni tra le prese [dB]"));
    printer->ClearDocuments();
}

}  // namespace
