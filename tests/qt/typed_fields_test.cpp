// Fields of the settings forms typed with real keys: "Listino componenti"
// refuses an empty quantity or price instead of taking one piece or a price
// of 0, and shows an empty price empty; the mast's sections take one
// decimal in the page's table and in "Nuovo tronco" alike, and the hint
// line gives the least length as typed, "0,5". Screenshots under
// test-artefacts/ of the build folder: typed-fields-*.png.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>
#include <string>

#include "app/estimate_page.h"
#include "app/mast_page.h"
#include "dialogs/mast_sizing.h"
#include "dialogs/price_list.h"
#include "document/estimate.h"
#include "document/project.h"
#include "platform/grids.h"
#include "qt/qt_test_support.h"
#include "support/globals_fixture.h"

using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

// The price list from the estimate's trailing row. An emptied quantity,
// left by Tab, is refused and its 1 comes back; the empty price, left,
// stays empty; "A listino" refuses it, adds nothing and puts the keyboard
// on it, still empty. A price typed, the article is added with the
// quantity 1 and that price.
TEST(QtTypedFields, ThePriceListRefusesAnEmptyQuantityOrPrice) {
    ScopedGlobals globals;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TProgetto project(nullptr);
    project.Reset(false);
    TDatiPreventivo& e = *project.Estimate;
    e.Clear();
    e.Currency = CurrencyEuro;
    TRigaPreventivo labour;
    labour.Code = LabourCode;
    labour.Unit = UnitHours;
    labour.UnitPrice = 30.0f;
    e.AddQuantity(labour);
    e.LabourPosition = 0;
    e.UpdateLabourRow(labour);
    project.EstimateOutOfDate = false;

    std::unique_ptr<TForm> form;
    auto* page = qttest::PageOnForm<TPaginaPreventivo>(form, "Preventivo", 780, 520);
    page->SetProject(&project);
    page->BuildEstimate();
    page->Visible = true;
    TDatiListino listino(nullptr);
    listino.AttachTo(page);
    form->Show();
    Settle();

    qttest::BoxWatch boxes;
    bool walked = false;
    qttest::WhenInFront(&listino, [&] {
        // A check that fails here closes the form, so that the test goes on.
        struct Close {
            TDatiListino& f;
            ~Close() {
                if (f.ModalResult.Get() == mrNone) f.ModalResult = mrCancel;
            }
        } close{listino};
        QWidget* window = WindowOf(&listino);
        auto type = [&](const char* text) {
            for (const char* k = text; *k; ++k) QTest::keyClicks(qttest::KeyTarget(window), QString(QChar(*k)));
            Settle();
        };
        // After a message box the offscreen platform names no active window.
        auto activate = [&] {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }));
        };
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(qttest::KeyTarget(window), key, modifiers);
            Settle();
        };
        ASSERT_TRUE(WaitUntil([&] {
            return listino.Codice->Focused() && QApplication::focusWidget() == WidgetOf(listino.Codice);
        }));
        type("NEW-1");
        press(Qt::Key_Tab);
        type("Staffa");
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);  // Marca
        ASSERT_TRUE(listino.Quantita->Focused());
        ASSERT_EQ(listino.Quantita->Text.Get(), "1");
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        ASSERT_EQ(listino.Quantita->Text.Get(), "");
        press(Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 1; }));
        EXPECT_EQ(boxes.Texts[0],
                  "Quantità: \"\" non è ammesso: ammesso un numero da 0 a 99.999,9 con al più 1 decimale.");
        ASSERT_TRUE(WaitUntil([&] { return listino.Quantita->Focused(); }));
        EXPECT_EQ(listino.Quantita->Text.Get(), "1");
        activate();

        // Through the empty price: it stays empty.
        press(Qt::Key_Tab);
        ASSERT_TRUE(listino.Prezzo->Focused());
        press(Qt::Key_Tab);
        EXPECT_TRUE(listino.Installazione->Focused());
        EXPECT_EQ(listino.Prezzo->Text.Get(), "");
        EXPECT_EQ(boxes.Texts.size(), 1u);

        QTest::mouseClick(WindowOf(listino.BAListino), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 2; }));
        EXPECT_EQ(boxes.Texts[1],
                  "Prezzo: \"\" non è ammesso: ammesso un numero da 0 a 99.999,99 con al più 2 decimali.");
        EXPECT_TRUE(WaitUntil([&] { return listino.Prezzo->Focused(); }));
        EXPECT_EQ(listino.Prezzo->Text.Get(), "");
        EXPECT_EQ(e.Count(), 1);
        activate();
        qttest::SaveShot(&listino, "typed-fields-price-list.png");
        // Left again after the refusal: still empty, not "0,00".
        press(Qt::Key_Tab);
        EXPECT_EQ(listino.Prezzo->Text.Get(), "");

        press(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(listino.Prezzo->Focused());
        type("12,5");
        press(Qt::Key_Tab);
        EXPECT_EQ(listino.Prezzo->Text.Get(), "12,50");
        QTest::mouseClick(WindowOf(listino.BAListino), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return e.Count() == 2; }));
        EXPECT_EQ(listino.Quantita->Text.Get(), "1");
        EXPECT_EQ(listino.Prezzo->Text.Get(), "");
        EXPECT_EQ(listino.Codice->Text.Get(), "");
        walked = true;
        QTest::mouseClick(WindowOf(listino.BAnnulla), Qt::LeftButton);
    });
    TStringGrid* grid = page->GridPreventivo;
    const TRect trailing = grid->CellRect(6, grid->RowCount - 1);
    qttest::Click(WidgetOf(grid), QPoint(trailing.Left + 4, trailing.Top + 4));
    ASSERT_TRUE(WaitUntil([&] { return walked && !listino.Visible; }));
    EXPECT_EQ(boxes.Texts.size(), 2u);
    ASSERT_TRUE(e.HasRow("NEW-1"));
    const TRigaPreventivo& added = e.Rows().back();
    EXPECT_FLOAT_EQ(added.Quantity, 1.0f);
    EXPECT_FLOAT_EQ(added.UnitPrice, 12.5f);
}

