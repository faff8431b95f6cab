// Every numeric place of the component-data forms, walked with real keys
// (numeric_places_walk.h): a text with no digit, a negative figure where
// none is allowed and a figure beyond the range are each refused with one
// message naming the place, the value before stays and the form stays open;
// a valid figure is then taken. A form is a row of the table: a numeric
// place a form gains later is walked with no new test, and an edit or grid
// column that says neither text nor number fails the test.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "cells/active_filters.h"
#include "cells/factory.h"
#include "cells/sources.h"
#include "core/channel_plans.h"
#include "core/globals.h"
#include "document/grid.h"
#include "platform/numeric_places.h"
#include "platform/stdctrls.h"
#include "qt/designed_project.h"
#include "qt/numeric_places_walk.h"
#include "qt/qt_test_support.h"

namespace {

// A satellite converter's first output carries a list of channels: one of
// the plan "Eutelsat 13E", so that the walk sees a plan and a description in
// the row of the edges it types in.
void SatelliteChannelRow(TCella& cell) {
    auto& sat = dynamic_cast<TSat&>(cell);
    TCanalizzazione* plan = Canalizzazioni->Find("Eutelsat 13E");
    ASSERT_NE(plan, nullptr);
    ASSERT_GE(plan->IndexOf("112"), 0);
    const TDatiCanalizzazione& row = plan->Row(plan->IndexOf("112"));
    TCanale channel;
    channel.name = "112";
    channel.plan = plan;
    channel.freqLow = row.lowEdge;
    channel.freqHigh = row.highEdge;
    channel.label = row.satelliteName;
    sat.UseSatBands[0] = 0;
    sat.OutputChannels[0]->Insert(channel);
}

// A head-end module's channel rows on channel 25 of "Europa": the walk sees
// the plan and the channel beside the edges it types in.
void EuropaChannelRows(TCella& cell) {
    TModuloFiltro& module = dynamic_cast<TFiltroAttivo&>(cell).Module();
    const TCanalizzazione* plan = CanalizzazioneEuropa;
    ASSERT_NE(plan, nullptr);
    ASSERT_GE(plan->IndexOf("25"), 0);
    const TDatiCanalizzazione& row = plan->Row(plan->IndexOf("25"));
    for (size_t slot = 0; slot < module.slotPlan.size(); ++slot) {
        module.slotPlan[slot] = CanalizzazioneEuropa;
        module.slotName[slot] = "25";
        module.slotLow[slot] = row.lowEdge;
        module.slotHigh[slot] = row.highEdge;
    }
}

// A component whose data form is walked: a kind of form of its own (the
// numeric places differ from kind to kind).
struct TComponentForm {
    const char* id;    // the test's name
    const char* name;  // as the failures name the form
    int code;
    int gridKind;
    int inputs, through, outputs;
    void (*prepare)(TCella&) = nullptr;  // data the form opens on
};

std::ostream& operator<<(std::ostream& out, const TComponentForm& form) { return out << form.name; }

const TComponentForm ComponentForms[] = {
    {"FinalAmplifierOnHeadEnd", "amplificatore finale in testa", CodeAmplificatoreAt, GridHeadEnd, 1, 0, 1},
    {"RegulatedAmplifier", "amplificatore regolato", CodeAmplificatoreRegolato, GridNetwork, 1, 0, 1},
    {"PassThroughOutlet", "presa passante", CodePassThroughOutlet, GridNetwork, 1, 1, 1},
    {"LnbConverter", "convertitore LNB", CodeSat, GridHeadEnd, 0, 0, 4, SatelliteChannelRow},
    {"Antenna", "antenna", CodeAntenna, GridNetwork, 0, 0, 1},
    {"Amplifier", "amplificatore", CodeAmplificatore, GridNetwork, 1, 1, 1},
    {"LevellingAmplifier", "amplificatore livellatore", CodeAmplificatoreA, GridHeadEnd, 1, 1, 1},
    {"Splitter", "divisore", CodeDivisore, GridNetwork, 1, 1, 1},
    {"Tap", "derivatore", CodeDerivatore, GridNetwork, 1, 1, 1},
    {"MultiswitchMatrix", "multiswitch a matrice", CodeSwitchMatrix, GridNetwork, 1, 1, 1},
    {"EndOutlet", "presa diretta", CodeEndOutlet, GridNetwork, 1, 1, 1},
    {"Termination", "chiusura", CodeTermination, GridNetwork, 1, 1, 1},
    {"Filter", "filtro passa basso", CodeFiltroPB, GridNetwork, 1, 1, 1},
    {"Mixer", "miscelatore", CodeMiscelatore, GridHeadEnd, 1, 1, 1},
    {"ActiveFilter", "filtro attivo", CodeFiltroAT, GridHeadEnd, 1, 1, 1, EuropaChannelRows},
    {"Modulator", "modulatore", CodeModulatore, GridHeadEnd, 1, 1, 1, EuropaChannelRows},
    {"ChannelConverter", "convertitore di canale", CodeConvertitore, GridHeadEnd, 1, 1, 1, EuropaChannelRows},
    {"AgcFilter", "filtro CAG", CodeFiltroCAG, GridHeadEnd, 1, 1, 1, EuropaChannelRows},
    {"Dish", "parabola", CodeParabola, GridHeadEnd, 1, 1, 1},
    {"IntegratedHeadEnd", "centrale integrata", CodeCentraleIntegrata, GridHeadEnd, 1, 1, 1},
};

class QtComponentDataPlaces : public ::testing::TestWithParam<TComponentForm> {};

}  // namespace

