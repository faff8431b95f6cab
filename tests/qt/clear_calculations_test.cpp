// Calcoli > Cancella calcoli empties the pages of the required levels and of
// the required channels, and each is worked out again as soon as its tab is
// clicked: neither page stays blank, looking like a calculation that found
// nothing.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <string>

#include "qt/designed_project.h"
#include "qt/menu_clicks.h"

namespace {

using namespace qttest;

// What a report page shows: its report's lines and its messages.
int Shown(const TReportPage& page) {
    return page.Report->Lines->Count() + (page.Messages ? page.Messages->Items->Count() : 0);
}

}  // namespace

TEST(QtCalculations, ClearedCalculationsComeBackOnTheirPage) {
    ScopedProgram program;
    TAntenne* form = StartDesigned(program, 2, 10);
    ASSERT_EQ(form->CurrentProject->Step, 2);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* page;
        const TReportPage* report;
    } pages[] = {{PageCalcoliReteRichiesti, &form->ReteRichiestiReport},
                 {PageCalcoliCanaliRichiesti, &form->CanaliRichiestiReport}};
    for (const auto& p : pages) {
        ClickTab(*form, p.page);
        EXPECT_GT(Shown(*p.report), 0) << p.page;
    }
    ClickMenu(bar, "&Calcoli", "&Cancella calcoli");
    for (const auto& p : pages) EXPECT_EQ(Shown(*p.report), 0) << p.page;
    for (const auto& p : pages) {
        ClickTab(*form, PageCalcoliRete);
        ClickTab(*form, p.page);
        EXPECT_GT(Shown(*p.report), 0) << p.page << " stays empty";
    }
    SaveShot(form, "cleared-calculations-shown-again.png");
}
