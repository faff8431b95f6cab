// The print menu's commands: lists, estimate, tender specification, schemes and calculations.
#include <algorithm>

#include "core/globals.h"
#include "core/options.h"
#include "core/reporter.h"
#include "document/estimate.h"
#include "document/estimate_amounts.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/signs.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/printers.h"
#include "printing/calc_print_options.h"
#include "printing/documents.h"

// Each menu item is enabled only when the page it prints from exists and the project's content
// check finds something on it. For example, the network list needs the network page, a step past 1
// and a list with rows. The specification takes the same content test as the estimate.
TPrintItemsState PrintItemsState(const TPrintMenuContext& m) {
    // An item whose document would have nothing on it is grey.
    TPrintItemsState s;
    const TPrintContent& c = m.Content;
    s.NetworkScheme = m.NetworkPage && c.NetworkScheme;
    s.HeadEndScheme = m.HeadEndPage && c.HeadEndScheme;
    // The lists, and the schemes with lists, stay grey until the step is past 1, even when their
    // list has rows.
    s.NetworkList = m.NetworkPage && m.Step > 1 && c.NetworkList;
    s.HeadEndList = m.HeadEndPage && m.Step > 1 && c.HeadEndList;
    s.SchemesAndLists = ((m.NetworkPage || m.HeadEndPage) && m.Step > 1) && c.Schemes;
    // The calculations print what their pages show: none while the pages are gone.
    s.Calculations = m.NetworkCalculationPage || m.ChannelCalculationPage;
    // The comparisons are strict, so a one-column or one-row selection such as {Left 2, Top 2,
    // Right 2, Bottom 5} greys the item, even though SelectionDrawn alone would search it.
    s.SelectedArea = (m.SelectedPage == "Rete" || m.SelectedPage == "Testa") &&
                     m.Selection.Left < m.Selection.Right && m.Selection.Top < m.Selection.Bottom &&
                     c.SelectedArea;
    s.Estimate = m.EstimatePage && c.Estimate;
    s.Specification = m.EstimatePage && c.Estimate;
    s.MastReport = m.MastData;
    // The mast report needs mast data, while the lightning report is enabled in every state.
    s.LightningReport = true;
    return s;
}

// Joins the project's base name and the document with " - ". With project "Casa" and document
// "Rete" it gives "Casa - Rete". With no project or an empty base it gives "Rete". With an empty
// document it gives "Casa".
AnsiString TStampa::OutputFileName(const AnsiString& document) const {
    const AnsiString project = Project ? FileBaseName(Project->Name) : AnsiString();
    if (project.empty()) return document;
    return document.empty() ? project : project + " - " + document;
}

bool TStampa::AskPrinter(TPrintDialog* dialog, const AnsiString& document) {
    // The file name is set before the dialog runs. A print to file then offers a name for this
    // document. Callers start the job only when Execute returns true.
    Printer()->FileName = OutputFileName(document);
    return dialog->Execute();
}

