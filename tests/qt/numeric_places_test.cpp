// Every numeric place of the component-data forms, walked with real keys
// (numeric_places_walk.h): a text with no digit, a negative figure where
// none is allowed and a figure beyond the range are each refused with one
// message naming the place, the value before stays and the form stays open;
// a valid figure is then taken. A form is a row of the table: a numeric
// place a form gains later is walked with no new test, and an edit or grid
// column that says neither text nor number fails the test.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>
#include <ostream>
#include <string>

#include "cells/factory.h"
#include "document/grid.h"
#include "platform/numeric_places.h"
#include "platform/stdctrls.h"
#include "qt/designed_project.h"
#include "qt/numeric_places_walk.h"
#include "qt/qt_test_support.h"

namespace {

// A component whose data form is walked: a kind of form of its own (the
// numeric places differ from kind to kind).
struct TComponentForm {
    const char* id;    // the test's name
    const char* name;  // as the failures name the form
    int code;
    int gridKind;
    int inputs, through, outputs;
};

std::ostream& operator<<(std::ostream& out, const TComponentForm& form) { return out << form.name; }

const TComponentForm ComponentForms[] = {
    {"FinalAmplifierOnHeadEnd", "amplificatore finale in testa", CodeAmplificatoreAt, GridHeadEnd, 1, 0, 1},
    {"RegulatedAmplifier", "amplificatore regolato", CodeAmplificatoreRegolato, GridNetwork, 1, 0, 1},
    {"PassThroughOutlet", "presa passante", CodePassThroughOutlet, GridNetwork, 1, 1, 1},
    {"LnbConverter", "convertitore LNB", CodeSat, GridHeadEnd, 0, 0, 4},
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
    {"ActiveFilter", "filtro attivo", CodeFiltroAT, GridHeadEnd, 1, 1, 1},
    {"Modulator", "modulatore", CodeModulatore, GridHeadEnd, 1, 1, 1},
    {"ChannelConverter", "convertitore di canale", CodeConvertitore, GridHeadEnd, 1, 1, 1},
    {"AgcFilter", "filtro CAG", CodeFiltroCAG, GridHeadEnd, 1, 1, 1},
    {"Dish", "parabola", CodeParabola, GridHeadEnd, 1, 1, 1},
    {"IntegratedHeadEnd", "centrale integrata", CodeCentraleIntegrata, GridHeadEnd, 1, 1, 1},
};

class QtComponentDataPlaces : public ::testing::TestWithParam<TComponentForm> {};

}  // namespace

// The component's data form, opened as the person opens it, walked place by
// place; "Annulla" closes it.
TEST_P(QtComponentDataPlaces, EveryNumericPlaceRefusesWhatItCannotHold) {
    const TComponentForm& kind = GetParam();
    qttest::TComponentFixture fixture;
    TGridData grid{nullptr, 75, 75, kind.gridKind};
    std::unique_ptr<TCella> cell(NewCella(&grid, kind.code, 4, 4, kind.inputs, kind.through, kind.outputs));
    ASSERT_NE(cell, nullptr);
    cell->Described = 1;
    TDatiComponenti& form = fixture.Form();
    qttest::WhenInFront(&form, [&] {
        qttest::Settle();
        qttest::ExpectEveryPlaceDeclared(form, kind.name);
        qttest::WalkNumericPlaces(form, kind.name, form.NumericPlaces(), form.ButtonOk);
        form.ButtonAnnulla->Click();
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
            auto* line = qobject_cast<QLineEdit*>(qttest::WidgetOf(f.floors));
            QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
            ASSERT_TRUE(qttest::WaitUntil([&] { return QApplication::focusWidget() == line; }));
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, "abc");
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
