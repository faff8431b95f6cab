// A cable run's length is the run's own, whatever gives the run its article:
// "Copia su ..." and "Copia su tutti" from the drawing's popup as the person
// opens it (the article and data go to the runs chosen), and a run's form
// after "Elimina descrizioni componenti" > "Cavi". Each run keeps its
// length, and the estimate counts the metres the runs have. Screenshots:
// copy-runs-*.png and redescribed-runs.png in test-artefacts/ of the build
// folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "app/main_form.h"
#include "cells/cables.h"
#include "cells/component_data.h"
#include "core/levels.h"
#include "document/copy_data.h"
#include "document/estimate.h"
#include "document/grid.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

using qttest::ClickTab;
using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

constexpr const char* CopiedCode = "GCX-99";

// The cable runs of the network: each run's head, by its short code.
std::map<std::string, TNCavo*> Runs(TGridData& grid) {
    std::map<std::string, TNCavo*> runs;
    for (TCella* c = grid.Anchor ? grid.Anchor->NextCell : nullptr; c; c = c->NextCell)
        if (auto* cable = dynamic_cast<TNCavo*>(c); cable && cable->IsRunHead() && !cable->IsBridge())
            runs[cable->GetShortCode()] = cable;
    return runs;
}

std::map<std::string, float> Lengths(const std::map<std::string, TNCavo*>& runs) {
    std::map<std::string, float> lengths;
    for (const auto& [name, cable] : runs) lengths[name] = cable->PassAttenuation();
    return lengths;
}

// The drawing scrolled so that the cable's square shows.
void ScrollTo(TDrawWindow* drawing, const TNCavo& cable) {
    drawing->LeftCol = std::max(0, cable.Column - 2);
    drawing->TopRow = std::max(0, cable.Row - 2);
    Settle();
}

// The metres the estimate counts of an article, as its grid shows them.
std::string EstimateMetres(TAntenne& form, const char* code) {
    ClickTab(form, PagePreventivo);
    const TStringGrid& grid = *form.EstimatePage->GridPreventivo;
    for (int row = 1; row < grid.RowCount - 1; ++row)
        if (Trim(grid.Cells[0][row]) == code) return Trim(grid.Cells[6][row]);
    return "none";
}

std::string Metres(double metres) { return FormatFloat("#0.#", metres); }

// A run's form opened as the person opens it, with a double click on the
// run's square: the length the form shows, then "Ok". A form that "Ok" does
// not close is left with "Annulla", so that the test goes on.
std::string ConfirmRunForm(TAntenne& form, TNCavo& run) {
    TDrawWindow* drawing = form.DrawWindow;
    ScrollTo(drawing, run);
    TDatiComponenti& f = *DatiComponenti;
    std::string shown = "no form";
    qttest::WhenInFront(&f, [&] {
        Settle();
        auto* length = qobject_cast<QLineEdit*>(WidgetOf(f.ValueEdit[1][0]));
        shown = length && length->isVisible() ? length->text().toStdString() : "no length";
        QTest::mouseClick(WindowOf(f.ButtonOk), Qt::LeftButton);
        qttest::WhenReady([&f] { return !WindowOf(&f)->isVisible(); },
                          [&f](bool closed) {
                              if (closed) return;
                              ADD_FAILURE() << "\"Ok\" left the form open";
                              QTest::mouseClick(WindowOf(f.ButtonAnnulla), Qt::LeftButton);
                          });
    });
    qttest::DoubleClickCell(drawing, run);
    return shown;
}

}  // namespace

