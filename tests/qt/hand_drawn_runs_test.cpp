// Cable runs drawn again by hand on a network the wizard designed (terrestrial,
// one staircase of two floors, one flat a floor with one outlet: a line of
// two taps, each with its outlet's run): a run whose article came through
// "Copia su tutti" has no length until its form gets one.
//
// The window admissible at the head end ("Segnali ammissibili in uscita dal
// Terminale di Testa") is shown whole or not at all: with one outlet's run
// without a length, or both, every cell of the table on "Calcoli rete", on
// "Calcoli rete richiesti" and in "Stampa > Calcoli" is "*", never "0" nor
// the other outlet's figure; with every length given, the return channel
// has its window at both ends.
//
// "Strumenti > Determinazione automatica componenti" is grey while a run
// has no length, and offered, working, once the run's form has given it.
// PDFs and screenshots: hand-drawn-*.pdf, hand-drawn-*.png in
// test-artefacts/ of the build folder.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <sstream>
#include <string>
#include <vector>

#include "cells/cables.h"
#include "cells/component_data.h"
#include "cells/pass_links.h"
#include "dialogs/component_palette.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/report_pages.h"
#include "printing/calc_print_options.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"
#include "qt/pdf_files.h"

namespace {

using namespace qttest;

constexpr const char* HeadEndTitle = "Segnali ammissibili in uscita dal Terminale di Testa in dB";
constexpr const char* AutoChoiceItem = "Determinazione automatica &componenti";

// The wizard's defaults, terrestrial and the network alone, for one
// staircase of two floors with one flat a floor and one outlet a flat.
void DesignSmallLine(TAutoProgetto& w) {
    SetBuilding(w, 1, 2, 1, TAppartamento{1, 0, 0, 0, 5, 5}, 0);
    ChooseAndFinish(w, {ChoiceTerrestre, ChoiceRete});
}

TAntenne& StartSmallLine(ScopedProgram& program) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    return *StartDesigned(program, DesignSmallLine);
}

// The runs that end at the outlets, in the outlets' order.
std::vector<TNCavo*> OutletRuns(TProgetto& project) {
    std::vector<TNCavo*> runs;
    for (TCella* o = project.NetworkGrid->FirstOutlet; o; o = o->NextOutlet)
        if (auto* run = dynamic_cast<TNCavo*>(InputNeighbour(*o, 0))) runs.push_back(run);
    return runs;
}

std::vector<std::string> Lines(TRichEdit* report) {
    std::vector<std::string> lines;
    for (int i = 0; i < report->Lines->Count(); ++i) lines.push_back(report->Lines->Strings(i));
    return lines;
}

// The band cells of a row, after its label.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    std::string cell;
    std::getline(in, cell, '\t');
    while (std::getline(in, cell, '\t'))
        if (!cell.empty() && cell != " ") cells.push_back(cell);
    return cells;
}

// The minima and maxima of the first output in the head end's table of a
// report: the "Minimo" and "Massimo" rows after the title.
struct TWindowRows {
    std::vector<std::string> Minima, Maxima;
};
TWindowRows HeadEndRows(const std::vector<std::string>& lines, const std::string& title) {
    TWindowRows rows;
    size_t at = 0;
    while (at < lines.size() && lines[at] != title) ++at;
    for (; at < lines.size() && rows.Maxima.empty(); ++at) {
        if (lines[at].rfind("Minimo\t", 0) == 0) rows.Minima = Cells(lines[at]);
        if (lines[at].rfind("Massimo\t", 0) == 0) rows.Maxima = Cells(lines[at]);
    }
    return rows;
}

// The words of a printed line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The head end's table printed by "Stampa > Calcoli" with that table alone
// ticked: the row of "Uscita 1" (minima) and the row below it (maxima).
TWindowRows PrintedHeadEndRows(TAntenne& f, QMenuBar* bar, const std::string& name) {
    TWindowRows rows;
    TInfoStampaCalcoli* calc = f.Printing().CalculationsForm;
    EXPECT_NE(calc, nullptr);
    if (!calc) return rows;
    const std::string pdf = FreshArtefact(name);
    ClickMenu(bar, "&Stampa", "&Calcoli", calc, [&] {
        for (TCheckBox* table : {calc->CMinMaxTesta, calc->CMinMaxPrese, calc->CSepPrese, calc->CCanaliTesta,
                                 calc->CCanaliPrese})
            if (table->Checked != (table == calc->CMinMaxTesta)) {
                QWidget* w = WidgetOf(table);
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
                Settle();
            }
        AnswerPrintDialogWithPdf(pdf);
        QTest::mouseClick(WidgetOf(calc->BOk), Qt::LeftButton);
    });
    EXPECT_TRUE(WaitUntil([&] { return FileExists(pdf); })) << name;
    if (!FileExists(pdf)) return rows;
    Render(pdf);
    std::istringstream in(Shell("pdftotext -layout '" + pdf + "' - 2>&1"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!Words(l).empty()) lines.push_back(l);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> w = Words(lines[i]);
        if (w.size() < 2 || w[0] != "Uscita" || w[1] != "1") continue;
        rows.Minima.assign(w.begin() + 2, w.end());
        rows.Maxima = Words(lines[i + 1]);
        break;
    }
    return rows;
}

