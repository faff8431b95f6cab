// What the fields of the component-data form take, typed with real keys:
// a field keeps what it takes or takes nothing; a converter opened after a
// dish shows none of the dish's values; a levelling amplifier's seventh
// line takes nothing; a price keeps the decimals its currency announces; no
// gain, attenuation, level or C/N is negative. Screenshots under
// test-artefacts/ of the build folder: component-fields-*.png.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <memory>
#include <string>

#include "cells/amplifiers.h"
#include "cells/cables.h"
#include "cells/factory.h"
#include "cells/graphic_cells.h"
#include "cells/sources.h"
#include "cells/taps.h"
#include "app/estimate_page.h"
#include "core/options.h"
#include "document/estimate.h"
#include "document/estimate_amounts.h"
#include "document/grid.h"
#include "document/project.h"
#include "view/draw_window.h"
#include "qt/designed_project.h"
#include "qt/qt_test_support.h"

using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

QLineEdit* LineOf(TControl* control) { return qobject_cast<QLineEdit*>(WidgetOf(control)); }

std::string TextOf(TControl* control) {
    QLineEdit* line = LineOf(control);
    return line ? line->text().toStdString() : std::string("(no line)");
}

// A click on an edit, all of it selected with Ctrl+A and typed over, key
// by key; false when the click gave it no keyboard.
bool TypeOver(const qttest::TFormKeys& keys, TEdit* edit, const char* text) {
    QLineEdit* line = LineOf(edit);
    if (!line) return false;
    // After a message box the offscreen platform names no active window.
    QApplication::setActiveWindow(line->window());
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    if (!WaitUntil([&] { return QApplication::focusWidget() == line; })) return false;
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    keys.Type(text);
    return true;
}

void ClickOk(TDatiComponenti& f) { QTest::mouseClick(WindowOf(f.ButtonOk), Qt::LeftButton); }
void ClickAnnulla(TDatiComponenti& f) { QTest::mouseClick(WindowOf(f.ButtonAnnulla), Qt::LeftButton); }

// The cell's data form opened as the program opens it; body works in it
// with real keys and closes it. A body that ends early (a failed ASSERT)
// leaves the form open: it is then closed by "Annulla" and the test fails.
// Whether the form was accepted.
bool EditCell(TCella& cell, TDatiComponenti& form,
              const std::function<void(TDatiComponenti&, const qttest::TFormKeys&)>& body) {
    qttest::TFormKeys keys;
    bool shown = false;
    keys.WhenShown(form, [&] {
        shown = true;
        // The person works in the form's window: it is the active one (the
        // offscreen platform may name none after another window closed).
        QWidget* window = WindowOf(&form);
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }));
        Settle();
        body(form, keys);
        Settle();
        if (form.ModalResult.Get() != mrNone) return;
        ADD_FAILURE() << "the form stayed open";
        form.ButtonAnnulla->Click();
    });
    const bool accepted = cell.OpenDataDialog();
    EXPECT_TRUE(shown);
    return accepted;
}

// A component of a grid of its own, described with its own data. On the
// head end's grid "Ok" checks no data: what a form takes is all it looks at.
struct TPlaced {
    TGridData grid;
    std::unique_ptr<TCella> cell;
    TPlaced(int kind, int32_t code, int32_t inputs, int32_t through, int32_t taps)
        : grid(nullptr, 75, 75, kind), cell(NewCella(&grid, code, 4, 4, inputs, through, taps)) {
        if (cell) cell->Described = 1;
    }
};

}  // namespace

