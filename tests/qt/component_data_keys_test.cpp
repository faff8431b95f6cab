// What a person's keys leave in the component-data form: a refused edge, or
// one taken back with Esc, leaves its channel row on its plan and channel
// (a satellite converter's channel table, a head-end module's channel row);
// a refusal names the value as its tab shows it; Invio on a read-only cell
// and Esc in a cell keep the form open. Real keys and clicks throughout.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "cells/active_filters.h"
#include "cells/combo_string_grid.h"
#include "cells/factory.h"
#include "cells/sources.h"
#include "core/channel_plans.h"
#include "core/globals.h"
#include "document/grid.h"
#include "qt/designed_project.h"
#include "qt/qt_test_support.h"

using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

constexpr const char* EdgeFormat = "##0.##";

QLineEdit* LineOf(TControl* control) { return qobject_cast<QLineEdit*>(WidgetOf(control)); }

// The form's window active again, as after a person's click on it (the
// offscreen platform leaves none active once a message box has closed).
bool Active(TDatiComponenti& form) {
    QWidget* window = WindowOf(&form);
    return WaitUntil([&] {
        if (!qttest::BoxInFront() && !window->isActiveWindow()) window->activateWindow();
        return window->isActiveWindow();
    });
}

// A click on an edit, its text selected and typed over.
bool TypeOver(TDatiComponenti& form, TControl* edit, const char* text) {
    if (!Active(form)) return false;
    QLineEdit* line = LineOf(edit);
    if (!line) return false;
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    if (!WaitUntil([&] { return QApplication::focusWidget() == line; })) return false;
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
    Settle();
    return line->text() == QString::fromUtf8(text);
}

// A click on a cell of the channel table, its text typed over in the
// cell's editor.
QLineEdit* TypeInCell(TDatiComponenti& form, TComboStringGrid* grid, int col, int row, const char* text) {
    if (!Active(form)) return nullptr;
    QLineEdit* line = qttest::EditCell(grid, col, row);
    if (!line || !WaitUntil([&] { return QApplication::focusWidget() == line; })) return nullptr;
    QTest::keyClicks(line, text);
    Settle();
    return line->text() == QString::fromUtf8(text) ? line : nullptr;
}

// The texts of a row of the channel table.
std::vector<std::string> RowOf(const TComboStringGrid* grid, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid->ColCount; ++c) texts.push_back(grid->Cell(c, row));
    return texts;
}

// A key pressed where the keyboard is; the messages it brings are answered
// and kept.
void Press(Qt::Key key, qttest::BoxWatch& boxes, size_t boxesAfter) {
    QTest::keyClick(qttest::KeyTarget(nullptr), key);
    WaitUntil([&] { return boxes.Texts.size() >= boxesAfter && !qttest::BoxInFront(); });
    Settle();
}

// Channel 112 of "Eutelsat 13E" on a satellite converter's first output.
struct TSatelliteRow : qttest::TConverterFixture {
    TSatelliteRow() : TConverterFixture({0, 0, 0, 0}) {
        plan = Canalizzazioni->Find("Eutelsat 13E");
        const TDatiCanalizzazione& row = plan->Row(plan->IndexOf("112"));
        TCanale channel;
        channel.name = "112";
        channel.plan = plan;
        channel.freqLow = row.lowEdge;
        channel.freqHigh = row.highEdge;
        channel.label = row.satelliteName;
        channel.signalType = SignalDigital;
        sat.OutputChannels[0]->Insert(channel);
        sat.Described = 1;
    }
    TCanalizzazione* plan = nullptr;
};

// Channel 25 of "Europa" in the channel row "Freq. passante" of an active
// filter's module.
struct TFilterRow : qttest::TComponentFixture {
    TFilterRow() {
        TModuloFiltro& module = filter->Module();
        const TDatiCanalizzazione& row = CanalizzazioneEuropa->Row(CanalizzazioneEuropa->IndexOf("25"));
        low = row.lowEdge;
        module.slotPlan[Passing] = CanalizzazioneEuropa;
        module.slotName[Passing] = "25";
        module.slotLow[Passing] = row.lowEdge;
        module.slotHigh[Passing] = row.highEdge;
        filter->Described = 1;
    }
    static constexpr int Passing = 1;  // the module's channel row of its passing channel
    TGridData headEnd{nullptr, 75, 75, GridHeadEnd};
    std::unique_ptr<TFiltroAttivo> filter{
        dynamic_cast<TFiltroAttivo*>(NewCella(&headEnd, CodeFiltroAT, 4, 4, 1, 1, 1).release())};
    float low = 0;
};

}  // namespace