bool Figure(const std::string& cell) {
    return !cell.empty() && std::isdigit(static_cast<unsigned char>(cell[0]));
}

// The person's mouse on the drawing.
void Mouse(TDrawWindow* drawing, QEvent::Type type, int32_t column, int32_t row, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QWidget* view = WidgetOf(drawing);
    const QPoint at = Middle(drawing, column, row);
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// A straight run from one square to another of a row drawn again by hand
// in the drawing step: its squares selected with the mouse and Maiusc and
// deleted with Canc, then the straight cable tool of the palette, turned
// to lie along the row, dragged over them.
void RedrawRun(TAntenne& f, int32_t first, int32_t last, int32_t row) {
    TDrawWindow* drawing = f.DrawWindow;
    TGridData& grid = *drawing->Grid();
    drawing->LeftCol = std::max(0, first - 2);
    drawing->TopRow = std::max(0, row - 2);
    Settle();
    QWidget* view = WidgetOf(drawing);
    QTest::mouseClick(view, Qt::LeftButton, {}, Middle(drawing, first, row));
    for (int32_t c = first; c < last; ++c) QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    Settle();
    for (int32_t c = first; c <= last; ++c) ASSERT_EQ(grid.CellAt(c, row), nullptr) << c;

    TPannelloComponenti* palette = f.Palette;
    ASSERT_TRUE(palette->Visible);
    TSpeedButton* tool = palette->ButtonNamed("BLinea");
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(WidgetOf(palette), Qt::LeftButton, {},
                      QPoint(tool->Left + tool->Width / 2, tool->Top + tool->Height / 2));
    Settle();
    for (int turns = 0; turns < 4 && palette->Rotation() % 2 != 1; ++turns) {
        QTest::mouseClick(WidgetOf(palette->BRuota), Qt::LeftButton);
        Settle();
    }
    ASSERT_EQ(palette->Rotation() % 2, 1);
    Mouse(drawing, QEvent::MouseButtonPress, first, row, Qt::LeftButton, Qt::LeftButton);
    for (int32_t c = first + 1; c <= last + 1; ++c)
        Mouse(drawing, QEvent::MouseMove, c, row, Qt::NoButton, Qt::LeftButton);
    Mouse(drawing, QEvent::MouseButtonRelease, last + 1, row, Qt::LeftButton, Qt::NoButton);
    Settle();
    for (int32_t c = first; c <= last; ++c)
        ASSERT_NE(dynamic_cast<TNCavo*>(grid.CellAt(c, row)), nullptr) << c;
}

}  // namespace

TEST(QtHandDrawnRuns, HeadEndWindowNeverPartialOnThePagesAndInThePrint) {
    ScopedProgram program;
    TAntenne& f = StartSmallLine(program);
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TProgetto& project = *f.CurrentProject;
    ASSERT_EQ(project.Step, 2);
    const std::vector<TNCavo*> runs = OutletRuns(project);
    ASSERT_EQ(runs.size(), 2u);
    std::vector<float> lengths;
    for (TNCavo* run : runs) lengths.push_back(run->PassAttenuation());
    for (float length : lengths) ASSERT_GT(length, 0.0f);

    const struct {
        const char* name;
        size_t without;  // the first runs of the outlets without a length
    } cases[] = {
        {"every-length", 0},
        {"one-run-without-length", 1},
        {"both-runs-without-length", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < runs.size(); ++i)
            runs[i]->SetLength(i < c.without ? CableLengthNone : lengths[i]);
        project.NetworkGrid->MarkAllOutOfDate();

        ClickTab(f, PageCalcoliRete);
        SaveShot(&f, ("hand-drawn-" + std::string(c.name) + "-page.png").c_str());
        const TWindowRows page = HeadEndRows(Lines(f.ReteReport.Report), HeadEndTitle);
        ClickTab(f, PageCalcoliReteRichiesti);
        const TWindowRows required = HeadEndRows(Lines(f.ReteRichiestiReport.Report), HeadEndLimitsTitle);
        const TWindowRows printed = PrintedHeadEndRows(f, bar, "hand-drawn-" + std::string(c.name) + ".pdf");

        for (const auto& [table, rows] :
             {std::make_pair("Calcoli rete", page), std::make_pair("Calcoli rete richiesti", required),
              std::make_pair("Stampa > Calcoli", printed)}) {
            SCOPED_TRACE(table);
            ASSERT_GT(rows.Minima.size(), 1u);
            ASSERT_EQ(rows.Maxima.size(), rows.Minima.size());
            if (c.without == 0) {
                // The return channel, "C. Rit", from every outlet: two figures.
                EXPECT_TRUE(Figure(rows.Minima[0])) << rows.Minima[0];
                EXPECT_TRUE(Figure(rows.Maxima[0])) << rows.Maxima[0];
                continue;
            }
            for (size_t b = 0; b < rows.Minima.size(); ++b) {
                EXPECT_EQ(rows.Minima[b], "*") << "band " << b;
                EXPECT_EQ(rows.Maxima[b], "*") << "band " << b;
            }
        }
    }
}