// A dish described with a diameter of 80 cm and a wind of 130 Km/h, then a
// converter's form: its diameter and wind speed are empty and take no
// keys, area and thrust are its own. An area typed and cancelled, by
// "Annulla" and by Esc (taking the text back, then the form), is gone; typed and confirmed, the converter keeps
// it and shows it again. The dish keeps its own values throughout.
TEST(QtComponentFields, AConverterAfterADishShowsNoneOfTheDishsValues) {
    qttest::TComponentFixture fixture;
    TDatiComponenti& form = fixture.Form();
    TPlaced dish(GridHeadEnd, CodeParabola, 0, 0, 0);
    TPlaced lnb(GridHeadEnd, CodeSat, 0, 1, 0);
    ASSERT_NE(dish.cell, nullptr);
    ASSERT_NE(lnb.cell, nullptr);
    auto& parabola = dynamic_cast<TParabola&>(*dish.cell);
    auto& sat = dynamic_cast<TSat&>(*lnb.cell);

    EXPECT_TRUE(EditCell(parabola, form, [](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        ASSERT_TRUE(TypeOver(keys, f.EditDiametro, "80"));
        auto* speed = qobject_cast<QComboBox*>(WindowOf(f.ComboVelocita));
        ASSERT_NE(speed, nullptr);
        QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(4, speed->height() / 2));
        if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return speed->hasFocus() || (speed->lineEdit() && speed->lineEdit()->hasFocus()); }));
        QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
        keys.Type("130");
        ClickOk(f);
    }));
    EXPECT_FLOAT_EQ(parabola.Diameter, 80.0f);
    EXPECT_FLOAT_EQ(parabola.WindSpeed, 130.0f);

    // Annulla and Esc after an area typed: nothing of it stays.
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Annulla");
        EXPECT_FALSE(EditCell(sat, form, [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
            EXPECT_EQ(TextOf(f.EditDiametro), "");
            EXPECT_EQ(f.ComboVelocita->Text.Get(), "");
            EXPECT_EQ(TextOf(f.EditArea), "");
            QLineEdit* diameter = LineOf(f.EditDiametro);
            ASSERT_NE(diameter, nullptr);
            EXPECT_TRUE(diameter->isVisible());
            EXPECT_FALSE(diameter->isEnabled());
            EXPECT_FALSE(WindowOf(f.ComboVelocita)->isEnabled());
            // A click on the diameter gives it no keyboard.
            QTest::mouseClick(diameter, Qt::LeftButton, {}, QPoint(4, diameter->height() / 2));
            Settle();
            EXPECT_NE(QApplication::focusWidget(), diameter);
            if (!byEsc) qttest::SaveShot(&f, "component-fields-converter-after-dish.png");
            ASSERT_TRUE(TypeOver(keys, f.EditArea, "1,5"));
            if (byEsc) {
                // The first Esc takes the typed area back and keeps the
                // form; the second, with nothing left to take back, cancels.
                keys.Press(Qt::Key_Escape);
                Settle();
                EXPECT_EQ(f.ModalResult.Get(), mrNone);
                EXPECT_EQ(TextOf(f.EditArea), "");
                keys.Press(Qt::Key_Escape);
            } else
                ClickAnnulla(f);
        }));
        EXPECT_EQ(sat.WindArea, LevelNone);
    }

    // Confirmed, the converter keeps the area and shows it again.
    EXPECT_TRUE(EditCell(sat, form, [](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        ASSERT_TRUE(TypeOver(keys, f.EditArea, "1,5"));
        keys.Press(Qt::Key_Tab);
        ClickOk(f);
    }));
    EXPECT_FLOAT_EQ(sat.WindArea, 1.5f);
    EXPECT_FALSE(EditCell(sat, form, [](TDatiComponenti& f, const qttest::TFormKeys&) {
        EXPECT_EQ(TextOf(f.EditArea), "1,5");
        EXPECT_EQ(TextOf(f.EditDiametro), "");
        ClickAnnulla(f);
    }));

    // The dish opens on its own values, its fields open to typing.
    EXPECT_FALSE(EditCell(parabola, form, [](TDatiComponenti& f, const qttest::TFormKeys&) {
        EXPECT_EQ(TextOf(f.EditDiametro), "80");
        EXPECT_EQ(f.ComboVelocita->Text.Get(), "130");
        EXPECT_TRUE(LineOf(f.EditDiametro)->isEnabled());
        EXPECT_TRUE(WindowOf(f.ComboVelocita)->isEnabled());
        ClickAnnulla(f);
    }));
    EXPECT_FLOAT_EQ(parabola.Diameter, 80.0f);
}