// A click on a tab of a tab control.
void ClickTab(TTabControl* tabs, int index) {
    const TRect r = tabs->TabRect(index);
    QTest::mouseClick(qttest::WidgetOf(tabs), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    qttest::Settle();
}

// One view of the form walked: the names of its places, its places, then
// Invio on its cells that take no typing.
void WalkView(TDatiComponenti& form, const std::string& name) {
    SCOPED_TRACE(name);
    const std::vector<TNumericPlace> places = form.NumericPlaces();
    qttest::ExpectEveryPlaceDeclared(form, name);
    // The value table's cells are named after their row and what stands
    // over them: a band's name, a heading, or nothing.
    std::vector<TNumericPlace> values;
    for (const TNumericPlace& place : places)
        for (const auto& row : form.ValueEdit)
            if (std::find(std::begin(row), std::end(row), place.Edit) != std::end(row)) values.push_back(place);
    qttest::ExpectPlaceNamesShown(name, values);
    qttest::WalkNumericPlaces(form, name, places, form.ButtonOk);
    qttest::PressInvioOnCellsThatTakeNoTyping(form, name, places);
}

// The component's data form, opened as the person opens it, walked place by
// place in every view a person can bring up: each tab of a head-end
// module's form, and a satellite converter's channels and bands ("Cambia
// canali"); "Annulla" closes it.
TEST_P(QtComponentDataPlaces, EveryNumericPlaceRefusesWhatItCannotHold) {
    const TComponentForm& kind = GetParam();
    qttest::TComponentFixture fixture;
    TGridData grid{nullptr, 75, 75, kind.gridKind};
    std::unique_ptr<TCella> cell(NewCella(&grid, kind.code, 4, 4, kind.inputs, kind.through, kind.outputs));
    ASSERT_NE(cell, nullptr);
    if (kind.prepare) kind.prepare(*cell);
    cell->Described = 1;
    TDatiComponenti& form = fixture.Form();
    qttest::WhenInFront(&form, [&] {
        qttest::Settle();
        WalkView(form, kind.name);
        if (form.TabModuli->Visible.Get()) {
            const int shown = form.TabModuli->TabIndex;
            for (int tab = 0; tab < form.TabModuli->Tabs->Count(); ++tab) {
                if (tab == shown || !form.Visible.Get()) continue;
                ClickTab(form.TabModuli, tab);
                WalkView(form, std::string(kind.name) + ", " + form.TabModuli->Tabs->Strings(tab));
            }
        }
        if (form.ButtonCambiaCanali->Visible.Get() && form.Visible.Get()) {
            QTest::mouseClick(qttest::WidgetOf(form.ButtonCambiaCanali), Qt::LeftButton);
            qttest::Settle();
            WalkView(form, std::string(kind.name) + ", dopo \"Cambia canali\"");
        }
        if (form.Visible.Get()) form.ButtonAnnulla->Click();
    });
    cell->OpenDataDialog();
}

INSTANTIATE_TEST_SUITE_P(Forms, QtComponentDataPlaces, ::testing::ValuesIn(ComponentForms),
                         [](const auto& info) { return std::string(info.param.id); });

namespace {

// A modal form with one numeric edit, a check box and "Ok".
struct TFloorsForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit* floors = new TEdit(form.get());
    TCheckBox* check = new TCheckBox(form.get());
    TButton* ok = new TButton(form.get());
    TFloorsForm() {
        form->Caption = "Dati dell'edificio";
        form->SetBounds(40, 30, 400, 200);
        floors->Parent = form.get();
        floors->SetBounds(8, 8, 120, 22);
        floors->Holds(TNumberRule::Whole(1, 40), "Piani");
        floors->Text = "4";
        check->Parent = form.get();
        check->SetBounds(8, 40, 150, 20);
        check->Caption = "Ascensore";
        ok->Parent = form.get();
        ok->SetBounds(300, 160, 75, 25);
        ok->Caption = "Ok";
        ok->Default = true;
        ok->ModalResult = mrOk;
    }
    // A click on the edit, then the text typed over what it holds; false
    // when the click did not give it the keyboard.
    bool TypeFloors(const char* text) {
        auto* line = qobject_cast<QLineEdit*>(qttest::WidgetOf(floors));
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        if (!qttest::WaitUntil([&] { return QApplication::focusWidget() == line; })) return false;
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        return true;
    }
};

}  // namespace