TEST(QtHandDrawnRuns, AutoSizingOfferedOnlyWhenItCanWork) {
    ScopedProgram program;
    TAntenne& f = StartSmallLine(program);
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TProgetto& project = *f.CurrentProject;
    ASSERT_EQ(project.Step, 2);
    EXPECT_TRUE(MenuItemEnabled(bar, "S&trumenti", AutoChoiceItem));

    // The first outlet's run drawn again by hand, in the drawing step.
    std::vector<TNCavo*> runs = OutletRuns(project);
    ASSERT_EQ(runs.size(), 2u);
    const TCella* outlet = project.NetworkGrid->FirstOutlet;
    const int32_t row = runs[0]->Row, first = runs[0]->Column, last = outlet->Column - 1;
    ASSERT_EQ(outlet->Row, row);
    ASSERT_LT(first, last);
    ClickTab(f, PageRete);
    StepWithFine(f);
    ASSERT_EQ(project.Step, 1);
    ChooseFromMenu(bar, "&Visualizza", {"&Barra Strumenti"});
    ASSERT_NO_FATAL_FAILURE(RedrawRun(f, first, last, row));
    StepWithFine(f);
    ASSERT_EQ(project.Step, 2);
    auto* redrawn = dynamic_cast<TNCavo*>(project.NetworkGrid->CellAt(first, row));
    ASSERT_NE(redrawn, nullptr);
    ASSERT_TRUE(redrawn->IsRunHead());
    EXPECT_FALSE(redrawn->Described);
    EXPECT_FALSE(MenuItemEnabled(bar, "S&trumenti", AutoChoiceItem));

    // "Copia su tutti" from the first run gives it the article, no length.
    TNCavo* source = dynamic_cast<TNCavo*>(OutputNeighbour(*project.NetworkGrid->Anchor, 0));
    ASSERT_NE(source, nullptr);
    {
        TBoxAnswers boxes;
        boxes.Answers = {"Sì"};
        ChooseOnCell(f, *source, "Copia su tutti");
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
    }
    ASSERT_TRUE(redrawn->Described);
    ASSERT_EQ(redrawn->Code, source->Code);
    ASSERT_TRUE(LacksLength(redrawn));
    SaveShot(&f, "hand-drawn-copied.png");
    EXPECT_FALSE(MenuItemEnabled(bar, "S&trumenti", AutoChoiceItem));

    // The length typed on the run's form: the command is offered, and works.
    ClickTab(f, PageRete);
    ASSERT_NO_FATAL_FAILURE(TypeRunLength(f, *redrawn, "12"));
    ASSERT_FLOAT_EQ(redrawn->PassAttenuation(), 12.0f);
    ASSERT_TRUE(MenuItemEnabled(bar, "S&trumenti", AutoChoiceItem));
    TBoxAnswers boxes;
    TAutoProgetto* wizard = f.Wizard;
    ClickMenu(bar, "S&trumenti", AutoChoiceItem, wizard, [wizard] {
        EXPECT_EQ(wizard->BAvanti->Caption.Get(), "Ok");
        QTest::mouseClick(WindowOf(wizard->BAvanti), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
    Settle();
    SaveShot(&f, "hand-drawn-sized.png");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0].rfind("Determinazione componenti con calcolo a ", 0), 0u) << boxes.Texts[0];
    EXPECT_NE(boxes.Texts[0].find("completata con successo"), std::string::npos) << boxes.Texts[0];
}