// A regulated amplifier's form, then a levelling amplifier's: its seventh
// line shows no caption left over ("Livello max. out [dB]") and takes no
// keys: a click puts the keyboard on it, a figure typed shows nothing and
// Invio keeps the form; its output level (fifth line) takes 115 and keeps
// it. The next amplifier's seventh line takes typing again.
TEST(QtComponentFields, TheLevellingAmplifiersSeventhLineTakesNothing) {
    qttest::TComponentFixture fixture;
    TDatiComponenti& form = fixture.Form();
    TPlaced regulated(GridHeadEnd, CodeAmplificatoreRegolato, 1, 1, 0);
    TPlaced levelling(GridHeadEnd, CodeAmplificatoreA, 1, 1, 0);
    ASSERT_NE(regulated.cell, nullptr);
    ASSERT_NE(levelling.cell, nullptr);
    constexpr int Seventh = 6, OutputLevelLine = 4, OutputLevelColumn = 5;

    EXPECT_FALSE(EditCell(*regulated.cell, form, [&](TDatiComponenti& f, const qttest::TFormKeys&) {
        EXPECT_EQ(Trim(f.RowCaption[Seventh]->Text), "Livello max. out [dB]");
        ClickAnnulla(f);
    }));

    EXPECT_TRUE(EditCell(*levelling.cell, form, [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        EXPECT_EQ(Trim(f.RowCaption[OutputLevelLine]->Text), "Livello uscita  [dB]");
        EXPECT_EQ(TextOf(f.RowCaption[Seventh]), "");
        for (int c = 0; c < DialogBandColumns; ++c) {
            QLineEdit* line = LineOf(f.ValueEdit[Seventh][c]);
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isReadOnly()) << c;
            EXPECT_EQ(line->text().toStdString(), "") << c;
        }
        QLineEdit* seventh = LineOf(f.ValueEdit[Seventh][0]);
        QTest::mouseClick(seventh, Qt::LeftButton, {}, QPoint(4, seventh->height() / 2));
        EXPECT_TRUE(qttest::WaitUntil([&] { return QApplication::focusWidget() == seventh; }));
        QTest::keyClicks(seventh, "7");
        QTest::keyClick(seventh, Qt::Key_Return);
        Settle();
        EXPECT_EQ(seventh->text().toStdString(), "");
        EXPECT_TRUE(f.Visible.Get());
        EXPECT_EQ(f.ModalResult.Get(), mrNone);
        ASSERT_TRUE(TypeOver(keys, f.ValueEdit[OutputLevelLine][0], "115"));
        keys.Press(Qt::Key_Tab);
        qttest::SaveShot(&f, "component-fields-levelling-amplifier.png");
        ClickOk(f);
    }));
    EXPECT_FLOAT_EQ(levelling.cell->Attenuation->Get3(0, OutputLevelColumn, 0), 115.0f);
    EXPECT_EQ(levelling.cell->Attenuation->Get3(0, AmpMaxOutput, 0), LevelNone);

    EXPECT_FALSE(EditCell(*levelling.cell, form, [&](TDatiComponenti& f, const qttest::TFormKeys&) {
        EXPECT_EQ(TextOf(f.ValueEdit[OutputLevelLine][0]), "115");
        EXPECT_EQ(TextOf(f.ValueEdit[Seventh][0]), "");
        ClickAnnulla(f);
    }));
    EXPECT_FALSE(EditCell(*regulated.cell, form, [&](TDatiComponenti& f, const qttest::TFormKeys&) {
        EXPECT_EQ(Trim(f.RowCaption[Seventh]->Text), "Livello max. out [dB]");
        EXPECT_TRUE(LineOf(f.ValueEdit[Seventh][0])->isEnabled());
        EXPECT_FALSE(LineOf(f.ValueEdit[Seventh][0])->isReadOnly());
        ClickAnnulla(f);
    }));
}