// A satellite converter's channel table: "abc" typed over "Freq. Max" of a
// row on channel 112 of "Eutelsat 13E" and left with Tab or Invio is
// refused once and the whole row comes back, its plan, channel and
// description with the figure; a figure taken back with Esc leaves it too
// and the form stays; "Ok" keeps the channel on its plan. Only a figure
// taken takes the row off its plan.
TEST(QtComponentDataKeys, AChannelsEdgeRefusedOrTakenBackLeavesTheRowOnItsPlan) {
    constexpr int High = 3, Plan = 0;
    {
        TSatelliteRow fixture;
        TDatiComponenti& f = fixture.Form();
        TComboStringGrid* grid = f.GridCanali8;
        qttest::BoxWatch boxes;
        qttest::WhenInFront(&f, [&] {
            Settle();
            ASSERT_TRUE(WidgetOf(grid)->isVisible());
            const std::vector<std::string> before = RowOf(grid, 1);
            ASSERT_EQ(before[Plan], "Eutelsat 13E");
            ASSERT_EQ(before[5], "Hot Bird 4");
            struct TCase {
                const char* typed;
                Qt::Key key;
                size_t messages;  // after the key
            };
            const TCase cases[] = {{"abc", Qt::Key_Tab, 1}, {"abc", Qt::Key_Return, 2}, {"10800", Qt::Key_Escape, 2}};
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(c.typed) + " then key " + std::to_string(c.key));
                ASSERT_NE(TypeInCell(f, grid, High, 1, c.typed), nullptr);
                Press(c.key, boxes, c.messages);
                ASSERT_EQ(boxes.Texts.size(), c.messages) << ::testing::PrintToString(boxes.Texts);
                if (c.key != Qt::Key_Escape) {
                    EXPECT_EQ(boxes.Texts.back().rfind("Freq. Max, riga 1: \"abc\" non è ammesso", 0), 0u)
                        << boxes.Texts.back();
                }
                EXPECT_EQ(RowOf(grid, 1), before);
                ASSERT_TRUE(f.Visible.Get() && f.ModalResult.Get() == mrNone) << "the form closed";
            }
            qttest::SaveShot(&f, "component-data-keys-satellite-row.png");
            QTest::mouseClick(WidgetOf(f.ButtonOk), Qt::LeftButton);
        });
        EXPECT_TRUE(fixture.sat.OpenDataDialog());
        ASSERT_EQ(fixture.sat.OutputChannels[0]->Count(), 1);
        const TCanale& kept = *fixture.sat.OutputChannels[0]->head;
        EXPECT_EQ(kept.plan, fixture.plan);
        EXPECT_EQ(kept.name, "112");
        EXPECT_EQ(kept.label, "Hot Bird 4");
        EXPECT_FLOAT_EQ(kept.freqHigh, 10774.0f);
    }
    {
        // A figure taken: the channel is the row's own, on no plan.
        TSatelliteRow fixture;
        TDatiComponenti& f = fixture.Form();
        TComboStringGrid* grid = f.GridCanali8;
        qttest::BoxWatch boxes;
        qttest::WhenInFront(&f, [&] {
            Settle();
            ASSERT_NE(TypeInCell(f, grid, High, 1, "10790"), nullptr);
            EXPECT_EQ(grid->Cell(Plan, 1), "Eutelsat 13E") << "the plan went while the figure was typed";
            Press(Qt::Key_Tab, boxes, 0);
            EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
            EXPECT_EQ(grid->Cell(Plan, 1), "(Nessuna)");
            EXPECT_EQ(grid->Cell(High, 1), "10790");
            QTest::mouseClick(WidgetOf(f.ButtonOk), Qt::LeftButton);
        });
        EXPECT_TRUE(fixture.sat.OpenDataDialog());
        ASSERT_EQ(fixture.sat.OutputChannels[0]->Count(), 1);
        EXPECT_EQ(fixture.sat.OutputChannels[0]->head->plan, nullptr);
        EXPECT_FLOAT_EQ(fixture.sat.OutputChannels[0]->head->freqHigh, 10790.0f);
    }
}

