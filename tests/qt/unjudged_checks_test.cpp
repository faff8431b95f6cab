// What the network's checks could not judge is said, never passed as "Ok".
// On the designed staircase: cable runs left without a length (as "Copia su
// tutti" leaves a run drawn by hand: the article, no length) are named on
// "Calcoli rete", found by "Trova", named in the calculation print, and the
// component lists of both grids print no placeholder for their metres; a
// run lengthened until bands lose their window at the head end keeps the
// difference check from "Ok" while the page shows a difference over the
// limit. PDFs and screenshots: unjudged-*.pdf, unjudged-*.png in
// test-artefacts/ of the build folder.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cells/cables.h"
#include "cells/component_data.h"
#include "core/options.h"
#include "document/grid.h"
#include "document/project.h"
#include "printing/calc_print_options.h"
#include "qt/designed_project.h"
#include "qt/menu_clicks.h"
#include "qt/pdf_files.h"

namespace {

using namespace qttest;

// The cable runs of a grid, run heads, in the grid's order.
std::vector<TNCavo*> Runs(TGridData& grid) {
    std::vector<TNCavo*> runs;
    for (TCella* c = grid.Anchor ? grid.Anchor->NextCell : nullptr; c; c = c->NextCell)
        if (auto* cable = dynamic_cast<TNCavo*>(c); cable && cable->IsRunHead() && !cable->IsBridge() &&
                                                    cable->PassAttenuation() != CableLengthUncounted)
            runs.push_back(cable);
    return runs;
}

std::vector<std::string> ReportLines(TAntenne& f) {
    std::vector<std::string> lines;
    TRichEdit* report = f.ReteReport.Report;
    for (int i = 0; i < report->Lines->Count(); ++i) lines.push_back(report->Lines->Strings(i));
    return lines;
}

// The report's line that starts with that text, or "none".
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return l;
    return "none";
}

// The lines of a PDF as pdftotext lays them out, blanks collapsed.
std::vector<std::string> PdfLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(Shell("pdftotext -layout '" + file + "' - 2>&1"));
    for (std::string l; std::getline(in, l);) lines.push_back(Collapsed(l));
    return lines;
}

// A print item of the "Stampa" menu clicked, its print dialog answered with
// a PDF file of that name; the file once written.
std::string PrintFromMenu(QMenuBar* bar, const QString& item, const std::string& name) {
    const std::string pdf = FreshArtefact(name);
    AnswerPrintDialogWithPdf(pdf);
    ChooseFromMenu(bar, "&Stampa", {item});
    EXPECT_TRUE(WaitUntil([&] { return FileExists(pdf); })) << name;
    if (FileExists(pdf)) Render(pdf);
    return pdf;
}

// "Stampa > Calcoli" with every table ticked, printed to a PDF file.
std::string PrintCalculations(TAntenne& f, QMenuBar* bar, const std::string& name) {
    TInfoStampaCalcoli* calc = f.Printing().CalculationsForm;
    EXPECT_NE(calc, nullptr);
    if (!calc) return {};
    const std::string pdf = FreshArtefact(name);
    ClickMenu(bar, "&Stampa", "&Calcoli", calc, [&] {
        for (TCheckBox* table : {calc->CMinMaxTesta, calc->CMinMaxPrese, calc->CSepPrese, calc->CCanaliTesta,
                                 calc->CCanaliPrese})
            if (!table->Checked) {
                QWidget* w = WidgetOf(table);
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
                Settle();
            }
        AnswerPrintDialogWithPdf(pdf);
        QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton);
    });
    EXPECT_TRUE(WaitUntil([&] { return FileExists(pdf); }));
    if (FileExists(pdf)) Render(pdf);
    return pdf;
}

// "Trova" > item on the page shown: the square the drawing selects.
std::pair<int32_t, int32_t> Found(TAntenne& f, QMenuBar* bar, const QString& item) {
    f.DrawWindow->Selection = TGridRect{0, 0, 0, 0};
    ChooseFromMenu(bar, "&Trova", {item});
    const TGridRect s = f.DrawWindow->Selection;
    return {s.Left, s.Top};
}

// The band cells of a report row (after its label's tabs).
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(row);
    std::getline(in, cell, '\t');  // the label
    while (std::getline(in, cell, '\t'))
        if (!cell.empty()) cells.push_back(cell);
    return cells;
}

double Number(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    return std::strtod(s.c_str(), nullptr);
}

// The staircase designed, figures typed and shown the Italian way.
TAntenne& StartStaircase(ScopedProgram& program) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TBoxAnswers designMessages("OK");
    return *StartDesigned(program, 2, 10);
}

}  // namespace