namespace {

// A price typed over "Prezzo" in a currency, left by Tab: refused with the
// message, the price before back; or taken and shown with the currency's
// mask, and kept by the component.
struct TPriceCase {
    const char* name;
    int currency;
    const char* typed;
    const char* refusal;  // empty: taken
    const char* shown;    // what the field shows once left
    float kept;           // the component's price after "Ok"
};

void PrintTo(const TPriceCase& c, std::ostream* out) { *out << c.name; }

const TPriceCase PriceCases[] = {
    {"three_decimals_in_euro", CurrencyEuro, "7,905",
     "Prezzo: \"7,905\" non è ammesso: ammesso un numero da 0 a 99.999,99 con al più 2 decimali, oppure nulla "
     "(nessun valore).",
     "12,50", 12.5f},
    {"two_decimals_in_euro", CurrencyEuro, "7,9", "", "7,90", 7.9f},
    {"a_decimal_in_lire", CurrencyLire, "7,5",
     "Prezzo: \"7,5\" non è ammesso: ammesso un numero intero da 0 a 9.999.999, oppure nulla (nessun valore).",
     "12", 12.0f},
    {"whole_lire", CurrencyLire, "7500", "", "7.500", 7500.0f},
};

class QtComponentPrice : public ::testing::TestWithParam<TPriceCase> {};

}  // namespace

TEST_P(QtComponentPrice, APriceKeepsTheDecimalsItsCurrencyAnnounces) {
    const TPriceCase& c = GetParam();
    qttest::TComponentFixture fixture;
    TPlaced outlet(GridHeadEnd, CodePassThroughOutlet, 1, 1, 1);
    ASSERT_NE(outlet.cell, nullptr);
    outlet.cell->Currency = static_cast<uint8_t>(c.currency);
    outlet.cell->Price = c.currency == CurrencyLire ? 12.0f : 12.5f;
    qttest::BoxWatch boxes;
    EXPECT_TRUE(EditCell(*outlet.cell, fixture.Form(), [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        ASSERT_TRUE(TypeOver(keys, f.EditPrezzo, c.typed));
        keys.Press(Qt::Key_Tab);
        if (*c.refusal) {
            ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
            EXPECT_EQ(boxes.Texts[0], c.refusal);
            // The keyboard back on the price (the offscreen platform names no
            // active window after the box: the form's own focus tells).
            EXPECT_TRUE(WaitUntil([&] { return qttest::KeyTarget(WindowOf(&f)) == LineOf(f.EditPrezzo); }));
            EXPECT_EQ(f.FocusedControl(), f.EditPrezzo);
        }
        Settle();
        EXPECT_EQ(TextOf(f.EditPrezzo), c.shown);
        ClickOk(f);
    }));
    EXPECT_EQ(boxes.Texts.size(), *c.refusal ? 1u : 0u);
    EXPECT_FLOAT_EQ(outlet.cell->Price, c.kept);
    EXPECT_EQ(outlet.cell->Currency, c.currency);
}