namespace {

// The least length, typed as the hint line gives it, and lengths of one
// and of two decimals: the same answer in the page's table and in the
// sizing form's "Nuovo tronco".
struct TLengthCase {
    const char* typed;
    bool taken;
    float length;
};
constexpr TLengthCase LengthCases[] = {
    {"0,5", true, 0.5f}, {"2,5", true, 2.5f}, {"2,25", false, 0}, {".5", false, 0}, {"0,4", false, 0}};
constexpr const char* LengthAllows = "ammesso un numero da 0,5 a 6 m con al più 1 decimale, oppure nulla "
                                     "(nessun valore).";

}  // namespace

TEST(QtTypedFields, TheMastsSectionsTakeOneDecimalWhereverTheyAreTyped) {
    ScopedGlobals globals;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TProgetto project(nullptr);
    TPalo& palo = *project.Mast;
    palo.SectionCount = 1;
    palo.Sections[0] = TTroncoPalo{60, 3, 3, LevelNone};

    TForm form(nullptr);
    form.Caption = "Sostegno";
    form.SetBounds(0, 0, 830, 540);
    auto* page = new TPaginaSostegno(&form);
    page->Parent = &form;
    page->SetProject(&project);
    form.Show();
    Settle();
    TStringGrid* grid = page->GridTronchi;
    QWidget* window = WindowOf(&form);
    // The keys go to the page's window, active again after a message box.
    auto focused = [&] {
        QApplication::setActiveWindow(window);
        WaitUntil([&] { return QApplication::activeWindow() == window; });
        return qttest::KeyTarget(window);
    };
    constexpr int Length = 3;

    qttest::ClickCell(grid, Length, 1);
    EXPECT_EQ(page->PanelSuggerimento->Caption.Get(), "Lunghezza tra 0,5 e 6 m");
    qttest::SaveShot(&form, "typed-fields-mast-hint.png");
    for (const TLengthCase& c : LengthCases) {
        SCOPED_TRACE(c.typed);
        qttest::BoxWatch boxes;
        // From another cell, so that the keys start a new edit of the length.
        focused();
        qttest::ClickCell(grid, 1, 1);
        qttest::ClickCell(grid, Length, 1);
        for (const char* k = c.typed; *k; ++k) QTest::keyClicks(focused(), QString(QChar(*k)));
        Settle();
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        if (c.taken) {
            Settle();
            EXPECT_TRUE(boxes.Texts.empty());
            EXPECT_FLOAT_EQ(palo.Sections[0].Length, c.length);
        } else {
            ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == 1; }));
            EXPECT_EQ(boxes.Texts[0], std::string("l [m], 1°: \"") + c.typed + "\" non è ammesso: " + LengthAllows);
            EXPECT_FLOAT_EQ(palo.Sections[0].Length, 2.5f);  // the last taken
        }
        Settle();
    }

    // "Nuovo tronco" of the sizing form: the same lengths, typed in "l [m]".
    TDatiAutSost sizing(nullptr);
    qttest::BoxWatch boxes;
    bool walked = false;
    qttest::WhenInFront(&sizing, [&] {
        struct Close {
            TDatiAutSost& f;
            ~Close() {
                if (f.ModalResult.Get() == mrNone) f.ModalResult = mrCancel;
            }
        } close{sizing};
        QWidget* dialog = WindowOf(&sizing);
        auto typeOver = [&](TEdit* edit, const char* text) {
            auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
            QApplication::setActiveWindow(dialog);
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
            EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == line; }));
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            for (const char* k = text; *k; ++k) QTest::keyClicks(qttest::KeyTarget(dialog), QString(QChar(*k)));
            QTest::keyClick(qttest::KeyTarget(dialog), Qt::Key_Tab);
            Settle();
        };
        typeOver(sizing.EditD, "28");
        typeOver(sizing.EditS, "2");
        size_t said = 0;
        for (const TLengthCase& c : LengthCases) {
            SCOPED_TRACE(c.typed);
            typeOver(sizing.EditL, c.typed);
            if (c.taken) {
                EXPECT_EQ(boxes.Texts.size(), said);
                EXPECT_EQ(sizing.EditL->Text.Get(), c.typed);
            } else {
                ASSERT_TRUE(WaitUntil([&] { return boxes.Texts.size() == said + 1; }));
                EXPECT_EQ(boxes.Texts[said], std::string("l [m]: \"") + c.typed + "\" non è ammesso: " + LengthAllows);
                ++said;
                EXPECT_EQ(sizing.EditL->Text.Get(), "2,5");
            }
        }
        EXPECT_TRUE(sizing.ButtonAggiungi->Enabled);
        QTest::mouseClick(WindowOf(sizing.ButtonAggiungi), Qt::LeftButton);
        Settle();
        EXPECT_GE(sizing.ListTronchi->Items->IndexOf("d=28mm - s=2mm - l=2,5m"), 0);
        walked = true;
        QTest::mouseClick(WindowOf(sizing.ButtonAnnulla), Qt::LeftButton);
    });
    sizing.ShowModal();
    EXPECT_TRUE(walked);
}