// A press onto a button or a check box that takes the keyboard from a place
// holding a text it refuses is not obeyed: one message, the button does not
// act (the form's own check of its data would say a second thing), the box
// keeps its mark, and the keyboard is back on the place.
TEST(QtNumericPlaces, APressThatLeavesARefusedTextIsNotObeyed) {
    for (const bool onCheck : {false, true}) {
        SCOPED_TRACE(onCheck ? "press onto the check box" : "press onto Ok");
        TFloorsForm f;
        int clicks = 0;
        f.ok->OnClick = [&](TObject*) { ++clicks; };
        qttest::BoxWatch boxes;
        qttest::WhenInFront(f.form.get(), [&] {
            ASSERT_TRUE(f.TypeFloors("abc"));
            QWidget* pressed = qttest::WidgetOf(onCheck ? static_cast<TControl*>(f.check) : f.ok);
            // On the box's mark, on the middle of the button.
            const QPoint at = onCheck ? QPoint(8, pressed->height() / 2) : pressed->rect().center();
            QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
            EXPECT_TRUE(qttest::WaitUntil([&] { return !boxes.Texts.empty() && !qttest::BoxInFront(); }));
            qttest::Settle();
            EXPECT_EQ(boxes.Texts.size(), 1u) << ::testing::PrintToString(boxes.Texts);
            EXPECT_EQ(clicks, 0);
            EXPECT_FALSE(f.check->Checked.Get());
            EXPECT_EQ(f.floors->Text.Get(), "4");
            EXPECT_EQ(f.form->FocusedControl(), f.floors);
            EXPECT_TRUE(f.form->Visible.Get());
            // The press once the place holds what it takes is obeyed.
            QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
            if (onCheck) {
                EXPECT_TRUE(f.check->Checked.Get());
                f.form->ModalResult = mrCancel;
            }
        });
        EXPECT_EQ(f.form->ShowModal(), onCheck ? mrCancel : mrOk);
        EXPECT_EQ(clicks, onCheck ? 0 : 1);
        EXPECT_EQ(boxes.Texts.size(), 1u);
    }
}

// Tab from the last place onto "Annulla" is a leave like any other: the
// refused text is told and goes back, and the keyboard stays on the place
// (only a press on "Annulla", or Esc, leaves it unchecked).
TEST(QtNumericPlaces, TabOntoAnnullaChecksThePlaceLeft) {
    TFloorsForm f;
    TButton* cancel = new TButton(f.form.get());
    cancel->Parent = f.form.get();
    cancel->SetBounds(300, 130, 75, 25);
    cancel->Caption = "Annulla";
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    f.check->TabStop = false;
    f.ok->TabStop = false;
    qttest::BoxWatch boxes;
    qttest::WhenInFront(f.form.get(), [&] {
        ASSERT_TRUE(f.TypeFloors("abc"));
        QTest::keyClick(qttest::WidgetOf(f.floors), Qt::Key_Tab);
        EXPECT_TRUE(qttest::WaitUntil([&] { return !boxes.Texts.empty() && !qttest::BoxInFront(); }))
            << "Tab went to " << (f.form->FocusedControl() ? f.form->FocusedControl()->Caption.Get() : "nothing");
        EXPECT_EQ(f.floors->Text.Get(), "4");
        EXPECT_EQ(f.form->FocusedControl(), f.floors);
        f.form->ModalResult = mrCancel;
    });
    f.form->ShowModal();
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("Piani: \"abc\" non è ammesso"), std::string::npos) << boxes.Texts[0];
}