INSTANTIATE_TEST_SUITE_P(TypedOverThePrice, QtComponentPrice, ::testing::ValuesIn(PriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The currency changed in the form from Euro to Lire: the price is
// converted, and the place takes whole lire from then on.
TEST(QtComponentFields, APriceTakesTheDecimalsOfTheCurrencyChosen) {
    qttest::TComponentFixture fixture;
    fixture.globals.Options().currencyFactors[CurrencyEuro][CurrencyLire] = 2000.0f;
    TPlaced outlet(GridHeadEnd, CodePassThroughOutlet, 1, 1, 1);
    ASSERT_NE(outlet.cell, nullptr);
    outlet.cell->Currency = CurrencyEuro;
    outlet.cell->Price = 12.5f;
    qttest::BoxWatch boxes;
    EXPECT_TRUE(EditCell(*outlet.cell, fixture.Form(), [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        auto* currency = qobject_cast<QComboBox*>(WindowOf(f.ComboValuta));
        ASSERT_NE(currency, nullptr);
        currency->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return currency->hasFocus(); }));
        Settle();
        QTest::keyClick(currency, Qt::Key_Down);  // "Euro", "Lire"
        ASSERT_EQ(f.ComboValuta->Text.Get(), "Lire");
        EXPECT_EQ(TextOf(f.EditPrezzo), "25.000");
        ASSERT_TRUE(TypeOver(keys, f.EditPrezzo, "25000,5"));
        keys.Press(Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        EXPECT_EQ(boxes.Texts[0],
                  "Prezzo: \"25000,5\" non è ammesso: ammesso un numero intero da 0 a 9.999.999, oppure nulla "
                  "(nessun valore).");
        EXPECT_TRUE(WaitUntil([&] { return TextOf(f.EditPrezzo) == "25.000"; }));
        ClickOk(f);
    }));
    EXPECT_EQ(boxes.Texts.size(), 1u) << boxes.Texts.back();
    EXPECT_FLOAT_EQ(outlet.cell->Price, 25000.0f);
    EXPECT_EQ(outlet.cell->Currency, CurrencyLire);
}