TEST(QtUnjudgedChecks, CableWithoutLengthNamed) {
    ScopedProgram program;
    TAntenne& f = StartStaircase(program);
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TProgetto& project = *f.CurrentProject;
    ASSERT_EQ(project.Step, 2);

    // Two runs of the network and one of the head end without a length.
    std::vector<TNCavo*> network = Runs(*project.NetworkGrid);
    std::vector<TNCavo*> headEnd = Runs(*project.HeadEndGrid);
    ASSERT_GE(network.size(), 4u);
    ASSERT_GE(headEnd.size(), 1u);
    std::vector<TNCavo*> lengthless = {network[1], network[3]};
    for (TNCavo* run : lengthless) run->SetLength(CableLengthNone);
    headEnd[0]->SetLength(CableLengthNone);
    const std::string names = lengthless[0]->GetShortCode() + ", " + lengthless[1]->GetShortCode();
    project.NetworkGrid->MarkAllOutOfDate();
    project.HeadEndGrid->MarkAllOutOfDate();

    // "Calcoli rete": neither check says "Ok", and the runs are named.
    ClickTab(f, PageCalcoliRete);
    SaveShot(&f, "unjudged-lengths-page.png");
    const std::vector<std::string> lines = ReportLines(f);
    EXPECT_EQ(LineStarting(lines, "Controllo separazione prese:"),
              "Controllo separazione prese: Non verificato");
    EXPECT_EQ(LineStarting(lines, "Controllo differenza segnale alle prese:"),
              "Controllo differenza segnale alle prese: Non verificato");
    EXPECT_EQ(LineStarting(lines, "Manca la lunghezza"),
              "Manca la lunghezza dei cavi " + names +
                  ": i calcoli che passano da questi cavi non sono possibili (Trova > Cavo non definito).");

    // "Trova" selects the first run without a length on each grid.
    ClickTab(f, PageRete);
    const std::pair<int32_t, int32_t> first{lengthless[0]->Column, lengthless[0]->Row};
    EXPECT_EQ(Found(f, bar, "Cavo non definito"), first);
    EXPECT_EQ(Found(f, bar, "Componente calcoli non definito"), first);
    EXPECT_EQ(Found(f, bar, "Componente non definito"), first);
    SaveShot(&f, "unjudged-lengths-found.png");
    ClickTab(f, PageTesta);
    EXPECT_EQ(Found(f, bar, "Cavo non definito"), std::make_pair(headEnd[0]->Column, headEnd[0]->Row));

    // The calculation print names them above its tables.
    const std::string calculations = PdfText(PrintCalculations(f, bar, "unjudged-calculations.pdf"));
    EXPECT_NE(calculations.find("Manca la lunghezza dei cavi " + names + ":"), std::string::npos)
        << calculations;
    EXPECT_NE(calculations.find("Manca la lunghezza dei cavi " + names + ", " + headEnd[0]->GetShortCode()),
              std::string::npos)
        << "the channel table: " << calculations;

    // The component lists: a run without a length has no figure for its
    // metres, the others theirs.
    for (const auto& [item, pdf, runs] :
         {std::make_tuple("Elenco componenti di ret&e", "unjudged-list-network.pdf", network),
          std::make_tuple("Elenco componenti di test&a", "unjudged-list-head-end.pdf", headEnd)}) {
        SCOPED_TRACE(pdf);
        const std::vector<std::string> rows = PdfLines(PrintFromMenu(bar, item, pdf));
        for (TNCavo* run : runs) {
            const std::string code = run->GetShortCode();
            std::string row = "none";
            for (const std::string& r : rows)
                if (r.rfind(" " + code + " ", 0) == 0 || r.rfind(code + " ", 0) == 0) row = r;
            const bool given = IsRealLevel(run->PassAttenuation());
            const std::string metres = given ? FormatFloat("#0.00", run->PassAttenuation()) : "";
            EXPECT_NE(row, "none") << code;
            if (given) {
                EXPECT_NE(row.find(" " + metres + " "), std::string::npos) << row;
            }
            EXPECT_EQ(row.find("500001"), std::string::npos) << row;
        }
        for (const std::string& r : rows) EXPECT_EQ(r.find("50000"), std::string::npos) << r;
    }
}

TEST(QtUnjudgedChecks, CheckNeverOkUnjudged) {
    ScopedProgram program;
    TAntenne& f = StartStaircase(program);
    TProgetto& project = *f.CurrentProject;
    ASSERT_EQ(project.Step, 2);
    TNCavo* run = nullptr;
    for (TNCavo* r : Runs(*project.NetworkGrid))
        if (r->GetShortCode() == "C7") run = r;
    ASSERT_NE(run, nullptr);

    // Lengthened ten metres at a time, bands lose their window at the head
    // end one after the other: at every length a "Differenza" over the
    // band's limit makes the check's line "Errore", and a band without a
    // window keeps it from "Ok".
    int mostWindowless = 0;
    int overWithoutWindow = 0;
    for (int metres = 60; metres <= 150; metres += 10) {
        SCOPED_TRACE(std::to_string(metres) + " m");
        ClickTab(f, PageRete);
        ASSERT_NO_FATAL_FAILURE(TypeRunLength(f, *run, std::to_string(metres).c_str()));
        ASSERT_FLOAT_EQ(run->PassAttenuation(), float(metres));
        ClickTab(f, PageCalcoliRete);
        const std::vector<std::string> lines = ReportLines(f);
        const std::string verdict = LineStarting(lines, "Controllo differenza segnale alle prese:");
        // Band 0, the return channel, is not compared.
        const std::vector<std::string> minima = Cells(LineStarting(lines, "Minimo\t"));
        const std::vector<std::string> spread = Cells(LineStarting(lines, "Differenza\t"));
        ASSERT_GT(minima.size(), 1u);
        ASSERT_EQ(spread.size(), minima.size());
        int windowless = 0;
        std::string over;
        for (size_t b = 1; b < spread.size(); ++b) {
            if (minima[b] == "*") ++windowless;
            if (spread[b] != "*" && Number(spread[b]) > Opzioni->limits[b][LimitDiffMax]) {
                over += " " + spread[b];
                if (minima[b] == "*") ++overWithoutWindow;
            }
        }
        mostWindowless = std::max(mostWindowless, windowless);
        if (!over.empty()) {
            EXPECT_EQ(verdict, "Controllo differenza segnale alle prese: Errore") << "differences" << over;
        }
        if (windowless > 0) {
            EXPECT_NE(verdict, "Controllo differenza segnale alle prese: Ok");
        }
        SaveShot(&f, ("unjudged-run-" + std::to_string(metres) + ".png").c_str());
    }
    EXPECT_GE(mostWindowless, 2);
    EXPECT_GT(overWithoutWindow, 0);
}