namespace {

// A command that found nothing to print says so instead of doing nothing.
void NothingToPrint(const AnsiString& why) {
    Application->MessageBox(why, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void TStampa::PrintNetworkListCommand(TPrintDialog* dialog) {
    // The rows are checked before the dialog, so an empty list never asks for a printer.
    if (!ListHasRows(ListNetwork)) return NothingToPrint("La rete non ha componenti da elencare.");
    if (AskPrinter(dialog, "Elenco componenti di rete")) PrintComponentListJob(ListNetwork);
}

void TStampa::PrintHeadEndListCommand(TPrintDialog* dialog) {
    if (!ListHasRows(ListHeadEnd)) return NothingToPrint("La testa non ha componenti da elencare.");
    if (AskPrinter(dialog, "Elenco componenti di testa")) PrintComponentListJob(ListHeadEnd);
}

void TStampa::PrintEstimateCommand(TPrintDialog* dialog) {
    // The estimate is rebuilt before the dialog, so the job prints the current amounts.
    // PrintEstimateJob takes true here and false for the specification.
    if (EstimatePage) EstimatePage->BuildEstimate();
    if (AskPrinter(dialog, "Preventivo")) PrintEstimateJob(true);
}

void TStampa::PrintSpecificationCommand(TPrintDialog* dialog) {
    if (EstimatePage) EstimatePage->BuildEstimate();
    if (AskPrinter(dialog, "Capitolato")) PrintEstimateJob(false);
}

namespace {

// A cell on any square outside the rows of the head-end terminal: row 0 of
// the network grid, the last row of the head-end grid.
bool Drawn(const TGridData* grid, bool network) {
    // Scans every cell except one kept row: row 0 for the network, the last row for the head end.
    // A network grid with cells only in row 0 gives false. With Rows 0 the head end's kept row is
    // -1, and the loops don't run.
    if (!grid) return false;
    const int32_t kept = network ? 0 : grid->Rows - 1;
    for (int32_t column = 0; column < grid->Columns; ++column)
        for (int32_t row = 0; row < grid->Rows; ++row)
            if (row != kept && grid->CellAt(column, row)) return true;
    return false;
}

// A cell or a sign on the selected squares of the drawing page shown.
bool SelectionDrawn(const TGridData* grid, const TCellRect& s) {
    // The rectangle is inclusive. The cell scan is clamped to the grid, but the signs are
    // hit-tested against the unclamped rectangle. An inverted rectangle, such as {0, 0, -1, -1},
    // gives false before anything is scanned.
    if (!grid || s.Left > s.Right || s.Top > s.Bottom) return false;
    for (int32_t column = std::max(0, s.Left); column <= std::min(grid->Columns - 1, s.Right); ++column)
        for (int32_t row = std::max(0, s.Top); row <= std::min(grid->Rows - 1, s.Bottom); ++row)
            if (grid->CellAt(column, row)) return true;
    for (const TSegnoGrafico* sign = grid->Signs->head; sign; sign = sign->Next)
        if (sign->HitTest(s.Top, s.Left, s.Bottom, s.Right)) return true;
    return false;
}

}  // namespace

TPrintContent TStampa::Content() const {
    // One scratch area is shared by both scheme tests; only their true/false results are kept.
    TPrintContent c;
    TSchemeArea area;
    c.NetworkScheme = SchemeArea(NetworkSchemeFlags(), area);
    c.HeadEndScheme = SchemeArea(HeadEndSchemeFlags(), area);
    c.NetworkList = ListHasRows(ListNetwork);
    c.HeadEndList = ListHasRows(ListHeadEnd);
    c.Schemes = Project && (Drawn(Project->NetworkGrid, true) || Drawn(Project->HeadEndGrid, false));
    const AnsiString page = SelectedPage ? SelectedPage() : AnsiString();
    // Only the "Rete" and "Testa" pages have a grid to search. Any other page, or no project,
    // leaves the selection test false.
    const TGridData* shown = !Project          ? nullptr
                             : page == "Rete"  ? Project->NetworkGrid
                             : page == "Testa" ? Project->HeadEndGrid
                                               : nullptr;
    // Without a selection callback an inverted rectangle is passed, which makes the area test
    // false.
    c.SelectedArea = SelectionDrawn(shown, DrawSelection ? DrawSelection() : TCellRect{0, 0, -1, -1});
    c.Estimate = Project && Project->Estimate && !Project->Estimate->PrintsNothing();
    return c;
}

void TStampa::PrintNetworkSchemeCommand(TPrintDialog* dialog) {
    TSchemeArea area;
    // A scheme whose area finds nothing reports it and never opens the printer dialog.
    if (!SchemeArea(NetworkSchemeFlags(), area))
        return NothingToPrint("La rete non ha componenti da stampare.");
    if (!AskPrinter(dialog, "Rete")) return;
    PrintJob([&] { PrintNetwork(0); }, SchemeOrientation(NetworkSchemeFlags()));
}

void TStampa::PrintHeadEndSchemeCommand(TPrintDialog* dialog) {
    TSchemeArea area;
    if (!SchemeArea(HeadEndSchemeFlags(), area))
        return NothingToPrint("La testa non ha componenti da stampare.");
    if (!AskPrinter(dialog, "Testa")) return;
    PrintJob([&] { PrintHeadEnd(0); }, SchemeOrientation(HeadEndSchemeFlags()));
}

void TStampa::PrintSelectedAreaCommand(TPrintDialog* dialog) {
    const bool network = SelectedPage && SelectedPage() == "Rete";
    // Any page other than "Rete" takes the head-end flags. SchemeSelection is added so that only
    // the selected block is measured and printed.
    const int32_t flags = (network ? NetworkSchemeFlags() : HeadEndSchemeFlags()) | SchemeSelection;
    TSchemeArea area;
    // Both tests must pass. Content() recomputes every content flag just to read the selected-area
    // result.
    if (!SchemeArea(flags, area) || !Content().SelectedArea)
        return NothingToPrint("L'area selezionata non contiene nulla da stampare.");
    if (!AskPrinter(dialog, "Area selezionata")) return;
    // With no options the cell width passed is 0.
    PrintJob([&] { PrintScheme(flags, Opzioni ? Opzioni->maxCellWidth : 0.0f, 0); },
             SchemeOrientation(flags));
}

void TStampa::PrintSchemesAndListsCommand(TPrintDialog* dialog) {
    const bool network = Project && Drawn(Project->NetworkGrid, true);
    const bool headEnd = Project && Drawn(Project->HeadEndGrid, false);
    if (!network && !headEnd) return NothingToPrint("Né la rete né la testa hanno componenti da stampare.");
    if (!AskPrinter(dialog, "Schemi ed elenco")) return;
    // The job's orientation follows the first scheme it prints: the network when it is drawn,
    // otherwise the head end.
    const TPrinterOrientation first =
        SchemeOrientation(network ? NetworkSchemeFlags() : HeadEndSchemeFlags());
    PrintJob(
        [&] {
            // The page order is the network scheme, the head-end scheme, the head-end list, then
            // the network list. Each list prints only when its grid is drawn.
            if (network) PrintNetwork(0);
            if (headEnd) PrintHeadEnd(0);
            if (headEnd) PrintComponentList(ListHeadEnd, 0);
            if (network) PrintComponentList(ListNetwork, 0);
        },
        first);
}

void TStampa::PrintCalculationsCommand(TPrintDialog* dialog) {
    TInfoStampaCalcoli* f = CalculationsForm;
    // Without the form, a project or a network grid the command does nothing and shows no message.
    if (!f || !Project || !Project->NetworkGrid) return;
    f->LPrese->Items->Clear();
    int outlets = 0;
    // The outlets are counted along the FirstOutlet/NextOutlet chain while their short codes fill
    // the list. Offer then decides which tables the form allows.
    for (TCella* o = Project->NetworkGrid->FirstOutlet; o; o = o->NextOutlet, ++outlets)
        f->LPrese->Items->Add(o->GetShortCode());
    f->Offer(NetworkTablesShown(), ChannelTablesShown(), outlets);
    // A choice that would print nothing is said, and the form comes back with it.
    for (;;) {
        if (f->ShowModal() != mrOk) return;
        const AnsiString refusal = f->Refusal();
        if (refusal.empty()) break;
        Application->MessageBox(refusal, ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!AskPrinter(dialog, "Calcoli")) return;
    // The "all outlets" tick goes to each table together with the list, whose selection matters
    // otherwise.
    const bool all = f->CTutte->Checked;
    // The three tables print in one job, in this order. Each table receives its own check boxes.
    PrintJob([&] {
        PrintSignalLimits(f->CMinMaxTesta->Checked, f->CMinMaxPrese->Checked, all, f->LPrese, 0);
        PrintOutletSeparations(f->CSepPrese->Checked, all, f->LPrese, 0);
        PrintChannelTable(f->CCanaliTesta->Checked, f->CCanaliPrese->Checked, all, f->LPrese, 0);
    });
}