namespace {

// "-5" typed over a value line of a component's form where no such
// quantity exists, and Tab.
struct TNegativeCase {
    const char* name;
    int grid;
    int32_t code, inputs, through, taps;
    int line, band;    // the value edit
    int column;        // the table column the line shows
    const char* caption;
};

void PrintTo(const TNegativeCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const TNegativeCase NegativeCases[] = {
    {"amplifier_gain", GridHeadEnd, CodeAmplificatoreRegolato, 1, 1, 0, AmpGain, 0, AmpGain, "Guadagno  [dB]"},
    {"amplifier_gain_regulation", GridHeadEnd, CodeAmplificatoreRegolato, 1, 1, 0, AmpRegulation, 0, AmpRegulation,
     "Reg. guadagno  [-dB]"},
    {"amplifier_maximum_output", GridHeadEnd, CodeAmplificatoreRegolato, 1, 1, 0, AmpMaxOutput, 0, AmpMaxOutput,
     "Livello max. out [dB]"},
    {"levelling_amplifier_output_level", GridHeadEnd, CodeAmplificatoreA, 1, 1, 0, 4, 0, 5,
     "Livello uscita  [dB]"},
    {"levelling_amplifier_input_level", GridHeadEnd, CodeAmplificatoreA, 1, 1, 0, 0, 0, 0,
     "Livello minimo ing.  [dB]"},
    {"converter_gain", GridHeadEnd, CodeSat, 0, 1, 0, SatGainColumn, SatGainSlot, SatGainColumn,
     "Guadagno LNB [dB]"},
    {"converter_carrier_to_noise", GridHeadEnd, CodeSat, 0, 1, 0, SatCarrierNoiseColumn, 6, SatCarrierNoiseColumn,
     "C/N misurato [dB]"},
    {"converter_measured_signal", GridHeadEnd, CodeSat, 0, 1, 0, SatLevelColumn, 6, SatLevelColumn,
     "Segnale misurato [dB]"},
    {"outlet_tap_loss", GridHeadEnd, CodePassThroughOutlet, 1, 1, 1, 0, 0, 0, "Atten. di deriv.  [dB]"},
    {"switch_through_loss", GridHeadEnd, CodeSwitch, 1, 1, 4, TapThroughColumn, 0, TapThroughColumn,
     "Atten. di passaggio  [dB]"},
};
// clang-format on

class QtNegativeFigures : public ::testing::TestWithParam<TNegativeCase> {};

}  // namespace

// Refused with one message that names the line and the band, the value
// before back in the place and the keyboard with it; the form stays, and
// a figure of 0 or more is then taken and kept.
TEST_P(QtNegativeFigures, ANegativeFigureIsRefusedWhereNoneExists) {
    const TNegativeCase& c = GetParam();
    qttest::TComponentFixture fixture;
    TPlaced placed(c.grid, c.code, c.inputs, c.through, c.taps);
    ASSERT_NE(placed.cell, nullptr);
    TCella& cell = *placed.cell;
    cell.Attenuation->Set3(0, c.column, c.band, 12.0f);
    qttest::BoxWatch boxes;
    EXPECT_TRUE(EditCell(cell, fixture.Form(), [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        EXPECT_EQ(Trim(f.RowCaption[c.line]->Text), Trim(c.caption));
        TEdit* place = f.ValueEdit[c.line][c.band];
        ASSERT_TRUE(LineOf(place)->isVisible());
        EXPECT_EQ(TextOf(place), "12");
        ASSERT_TRUE(TypeOver(keys, place, "-5"));
        keys.Press(Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        const std::string band = Trim(f.BandCell[0][c.band]->Text);
        EXPECT_EQ(boxes.Texts[0], qttest::OneSpaced(Trim(c.caption)) + ", " + band +
                                      ": \"-5\" non è ammesso: ammesso un numero da 0 a 200 dB con al più 2 "
                                      "decimali, oppure \"*\", oppure \"<\", oppure nulla (nessun valore).");
        EXPECT_TRUE(WaitUntil([&] { return qttest::KeyTarget(WindowOf(&f)) == LineOf(place); }));
        EXPECT_EQ(f.FocusedControl(), place);
        EXPECT_EQ(TextOf(place), "12");
        if (std::string(c.name) == "amplifier_gain") qttest::SaveShot(&f, "component-fields-negative-gain.png");
        ASSERT_TRUE(TypeOver(keys, place, "0"));
        keys.Press(Qt::Key_Tab);
        ClickOk(f);
    }));
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_FLOAT_EQ(cell.Attenuation->Get3(0, c.column, c.band), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(TypedOverAValue, QtNegativeFigures, ::testing::ValuesIn(NegativeCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A tab of the main window clicked; the events run until it is the page shown.
void ClickPage(TAntenne& form, const char* page) {
    TTabControl* tabs = form.TabControl;
    const TRect tab = tabs->TabRect(tabs->Tabs->IndexOf(page));
    qttest::Click(WidgetOf(tabs), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return form.SelectedPage() == page; })) << page;
    Settle();
}

}  // namespace

// In the program with a designed building: the head end's final amplifier
// priced 7,905 is refused, 7,9 is kept; the estimate bills 7,90 for it.
TEST(QtComponentFields, TheEstimateBillsThePriceTheFormKept) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    TCella* amplifier = nullptr;
    for (TCella* c = form->CurrentProject->HeadEndGrid->Anchor; c; c = c->NextCell)
        if (c->TypeCode == CodeAmplificatoreAt) amplifier = c;
    ASSERT_NE(amplifier, nullptr);
    ASSERT_EQ(amplifier->Currency, CurrencyEuro);
    const AnsiString code = amplifier->Code;
    ASSERT_FALSE(code.empty());
    ClickPage(*form, PageTesta);

    TDatiComponenti& f = *DatiComponenti;
    qttest::BoxWatch boxes;
    qttest::TFormKeys keys;
    bool closed = false;
    keys.WhenShown(f, [&] {
        struct Close {
            TDatiComponenti& f;
            ~Close() {
                if (f.ModalResult.Get() == mrNone) f.ButtonAnnulla->Click();
            }
        } close{f};
        ASSERT_TRUE(TypeOver(keys, f.EditPrezzo, "7,905"));
        keys.Press(Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        EXPECT_EQ(boxes.Texts[0].rfind("Prezzo: \"7,905\" non è ammesso: ", 0), 0u) << boxes.Texts[0];
        ASSERT_TRUE(TypeOver(keys, f.EditPrezzo, "7,9"));
        keys.Press(Qt::Key_Tab);
        EXPECT_EQ(TextOf(f.EditPrezzo), "7,90");
        ClickOk(f);
        closed = f.ModalResult.Get() == mrOk;
    });
    qttest::DoubleClickCell(form->DrawWindow, *amplifier);
    ASSERT_TRUE(closed);
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_FLOAT_EQ(amplifier->Price, 7.9f);

    ClickPage(*form, PagePreventivo);
    TStringGrid* grid = form->EstimatePage->GridPreventivo;
    int row = -1;
    for (int r = 1; r < grid->RowCount; ++r)
        if (AnsiString(grid->Cells[0][r]) == code) row = r;
    ASSERT_GT(row, 0) << code;
    EXPECT_EQ(Trim(grid->Cells[7][row]), "7,90");
    const double quantity = ReadAmount(grid->Cells[6][row]);
    EXPECT_EQ(Trim(grid->Cells[8][row]), Trim(FormatFloat("#,##0.00", quantity * 7.9)));
    qttest::SaveShot(form, "component-fields-estimate-price.png");
}

namespace {

// A text typed over a value of a run's form, and Tab: the message that
// refuses it names the place as the form shows it.
struct TRunCase {
    const char* name;
    int line, band;  // the value edit
    const char* typed;
    bool banded;        // the place is one band's value: the band is named
    const char* named;  // the line as the message names it
};

void PrintTo(const TRunCase& c, std::ostream* out) { *out << c.name; }

const TRunCase RunCases[] = {
    {"length_2000", 1, 0, "2000", false, "Lunghezza [m]"},
    {"length_711", 1, 0, "711", false, "Lunghezza [m]"},
    {"negative_length", 1, 0, "-1", false, "Lunghezza [m]"},
    {"loss_of_the_first_band", 0, 0, "-5", true, "Attenuazione [dB/100m]"},
    {"loss_of_the_third_band", 0, 2, "-5", true, "Attenuazione [dB/100m]"},
};

class QtRunRefusal : public ::testing::TestWithParam<TRunCase> {};

}  // namespace

// A run's length is one value for the run: its refusal names "Lunghezza
// [m]" and no band, though the header over its cell names the first band;
// the loss, one value a band, names its band. No double space.
TEST_P(QtRunRefusal, LengthRefusalNamesTheLength) {
    const TRunCase& c = GetParam();
    qttest::TComponentFixture fixture;
    TGridData grid{nullptr, 75, 75, GridNetwork};
    auto owned = std::make_unique<TNCavo>(&grid, 1, 0, 4, 4, 0, 0);
    TNCavo& run = *owned;
    ASSERT_TRUE(grid.InsertCell(std::move(owned), false, 0));
    run.RunEnd = 1;  // a run of one segment: its form is its own
    run.SetLength(12.0f);
    qttest::BoxWatch boxes;
    EditCell(run, fixture.Form(), [&](TDatiComponenti& f, const qttest::TFormKeys& keys) {
        TEdit* place = f.ValueEdit[c.line][c.band];
        ASSERT_TRUE(LineOf(place)->isVisible());
        const std::string before = TextOf(place);
        // The length stands under the first band's header.
        ASSERT_TRUE(f.BandCell[0][0]->Visible.Get());
        ASSERT_FALSE(Trim(f.BandCell[0][0]->Text).empty());
        ASSERT_TRUE(TypeOver(keys, place, c.typed));
        keys.Press(Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        const std::string named =
            std::string(c.named) + (c.banded ? ", " + Trim(f.BandCell[0][c.band]->Text) : std::string());
        const std::string said = boxes.Texts[0];
        const std::string opening = named + ": \"" + c.typed + "\" non è ammesso: ammesso un numero da 0 a ";
        EXPECT_EQ(said.rfind(opening, 0), 0u) << said;
        EXPECT_EQ(said.find("  "), std::string::npos) << said;
        if (std::string(c.name) == "length_2000") qttest::SaveShot(&f, "component-fields-run-length.png");
        EXPECT_TRUE(WaitUntil([&] { return TextOf(place) == before; }));
        ClickAnnulla(f);
    });
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_FLOAT_EQ(run.PassAttenuation(), 12.0f);
}

INSTANTIATE_TEST_SUITE_P(TypedOverAValue, QtRunRefusal, ::testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.name); });