// An active filter's "Modulo 1" tab: "abc" in "Freq. passante" Min is
// refused once, and channel 25 and "Europa" stay beside the figure that
// comes back; a figure taken back with Esc leaves them too; "abc" in
// "Reg. guadagno" is refused under the name the tab shows (no band: the
// tab shows no band header). "Ok" keeps the row on its plan. A figure
// taken with Invio keeps the form and takes the row off its plan.
TEST(QtComponentDataKeys, AModulesChannelRowKeepsItsPlanUntilAnEdgeIsTaken) {
    constexpr int Passing = TFilterRow::Passing;
    {
        TFilterRow fixture;
        TDatiComponenti& f = fixture.Form();
        qttest::BoxWatch boxes;
        qttest::WhenInFront(&f, [&] {
            Settle();
            ASSERT_EQ(f.TabModuli->TabIndex, 2);
            const AnsiString low = FormatFloat(EdgeFormat, fixture.low);
            ASSERT_EQ(f.ChannelMin[Passing]->Text.Get(), low);
            ASSERT_EQ(f.PlanCombo[Passing]->Text.Get(), "Europa");
            ASSERT_EQ(f.ChannelCombo[Passing]->Text.Get(), "25");

            ASSERT_TRUE(TypeOver(f, f.ChannelMin[Passing], "abc"));
            EXPECT_EQ(f.PlanCombo[Passing]->Text.Get(), "Europa") << "the plan went while the figure was typed";
            Press(Qt::Key_Tab, boxes, 1);
            ASSERT_EQ(boxes.Texts.size(), 1u) << ::testing::PrintToString(boxes.Texts);
            EXPECT_EQ(boxes.Texts[0].rfind("Freq. passante [MHz], Min: \"abc\" non è ammesso", 0), 0u) << boxes.Texts[0];
            EXPECT_EQ(f.ChannelMin[Passing]->Text.Get(), low);
            EXPECT_EQ(f.PlanCombo[Passing]->Text.Get(), "Europa");
            EXPECT_EQ(f.ChannelCombo[Passing]->Text.Get(), "25");

            ASSERT_TRUE(TypeOver(f, f.ChannelMin[Passing], "600"));
            Press(Qt::Key_Escape, boxes, 1);
            ASSERT_TRUE(f.Visible.Get() && f.ModalResult.Get() == mrNone) << "Esc closed the form";
            EXPECT_EQ(f.ChannelMin[Passing]->Text.Get(), low);
            EXPECT_EQ(f.PlanCombo[Passing]->Text.Get(), "Europa");
            EXPECT_EQ(f.ChannelCombo[Passing]->Text.Get(), "25");
            EXPECT_EQ(QApplication::focusWidget(), LineOf(f.ChannelMin[Passing]));

            // The gain setting: its tab shows one column and no band header.
            const AnsiString gain = Trim(f.RowCaption[2]->Text);
            ASSERT_EQ(gain.rfind("Reg. guadagno", 0), 0u) << gain;
            ASSERT_FALSE(f.BandCell[0][0]->Visible.Get());
            ASSERT_TRUE(TypeOver(f, f.ValueEdit[2][0], "abc"));
            Press(Qt::Key_Tab, boxes, 2);
            ASSERT_EQ(boxes.Texts.size(), 2u) << ::testing::PrintToString(boxes.Texts);
            EXPECT_EQ(boxes.Texts[1].rfind(qttest::OneSpaced(gain) + ": \"abc\" non è ammesso", 0), 0u)
                << boxes.Texts[1];
            qttest::SaveShot(&f, "component-data-keys-module-row.png");
            QTest::mouseClick(WidgetOf(f.ButtonOk), Qt::LeftButton);
        });
        EXPECT_TRUE(fixture.filter->OpenDataDialog());
        const TModuloFiltro& module = fixture.filter->Module();
        EXPECT_EQ(module.slotPlan[Passing], CanalizzazioneEuropa);
        EXPECT_EQ(module.slotName[Passing], "25");
        EXPECT_FLOAT_EQ(module.slotLow[Passing], fixture.low);
    }
    {
        TFilterRow fixture;
        TDatiComponenti& f = fixture.Form();
        qttest::BoxWatch boxes;
        qttest::WhenInFront(&f, [&] {
            Settle();
            ASSERT_TRUE(TypeOver(f, f.ChannelMin[Passing], "600"));
            Press(Qt::Key_Return, boxes, 0);
            EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
            ASSERT_TRUE(f.Visible.Get() && f.ModalResult.Get() == mrNone) << "Invio closed the form";
            EXPECT_EQ(f.PlanCombo[Passing]->Text.Get(), "(Nessuna)");
            EXPECT_EQ(f.ChannelCombo[Passing]->Text.Get(), "");
            QTest::mouseClick(WidgetOf(f.ButtonOk), Qt::LeftButton);
        });
        EXPECT_TRUE(fixture.filter->OpenDataDialog());
        const TModuloFiltro& module = fixture.filter->Module();
        EXPECT_EQ(module.slotPlan[Passing], nullptr);
        EXPECT_EQ(module.slotName[Passing], "");
        EXPECT_FLOAT_EQ(module.slotLow[Passing], 600.0f);
    }
}

