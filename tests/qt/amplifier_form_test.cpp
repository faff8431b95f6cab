// The final amplifier of a designed head end, its data form opened as a
// person opens it: the "Testa" tab clicked, a double click on the amplifier.
// A text its numeric place cannot hold, typed over the value and followed by
// a click on "Ok", is refused with one message that names the place and the
// text; the form stays open, the value before is back in the place and the
// keyboard with it. "Ok" then closes the form, the amplifier keeps the value
// before and the form opened again shows it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <string>

#include "cells/component_data.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// The signal table's band slot of "sat. 1", and the amplifier's lines of
// gain regulation and of gain.
constexpr int Sat1 = 6;
constexpr int GainRegulation = 0;
constexpr int Gain = 1;

struct TAmplifierCase {
    const char* name;
    const char* typed;
    const char* before;  // what the place shows when the form opens
    const char* place;   // the place as the message names it
    TEdit* (*edit)(TDatiComponenti&);
    float (*kept)(const TCella&);  // what the amplifier holds of the place
    float value;                   // the value before, as the amplifier holds it
};

void PrintTo(const TAmplifierCase& c, std::ostream* out) { *out << c.name; }

const TAmplifierCase Cases[] = {
    {"letters_in_the_gain_regulation_of_sat_1", "abc", "19,73", "Reg. guadagno [-dB], sat. 1",
     [](TDatiComponenti& f) { return f.ValueEdit[2][Sat1]; },
     [](const TCella& c) { return c.Attenuation->Get3(0, GainRegulation, Sat1); }, 19.73f},
    {"a_negative_price", "-5", "80,00", "Prezzo", [](TDatiComponenti& f) { return f.EditPrezzo; },
     [](const TCella& c) { return c.Price; }, 80.0f},
    {"a_current_of_23_digits", "99999999999999999999999", "150", "Corrente assorbita",
     [](TDatiComponenti& f) { return f.EditCorrente; }, [](const TCella& c) { return c.Current1; }, 150.0f},
};

class QtAmplifierForm : public ::testing::TestWithParam<TAmplifierCase> {
protected:
    void SetUp() override {
        form = qttest::StartDesigned(program, 2, 10);
        for (TCella* c = form->CurrentProject->HeadEndGrid->Anchor; c; c = c->NextCell)
            if (c->TypeCode == CodeAmplificatoreAt) amplifier = c;
        ASSERT_NE(amplifier, nullptr);
        // The designed amplifier is a terrestrial one: "sat. 1" is given the
        // data of its "b. V", with a gain regulation of 19,73 dB.
        for (int k = 0; k < 7; ++k)
            amplifier->Attenuation->Set3(0, k, Sat1, amplifier->Attenuation->Get3(0, k, Sat1 - 1));
        amplifier->Attenuation->Set3(0, GainRegulation, Sat1, 19.73f);
        ASSERT_GT(amplifier->Attenuation->Get3(0, Gain, Sat1), 0.0f);

        TTabControl* tabs = form->TabControl;
        const TRect tab = tabs->TabRect(tabs->Tabs->IndexOf(PageTesta));
        qttest::Click(WidgetOf(tabs), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return form->SelectedPage() == PageTesta; }));
        qttest::Settle();
    }

    // A double click on the amplifier's square, as the window system sends
    // it; returns once the form it opens has closed.
    void OpenForm() { qttest::DoubleClickCell(form->DrawWindow, *amplifier); }

    ScopedProgram program;
    TAntenne* form = nullptr;
    TCella* amplifier = nullptr;
};

void ClickOk(TDatiComponenti& f) { QTest::mouseClick(WindowOf(f.ButtonOk), Qt::LeftButton); }

}  // namespace

TEST_P(QtAmplifierForm, ATextThePlaceCannotHoldIsRefusedOnceAndTheValueBeforeIsKept) {
    const TAmplifierCase& c = GetParam();
    TDatiComponenti& f = *DatiComponenti;
    qttest::BoxWatch boxes;
    bool stayed = false;
    qttest::WhenInFront(&f, [&] {
        bool handedOn = false;
        // A check that fails here ends the form, so that the test goes on.
        struct Cancel {
            TDatiComponenti& f;
            const bool& handedOn;
            ~Cancel() {
                if (!handedOn) f.ButtonAnnulla->Click();
            }
        } cancel{f, handedOn};
        qttest::Settle();
        const std::string title = WindowOf(&f)->windowTitle().toStdString();
        EXPECT_EQ(title.rfind("Ordivex Varne - Dati componenti: Amplificatore ", 0), 0u) << title;
        TEdit* place = c.edit(f);
        auto* line = qobject_cast<QLineEdit*>(WidgetOf(place));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), c.before);

        // Clicked, all of it selected with Ctrl+A, typed over.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == line; }));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, c.typed);
        EXPECT_EQ(line->text().toStdString(), c.typed);

        ClickOk(f);
        EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        qttest::Settle();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0].rfind(std::string(c.place) + ": \"" + c.typed + "\" non è ammesso: ", 0), 0u)
            << boxes.Texts[0];
        EXPECT_EQ(line->text().toStdString(), c.before);
        EXPECT_TRUE(WaitUntil([&] { return qttest::KeyTarget(WindowOf(&f)) == line; }));
        EXPECT_EQ(f.FocusedControl(), place);
        // The form's loop has its turn: the refused press closes nothing.
        handedOn = true;
        qttest::Later([&] {
            stayed = qttest::InFront(&f);
            // The value before is one the place holds: "Ok" now closes.
            if (stayed) ClickOk(f);
        });
    });
    OpenForm();
    EXPECT_TRUE(stayed) << "the click on \"Ok\" that was refused closed the form";
    EXPECT_FALSE(f.Visible.Get());
    EXPECT_EQ(boxes.Texts.size(), 1u) << boxes.Texts.back();
    EXPECT_FLOAT_EQ(c.kept(*amplifier), c.value);

    std::string shown;
    qttest::WhenInFront(&f, [&] {
        qttest::Settle();
        shown = c.edit(f)->Text.Get();
        qttest::SaveShot(&f, (std::string("amplifier-form-") + c.name + ".png").c_str());
        f.ButtonAnnulla->Click();
    });
    OpenForm();
    EXPECT_EQ(shown, c.before);
}

INSTANTIATE_TEST_SUITE_P(TypedOnTheHeadEnd, QtAmplifierForm, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
