// "Strumenti > Determinazione automatica componenti" run while the
// "Preventivo" page is on screen: the page shows the articles the choice
// gave at once, and a price typed on it then stays through another page
// and is in the file saved and opened again. Screenshot:
// auto-choice-estimate.png.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <string>

#include "app/estimate_page.h"
#include "cells/cables.h"
#include "document/estimate.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"

using namespace qttest;

namespace {

constexpr const char* AutoChoiceItem = "Determinazione automatica &componenti";

// The wizard's terrestrial network of one staircase of three floors of two
// flats, one outlet a flat.
void DesignRiser(TAutoProgetto& w) {
    SetBuilding(w, 1, 3, 2, TAppartamento{1, 0, 0, 0, 5, 5}, 0);
    ChooseAndFinish(w, {ChoiceTerrestre, ChoiceRete});
}

// The estimate grid's row of that code, 0 when none.
int RowOf(TPaginaPreventivo& page, const std::string& code) {
    TStringGrid& g = *page.GridPreventivo;
    for (int r = 1; r < g.RowCount; ++r)
        if (g.Cells[0][r] == code) return r;
    return 0;
}

TCella* Named(TGridData& grid, const AnsiString& shortCode) {
    for (TCella* c = grid.Anchor; c; c = c->NextCell)
        if (c->GetShortCode() == shortCode) return c;
    return nullptr;
}

const TRigaPreventivo* EstimateRow(TProgetto& project, const std::string& code) {
    for (const TRigaPreventivo& r : project.Estimate->Rows())
        if (r.Code == code) return &r;
    return nullptr;
}

}  // namespace

TEST(QtAutoChoice, AutoChoicePagesFollow) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    ScopedProgram program;
    TAntenne& f = *StartDesigned(program, DesignRiser);
    QMenuBar* bar = WindowOf(&f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TProgetto& project = *f.CurrentProject;
    ASSERT_EQ(project.Step, 2);
    TGridData& grid = *project.NetworkGrid;

    // The riser's runs at the most their form takes.
    ClickTab(f, PageRete);
    for (const char* name : {"C1", "C4", "C7"}) {
        auto* run = dynamic_cast<TNCavo*>(Named(grid, name));
        ASSERT_NE(run, nullptr) << name;
        ASSERT_NO_FATAL_FAILURE(TypeRunLength(f, *run, "200"));
        ASSERT_FLOAT_EQ(run->PassAttenuation(), 200.0f) << name;
    }
    TCella* tap = Named(grid, "R1");
    ASSERT_NE(tap, nullptr);
    const std::string before = tap->Code;

    ClickTab(f, PagePreventivo);
    TPaginaPreventivo& page = *f.EstimatePage;
    ASSERT_GT(RowOf(page, before), 0);

    ASSERT_TRUE(MenuItemEnabled(bar, "S&trumenti", AutoChoiceItem));
    {
        TBoxAnswers boxes;
        TAutoProgetto* wizard = f.Wizard;
        ClickMenu(bar, "S&trumenti", AutoChoiceItem, wizard,
                  [wizard] { QTest::mouseClick(WindowOf(wizard->BAvanti), Qt::LeftButton); });
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts[0].find("R1 (" + tap->Code + ")"), std::string::npos) << boxes.Texts[0];
    }
    const std::string after = tap->Code;
    ASSERT_NE(after, before);
    EXPECT_EQ(f.SelectedPage(), PagePreventivo);
    // On screen at once: the new article, the old one gone.
    const int row = RowOf(page, after);
    ASSERT_GT(row, 0);
    EXPECT_EQ(RowOf(page, before), 0);
    SaveShot(&f, "auto-choice-estimate.png");

    // A price typed on its row and Invio.
    QLineEdit* line = EditCell(page.GridPreventivo, 7, row);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "9,99");
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
    ASSERT_TRUE(WaitUntil([&] {
        const TRigaPreventivo* r = EstimateRow(project, after);
        return r && r->UnitPrice > 9.98f && r->UnitPrice < 10.0f;
    }));

    // Another page and back: the price stays.
    ClickTab(f, PageRete);
    ClickTab(f, PagePreventivo);
    const int again = RowOf(page, after);
    ASSERT_GT(again, 0);
    EXPECT_EQ(Trim(page.GridPreventivo->Cells[7][again]), "9,99");

    // Saved and opened again: the file holds it.
    const std::string file = program.Dir().File("riser.ant");
    SaveAsFromMenu(bar, file);
    ASSERT_EQ(project.Name, file);
    OpenFromMenu(bar, file);
    Settle();
    ASSERT_EQ(f.CurrentProject->Name, file);
    const TRigaPreventivo* opened = EstimateRow(*f.CurrentProject, after);
    ASSERT_NE(opened, nullptr);
    EXPECT_NEAR(opened->UnitPrice, 9.99f, 0.001f);
    EXPECT_EQ(EstimateRow(*f.CurrentProject, before), nullptr);
}