// A cable given the article GCX-99 copied with "Copia su ..." onto one
// other described run, and then with "Copia su tutti" onto every run: each
// run takes the article and keeps its own length, and "Preventivo" counts
// GCX-99 as the runs' metres added up.
TEST(QtCopyRuns, CopyDataKeepsRunLengths) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    ClickTab(*form, PageRete);
    TGridData& grid = *form->CurrentProject->NetworkGrid;
    const std::map<std::string, TNCavo*> runs = Runs(grid);
    const std::map<std::string, float> lengths = Lengths(runs);
    ASSERT_GE(runs.size(), 3u);
    // The source: the run whose length is the greatest, given an article of
    // its own (as typed on its form); the target: a run of another length.
    auto longest = runs.begin();
    for (auto at = runs.begin(); at != runs.end(); ++at)
        if (lengths.at(at->first) > lengths.at(longest->first)) longest = at;
    TNCavo& source = *longest->second;
    const std::string sourceName = longest->first;
    source.Code = CopiedCode;
    source.Article = "Cavo GCX 99";
    std::string targetName;
    for (const auto& [name, cable] : runs)
        if (cable != &source && cable->Described && lengths.at(name) > 0.0f &&
            lengths.at(name) != lengths.at(sourceName))
            targetName = name;
    ASSERT_FALSE(targetName.empty());
    TNCavo& target = *runs.at(targetName);
    form->CurrentProject->SetModified(ModAll);
    ASSERT_EQ(EstimateMetres(*form, CopiedCode), Metres(lengths.at(sourceName)));

    // "Copia su ...": every component listed, the target chosen, "Ok", "Sì".
    ClickTab(*form, PageRete);
    TFCopiaDati* copy = CopyDataForm();
    std::vector<std::string> listed;
    qttest::WhenInFront(copy, [&] {
        auto* all = qobject_cast<QCheckBox*>(WindowOf(copy->CNDescritti));
        ASSERT_NE(all, nullptr);
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
        ASSERT_TRUE(WaitUntil([&] { return !copy->CNDescritti->Checked; }));
        TListBox* list = copy->ListaComponenti;
        Settle();
        int index = -1;
        for (int i = 0; i < list->Items->Count(); ++i) {
            listed.push_back(list->Items->Strings(i));
            if (list->Items->Strings(i) == targetName) index = i;
        }
        ASSERT_GE(index, 0);
        list->TopIndex = index;
        Settle();
        const TRect item = list->ItemRect(index);
        QTest::mouseClick(WidgetOf(list), Qt::LeftButton, {},
                          QPoint((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return copy->ListaComponenti->SelCount() == 1; }));
        qttest::SaveShot(copy, "copy-runs-chosen.png");
        QTest::mouseClick(WidgetOf(copy->BOk), Qt::LeftButton);
    });
    {
        qttest::TBoxAnswers boxes;
        boxes.Answers = {"Sì"};
        qttest::ChooseOnCell(*form, source, "Copia su ...");
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty() && !WindowOf(copy)->isVisible(); }));
        Settle();
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{
                                   "Alcuni componenti selezionati sono già descritti. Procedere con la copiatura?"});
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), targetName), listed.end());
    EXPECT_EQ(target.Code, CopiedCode);
    EXPECT_EQ(target.Article, "Cavo GCX 99");
    EXPECT_FLOAT_EQ(target.PassAttenuation(), lengths.at(targetName));
    EXPECT_FLOAT_EQ(source.PassAttenuation(), lengths.at(sourceName));
    for (const auto& [name, cable] : runs)
        if (name != targetName && name != sourceName) {
            EXPECT_NE(cable->Code, CopiedCode) << name;
        }
    EXPECT_EQ(EstimateMetres(*form, CopiedCode),
              Metres(double(lengths.at(sourceName)) + double(lengths.at(targetName))));
    qttest::SaveShot(form, "copy-runs-estimate.png");

    // "Copia su tutti", "Sì": every run the article, each its own length.
    ClickTab(*form, PageRete);
    {
        qttest::TBoxAnswers boxes;
        boxes.Answers = {"Sì"};
        qttest::ChooseOnCell(*form, source, "Copia su tutti");
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
    }
    double total = 0.0;
    for (const auto& [name, cable] : runs) {
        EXPECT_EQ(cable->Code, CopiedCode) << name;
        EXPECT_FLOAT_EQ(cable->PassAttenuation(), lengths.at(name)) << name;
        const float length = lengths.at(name);
        if (length != CableLengthUncounted && length > 0.0f) total += length;
    }
    EXPECT_EQ(Runs(grid), runs);
    EXPECT_EQ(EstimateMetres(*form, CopiedCode), Metres(total));
    qttest::SaveShot(form, "copy-runs-all.png");
}

// "Elimina descrizioni componenti" > "Cavi" takes the articles away, never
// the lengths measured for the runs: each run's form then opens with the
// run's own length (the rest from the last cable confirmed) and "Ok" keeps
// it. Twice over, each form opened after one of a run of another length;
// "Preventivo" then counts the article's metres as the runs' lengths added up
// (the head end's runs of that article with them).
TEST(QtCopyRuns, RedescribedCableKeepsItsLength) {
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ClickTab(*form, PageRete);
    TGridData& grid = *form->CurrentProject->NetworkGrid;
    const std::map<std::string, TNCavo*> runs = Runs(grid);
    const std::map<std::string, float> lengths = Lengths(runs);
    std::set<float> distinct;
    double total = 0.0;
    for (const auto& [name, length] : lengths) {
        ASSERT_GT(length, 0.0f) << name;
        distinct.insert(length);
        total += length;
    }
    ASSERT_GE(distinct.size(), 2u);

    TNCavo& first = *runs.begin()->second;
    const std::string code = first.Code;
    ASSERT_FALSE(code.empty());
    // The head end's runs of that article count too (one without a length
    // counts none); nothing here touches them.
    for (const auto& [name, run] : Runs(*form->CurrentProject->HeadEndGrid))
        if (run->Code == code && run->PassAttenuation() > 0.0f) total += run->PassAttenuation();
    // The last cable confirmed: the first run's own form, "Ok".
    EXPECT_FLOAT_EQ(ParseLevel(ConfirmRunForm(*form, first)), lengths.begin()->second);

    qttest::TBoxAnswers boxes;
    for (int pass = 1; pass <= 2; ++pass) {
        ClickTab(*form, PageRete);
        boxes.Answers = {"Sì"};
        qttest::ChooseFromMenu(bar, "&Modifica", {"Elimina descrizioni componenti", "Cavi"});
        ASSERT_FALSE(form->FindPage(PagePreventivo)) << "pass " << pass;
        std::vector<std::string> order;
        for (const auto& [name, run] : runs) {
            ASSERT_FALSE(run->Described) << name;
            order.push_back(name);
        }
        if (pass == 2) std::reverse(order.begin(), order.end());
        for (const std::string& name : order) {
            TNCavo& run = *runs.at(name);
            const std::string shown = ConfirmRunForm(*form, run);
            EXPECT_FLOAT_EQ(ParseLevel(shown), lengths.at(name))
                << name << " shows " << shown << ", pass " << pass;
            EXPECT_TRUE(run.Described) << name;
            EXPECT_EQ(run.Code, code) << name;
        }
        if (pass == 1) qttest::SaveShot(form, "redescribed-runs.png");
        EXPECT_EQ(Lengths(runs), lengths) << "pass " << pass;
        EXPECT_EQ(EstimateMetres(*form, code.c_str()), Metres(total)) << "pass " << pass;
    }
    EXPECT_EQ(Runs(grid), runs);
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>(2, "Sei sicuro di volere eliminare le descrizioni di tutti i cavi?"));
}