// The active filter's "Ampli Entrata" tab: Invio on the read-only cell of
// "Da frequenza" keeps the form (it is no "Ok"); Esc in a cell with a figure
// typed takes that figure back and keeps the form; Esc with nothing to take
// back is "Annulla": nothing typed is stored.
TEST(QtComponentDataKeys, InvioOnAReadOnlyCellAndEscInACellKeepTheForm) {
    TFilterRow fixture;
    TDatiComponenti& f = fixture.Form();
    qttest::BoxWatch boxes;
    bool cancelled = false;
    qttest::WhenInFront(&f, [&] {
        Settle();
        const TRect tab = f.TabModuli->TabRect(0);
        QTest::mouseClick(WidgetOf(f.TabModuli), Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return f.ShownAmplifierTab == 0; }));
        Settle();
        ASSERT_TRUE(TypeOver(f, f.ValueEdit[0][0], "7"));
        QLineEdit* from = LineOf(f.BandCell[1][0]);
        ASSERT_TRUE(from && from->isVisible());
        ASSERT_TRUE(Active(f));
        QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == from; }));
        QTest::keyClick(from, Qt::Key_Return);
        Settle();
        ASSERT_TRUE(f.Visible.Get() && f.ModalResult.Get() == mrNone) << "Invio on \"Da frequenza\" closed the form";
        EXPECT_EQ(QApplication::focusWidget(), from);

        const AnsiString before = f.ValueEdit[1][0]->Text;
        ASSERT_TRUE(TypeOver(f, f.ValueEdit[1][0], "9"));
        QTest::keyClick(LineOf(f.ValueEdit[1][0]), Qt::Key_Escape);
        Settle();
        ASSERT_TRUE(f.Visible.Get() && f.ModalResult.Get() == mrNone) << "Esc in a cell closed the form";
        EXPECT_EQ(f.ValueEdit[1][0]->Text.Get(), before);
        EXPECT_EQ(LineOf(f.ValueEdit[1][0])->text().toStdString(), before);
        qttest::SaveShot(&f, "component-data-keys-escaped-cell.png");
        // Nothing left to take back: the form's "Annulla".
        QTest::keyClick(LineOf(f.ValueEdit[1][0]), Qt::Key_Escape);
        cancelled = WaitUntil([&] { return f.ModalResult.Get() == mrCancel; });
    });
    EXPECT_FALSE(fixture.filter->OpenDataDialog());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
}
