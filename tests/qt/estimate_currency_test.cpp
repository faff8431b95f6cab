// The estimate's currency changed as a person changes it, in the program
// started and designed: the box under the estimate switched with the
// arrow keys, prices typed into the grid, the options' currency page
// filled and confirmed; the currency chosen kept through the builds that
// follow the drawing. Screenshots: estimate-currency-*.png in
// test-artefacts/ of the build folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <cstdint>
#include <string>
#include <vector>

#include "app/estimate_page.h"
#include "app/main_form.h"
#include "cells/component_data.h"
#include "core/globals.h"
#include "core/options.h"
#include "dialogs/options_form.h"
#include "document/estimate.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "support/price_list_item.h"

using qttest::ClickCell;
using qttest::ClickMenu;
using qttest::ClickTab;
using qttest::Settle;
using qttest::WaitUntil;
using qttest::WidgetOf;
using qttest::WindowOf;

namespace {

// What the estimate grid shows: each row's code and unit price, and the total.
struct TShown {
    std::vector<std::string> rows;
    std::string total;
    bool operator==(const TShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TShown& shown) {
    for (const std::string& row : shown.rows) out << row << "; ";
    return out << "total " << shown.total;
}

TShown Shown(const TPaginaPreventivo& page) {
    TShown shown;
    const TStringGrid& grid = *page.GridPreventivo;
    for (int row = 1; row < grid.RowCount - 1; ++row)
        shown.rows.push_back(Trim(grid.Cells[0][row]) + " " + Trim(grid.Cells[7][row]));
    shown.total = Trim(page.Totale->Text.Get());
    return shown;
}

// A currency box given the keyboard and a key pressed on it, as the person
// steps through its currencies.
void StepCombo(TComboBox* combo, Qt::Key key) {
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(box, nullptr);
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window(), qttest::Deadline));
    box->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
    QTest::keyClick(box, key);
    Settle();
}

// The one below the estimate: "Lire" and "Euro".
void StepCurrency(TPaginaPreventivo& page, Qt::Key key) { StepCombo(page.Valuta, key); }

// The row of the grid with that code, or 0.
int RowOf(const TPaginaPreventivo& page, const char* code) {
    for (int row = 1; row < page.GridPreventivo->RowCount - 1; ++row)
        if (Trim(page.GridPreventivo->Cells[0][row]) == code) return row;
    return 0;
}

// A row of the estimate grid scrolled into view, as with its scroll bar.
void ShowRow(TPaginaPreventivo& page, int row) {
    TStringGrid* grid = page.GridPreventivo;
    if (grid->CellRect(1, row).IsEmpty() || grid->CellRect(7, row).IsEmpty()) {
        grid->TopRow = row;
        Settle();
    }
}

// "Visualizza" > "&Opzioni", its page "Valute" chosen with a click on the
// tab; work runs on the form in front, then "Ok" is clicked.
void OnCurrencyPage(QMenuBar* bar, const std::function<void(TDatiOpzioni&)>& work) {
    TDatiOpzioni& options = DatiOpzioni();
    ClickMenu(bar, "&Visualizza", "&Opzioni", &options, [&] {
        // The third tab: "Valori norma", "Grafica", "Valute", "Generale".
        const TRect tab = options.Pagine->TabRect(2);
        QTest::mouseClick(WidgetOf(options.Pagine), Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return options.Pagine->ActivePage == options.PaginaValute; }));
        Settle();
        work(options);
        QTest::mouseClick(WidgetOf(options.BOk), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitUntil([&] { return !WindowOf(&options)->isVisible(); }));
    Settle();
}

}  // namespace

// A hand row of 99.999,99 euro cannot go into lire (193.626.981 lire, more
// than the column's 9.999.999): the switch is refused naming the row, the
// price and the limit, and the estimate stays in euro as it was. Without
// that row, twenty switches to lire and back give back every price to the
// cent, also a price typed in lire. The labour cost of the options follows
// a change of "Valuta riferimento preventivi" on the form before "Ok", and
// the estimate's labour keeps its worth.
TEST(QtEstimateCurrency, EstimateCurrencyKeepsThePriceLimit) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(form->FindPage(PagePreventivo));
    ClickTab(*form, PagePreventivo);
    TPaginaPreventivo& page = *form->EstimatePage;
    TDatiPreventivo& estimate = *form->CurrentProject->Estimate;
    ASSERT_EQ(estimate.Currency, CurrencyEuro);
    ASSERT_TRUE(page.AddEstimateItem(PriceListItem("KIT-01", "Staffa", "2", "12,34", "5")));
    ASSERT_TRUE(page.AddEstimateItem(PriceListItem("BIG-01", "Centrale", "1", "99.999,99", "")));
    Settle();
    const TShown before = Shown(page);
    const int big = RowOf(page, "BIG-01");
    ASSERT_GT(big, 0);

    // Refused: one box, the currency and every price as they were.
    {
        qttest::TBoxAnswers boxes;
        StepCurrency(page, Qt::Key_Up);  // "Lire"
        EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
        EXPECT_EQ(boxes.Texts,
                  std::vector<std::string>{"Prezzo U., riga " + std::to_string(big) +
                                           " (BIG-01): 99.999,99 Euro sono 193.626.981 Lire, più di quanto un "
                                           "prezzo può essere (ammesso un numero intero da 0 a 9.999.999). "
                                           "La valuta resta Euro."});
    }
    EXPECT_EQ(page.Valuta->Text.Get(), "Euro");
    EXPECT_EQ(estimate.Currency, CurrencyEuro);
    EXPECT_EQ(Shown(page), before);
    qttest::SaveShot(form, "estimate-currency-refused.png");
    // Taken (a fault): back into euro, so that what follows starts alike.
    if (estimate.Currency != CurrencyEuro) StepCurrency(page, Qt::Key_Down);

    // The big row removed ("&Elimina linea preventivo"), the estimate goes
    // into lire; a price typed there in lire.
    ShowRow(page, big);
    ClickCell(page.GridPreventivo, 1, big);
    ClickMenu(bar, "&Modifica", "&Elimina linea preventivo");
    ASSERT_EQ(RowOf(page, "BIG-01"), 0);
    qttest::TBoxAnswers boxes;
    StepCurrency(page, Qt::Key_Up);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
    ASSERT_EQ(estimate.Currency, CurrencyLire);
    const int kit = RowOf(page, "KIT-01");
    ASSERT_GT(kit, 0);
    // 12,34 euro are 23.893,57 lire.
    EXPECT_EQ(Trim(page.GridPreventivo->Cells[7][kit]), "23.894");
    ShowRow(page, kit);
    QLineEdit* line = qttest::EditCell(page.GridPreventivo, 7, kit);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "1000");
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
    // Up to the row above: the cell left shows the price in its form.
    QTest::keyClick(WidgetOf(page.GridPreventivo), Qt::Key_Up);
    ASSERT_TRUE(WaitUntil([&] { return page.GridPreventivo->Row == kit - 1; }));
    Settle();
    ASSERT_EQ(Trim(page.GridPreventivo->Cells[7][kit]), "1.000");
    const TShown inLire = Shown(page);

    // Twenty times into euro and back: every price and the total as before.
    StepCurrency(page, Qt::Key_Down);
    ASSERT_EQ(estimate.Currency, CurrencyEuro);
    const TShown inEuro = Shown(page);
    EXPECT_EQ(Trim(page.GridPreventivo->Cells[7][kit]), "0,52");
    for (int i = 0; i < 20; ++i) {
        StepCurrency(page, Qt::Key_Up);
        ASSERT_EQ(estimate.Currency, CurrencyLire) << i;
        EXPECT_EQ(Shown(page), inLire) << "in lire, switch " << i;
        StepCurrency(page, Qt::Key_Down);
        ASSERT_EQ(estimate.Currency, CurrencyEuro) << i;
        EXPECT_EQ(Shown(page), inEuro) << "in euro, switch " << i;
    }
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    qttest::SaveShot(form, "estimate-currency-switched.png");

    // The labour cost: 30 euro an hour typed on the options' page and "Ok".
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        auto* cost = qobject_cast<QLineEdit*>(WidgetOf(options.EditCostoM));
        ASSERT_NE(cost, nullptr);
        cost->setFocus();
        cost->selectAll();
        QTest::keyClicks(cost, "30");
        EXPECT_EQ(options.ComboValutaP->Text.Get(), "Euro");
    });
    ASSERT_FLOAT_EQ(Opzioni->costM, 30.0f);
    const int labour = RowOf(page, LabourCode);
    ASSERT_GT(labour, 0);
    EXPECT_EQ(Trim(page.GridPreventivo->Cells[7][labour]), "30,00");
    const float labourHours = estimate.Rows()[static_cast<size_t>(labour - 1)].Quantity;

    // "Valuta riferimento preventivi" to Marchi: the form shows the cost in
    // marks before "Ok", and gives the 30 euro back on the way.
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Down);  // "Marchi"
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Marchi");
        // 30 x 1,95583 = 58,6749.
        EXPECT_EQ(options.EditCostoM->Text.Get(), "58,67");
        StepCombo(options.ComboValutaP, Qt::Key_Up);  // "Euro"
        EXPECT_EQ(options.EditCostoM->Text.Get(), "30");
        StepCombo(options.ComboValutaP, Qt::Key_Down);
        EXPECT_EQ(options.EditCostoM->Text.Get(), "58,67");
        qttest::SaveShot(&options, "estimate-currency-options.png");
    });
    EXPECT_EQ(Opzioni->priceCurrency, CurrencyMarchi);
    EXPECT_FLOAT_EQ(Opzioni->costM, 58.67f);
    // The estimate built again in marks: the labour at 58,67 marks an hour,
    // worth the 30 euro it was, for the same hours.
    EXPECT_EQ(estimate.Currency, CurrencyMarchi);
    EXPECT_EQ(page.Valuta->Text.Get(), "Marchi");
    const int labourNow = RowOf(page, LabourCode);
    ASSERT_GT(labourNow, 0);
    EXPECT_EQ(Trim(page.GridPreventivo->Cells[7][labourNow]), "58,67");
    EXPECT_FLOAT_EQ(estimate.Rows()[static_cast<size_t>(labourNow - 1)].Quantity, labourHours);
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    qttest::SaveShot(form, "estimate-currency-labour.png");

    // A hand row of 99.999,99 marks, then "Valuta riferimento preventivi"
    // to Lire: the estimate built again cannot take it in lire (98.999.890):
    // it stays in marks, as it was, and the box says why.
    TVoceListino inMarchi = PriceListItem("BIG-02", "Centrale", "1", "99.999,99", "");
    inMarchi.CurrencyName = "Marchi";
    ASSERT_TRUE(page.AddEstimateItem(inMarchi));
    Settle();
    const TShown inMarks = Shown(page);
    const int bigRow = RowOf(page, "BIG-02");
    ASSERT_GT(bigRow, 0);
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Home);  // "Lire"
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Lire");
        // The 30 euro an hour typed are 58.088,1 lire.
        EXPECT_EQ(options.EditCostoM->Text.Get(), "58088");
    });
    EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{
                               "Prezzo U., riga " + std::to_string(bigRow) +
                               " (BIG-02): 99.999,99 Marchi sono 98.999.890 Lire, più di quanto un prezzo può "
                               "essere (ammesso un numero intero da 0 a 9.999.999). La valuta resta Marchi."});
    EXPECT_EQ(Opzioni->priceCurrency, CurrencyLire);
    EXPECT_EQ(estimate.Currency, CurrencyMarchi);
    EXPECT_EQ(page.Valuta->Text.Get(), "Marchi");
    EXPECT_EQ(Shown(page), inMarks);
}

namespace {

// A figure of the grid in its smallest units (tenths of a quantity, cents
// of a euro price): its digits, with `decimals` places when it has no comma.
int64_t Units(const std::string& shown, int decimals) {
    std::string digits;
    bool comma = false;
    for (char c : shown) {
        if (c >= '0' && c <= '9') digits += c;
        comma = comma || c == ',';
    }
    int64_t units = digits.empty() ? 0 : std::stoll(digits);
    if (!comma)
        for (int i = 0; i < decimals; ++i) units *= 10;
    return units;
}

// The estimate shown in euro, converted row by row as the currency box
// converts it: each unit price by the fixed rate (`numerator` /
// `denominator` units of the currency for a euro, worked in whole numbers),
// rounded half up to the currency's last digit; each row's total rounded
// the same way; the total their sum.
TShown Converted(const TPaginaPreventivo& inEuro, int currency, int64_t numerator, int64_t denominator) {
    const int decimals = TOpzioni::CurrencyDecimals(currency);
    const int64_t scale = decimals == 0 ? 1 : 100;
    const AnsiString mask = TOpzioni::GetCurrencyFormat(currency);
    const TStringGrid& grid = *inEuro.GridPreventivo;
    TShown shown;
    int64_t total = 0;
    for (int row = 1; row < grid.RowCount - 1; ++row) {
        const int64_t tenths = Units(grid.Cells[6][row], 1);
        const int64_t cents = Units(grid.Cells[7][row], 2);
        const int64_t price = (2 * cents * numerator * scale + denominator * 100) / (2 * denominator * 100);
        total += (tenths * price + 5) / 10;
        shown.rows.push_back(Trim(grid.Cells[0][row]) + " " + FormatFloat(mask, double(price) / scale));
    }
    shown.total = FormatFloat(mask, double(total) / scale);
    return shown;
}

// The first outlet of "Rete": its form opened with a double click and
// closed with "Ok", nothing touched.
void OkOnOutletForm(TAntenne& form) {
    ClickTab(form, PageRete);
    TCella* outlet = form.CurrentProject->NetworkGrid->FirstOutlet;
    ASSERT_NE(outlet, nullptr);
    qttest::ShowCell(form.DrawWindow, *outlet);
    TDatiComponenti& f = *DatiComponenti;
    bool seen = false;
    qttest::WhenInFront(&f, [&] {
        Settle();
        seen = true;
        QTest::mouseClick(WindowOf(f.ButtonOk), Qt::LeftButton);
    });
    qttest::DoubleClickCell(form.DrawWindow, *outlet);
    EXPECT_TRUE(WaitUntil([&] { return seen && !f.Visible; }));
    Settle();
}

}  // namespace

// "Lire" chosen below the estimate: a component's form confirmed untouched,
// the network deleted and taken back with "Annulla elimina", the project
// saved, opened again and its component confirmed again each build the
// estimate again, and each time it stays in lire, every price and the
// total the euro estimate converted as the box converts it. A change of
// "Valuta riferimento preventivi" then takes it into the new reference
// currency.
TEST(QtEstimateCurrency, EstimateCurrencyKeptThroughRebuilds) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    TProgetto& project = *form->CurrentProject;
    ASSERT_FLOAT_EQ(Opzioni->currencyFactors[CurrencyEuro][CurrencyLire], 1936.27f);
    ASSERT_FLOAT_EQ(Opzioni->currencyFactors[CurrencyEuro][CurrencyMarchi], 1.95583f);
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyEuro);
    ClickTab(*form, PagePreventivo);
    TPaginaPreventivo& page = *form->EstimatePage;
    ASSERT_EQ(project.Estimate->Currency, CurrencyEuro);
    ASSERT_GT(page.GridPreventivo->RowCount, 4);
    const TShown inLire = Converted(page, CurrencyLire, 193627, 100);
    const TShown inMarks = Converted(page, CurrencyMarchi, 195583, 100000);

    qttest::TBoxAnswers boxes;
    StepCurrency(page, Qt::Key_Up);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
    EXPECT_EQ(Shown(page), inLire);
    qttest::SaveShot(form, "estimate-currency-lire.png");

    auto stillInLire = [&](const char* after) {
        SCOPED_TRACE(after);
        ClickTab(*form, PagePreventivo);
        EXPECT_FALSE(form->CurrentProject->EstimateOutOfDate);
        EXPECT_EQ(form->CurrentProject->Estimate->Currency, CurrencyLire);
        EXPECT_EQ(page.Valuta->Text.Get(), "Lire");
        EXPECT_EQ(Shown(page), inLire);
    };

    // The outlet's form, "Ok": the estimate is built again.
    ASSERT_NO_FATAL_FAILURE(OkOnOutletForm(*form));
    EXPECT_TRUE(project.EstimateOutOfDate);
    stillInLire("the form's Ok");

    // The network deleted in the drawing step and taken back.
    qttest::StepWithFine(*form);
    ASSERT_EQ(project.Step, 1);
    ClickTab(*form, PageRete);
    ASSERT_NO_FATAL_FAILURE(qttest::DeleteAllBut(*form, 0));
    ASSERT_FALSE(project.NetworkGrid->HasComponents());
    qttest::ChooseFromMenu(bar, "&Modifica", {"&Annulla elimina"});
    ASSERT_TRUE(project.NetworkGrid->HasComponents());
    qttest::StepWithFine(*form);
    ASSERT_EQ(project.Step, 2);
    stillInLire("the undo");

    // Saved, opened again: the file's lire; the form's "Ok" again.
    const std::string file = program.Dir().File("Lire.ant");
    qttest::SaveAsFromMenu(bar, file);
    ASSERT_EQ(project.Name, file);
    qttest::OpenFromMenu(bar, file);
    ASSERT_EQ(form->CurrentProject->Name, file);
    stillInLire("the opening");
    ASSERT_NO_FATAL_FAILURE(OkOnOutletForm(*form));
    EXPECT_TRUE(form->CurrentProject->EstimateOutOfDate);
    stillInLire("the form's Ok after the opening");
    qttest::SaveShot(form, "estimate-currency-kept.png");
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});

    // "Valuta riferimento preventivi" to Marchi: the estimate goes into it.
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Down);
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Marchi");
    });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyMarchi);
    ClickTab(*form, PagePreventivo);
    EXPECT_EQ(form->CurrentProject->Estimate->Currency, CurrencyMarchi);
    EXPECT_EQ(page.Valuta->Text.Get(), "Marchi");
    EXPECT_EQ(Shown(page), inMarks);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
    qttest::SaveShot(form, "estimate-currency-reference.png");
}

namespace {

// A factor typed into the conversion table of the options in front, as
// the person types it: the cell clicked, F2, the figure, Invio.
void TypeFactor(TDatiOpzioni& options, int from, int to, const char* text) {
    TStringGrid* grid = options.GridValute;
    QLineEdit* line = qttest::EditCell(grid, to + 1, from + 1);
    ASSERT_NE(line, nullptr);
    if (*text)
        QTest::keyClicks(line, text);
    else
        QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
}

std::string FactorShown(const TDatiOpzioni& options, int from, int to) {
    return Trim(options.GridValute->Cells[to + 1][from + 1]);
}

// The labour cost typed on the options' page in front.
void TypeLabourCost(TDatiOpzioni& options, const char* cost) {
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(options.EditCostoM));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, cost);
}

// The unit price the grid shows on the labour row.
std::string LabourPrice(const TPaginaPreventivo& page) {
    const int row = RowOf(page, LabourCode);
    return row > 0 ? Trim(page.GridPreventivo->Cells[7][row]) : std::string("(no labour row)");
}

}  // namespace

// The conversion table keeps each pair in step. With the estimate in lire,
// the factor from euro to lire typed as 2000 sets the one back to 0,0005
// on the page, and on "Ok" the estimate shows its prices at 2000 at once.
// Saved, opened again and switched to euro, every price is the euro price
// it was, the labour's 30,00 an hour among them. Then a project saved in
// lire while the labour cost was 0, opened with the labour cost kept in
// marks (58,67 an hour): the labour is priced in lire from the marks,
// 58.083 (at the table's 989,999 lire a mark), and in euro it is the 30,00 it
// is worth; with no factor between marks and lire the person is told.
TEST(QtEstimateCurrency, CurrencyTableBothWays) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ClickTab(*form, PagePreventivo);
    TPaginaPreventivo& page = *form->EstimatePage;
    ASSERT_EQ(form->CurrentProject->Estimate->Currency, CurrencyEuro);
    OnCurrencyPage(bar, [](TDatiOpzioni& options) { TypeLabourCost(options, "30"); });
    ASSERT_EQ(LabourPrice(page), "30,00");
    const TShown inEuro = Shown(page);
    const TShown atTwoThousand = Converted(page, CurrencyLire, 2000, 1);

    qttest::TBoxAnswers boxes;
    StepCurrency(page, Qt::Key_Up);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
    ASSERT_NE(Shown(page), atTwoThousand);
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        EXPECT_EQ(FactorShown(options, CurrencyEuro, CurrencyLire), "1936,27");
        EXPECT_EQ(FactorShown(options, CurrencyLire, CurrencyEuro), "0,000516457");
        TypeFactor(options, CurrencyEuro, CurrencyLire, "2000");
        EXPECT_EQ(FactorShown(options, CurrencyEuro, CurrencyLire), "2000");
        EXPECT_EQ(FactorShown(options, CurrencyLire, CurrencyEuro), "0,0005");
        qttest::SaveShot(&options, "currency-table-inverse.png");
    });
    EXPECT_FLOAT_EQ(Opzioni->currencyFactors[CurrencyEuro][CurrencyLire], 2000.0f);
    EXPECT_FLOAT_EQ(Opzioni->currencyFactors[CurrencyLire][CurrencyEuro], 0.0005f);
    // At once, on the page in front.
    EXPECT_EQ(page.Valuta->Text.Get(), "Lire");
    EXPECT_EQ(Shown(page), atTwoThousand);
    qttest::SaveShot(form, "currency-table-lire.png");

    const std::string table = program.Dir().File("Tabella.ant");
    qttest::SaveAsFromMenu(bar, table);
    qttest::OpenFromMenu(bar, table);
    ASSERT_EQ(form->CurrentProject->Name, table);
    ClickTab(*form, PagePreventivo);
    EXPECT_EQ(page.Valuta->Text.Get(), "Lire");
    EXPECT_EQ(Shown(page), atTwoThousand);
    StepCurrency(page, Qt::Key_Down);
    ASSERT_EQ(page.Valuta->Text.Get(), "Euro");
    EXPECT_EQ(Shown(page), inEuro);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});

    // A project saved in lire with no labour cost; then the cost kept in
    // marks.
    OnCurrencyPage(bar, [](TDatiOpzioni& options) { TypeLabourCost(options, "0"); });
    ASSERT_EQ(LabourPrice(page), "0,00");
    StepCurrency(page, Qt::Key_Up);
    const std::string unpriced = program.Dir().File("Manodopera.ant");
    qttest::SaveAsFromMenu(bar, unpriced);
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Down);
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Marchi");
        TypeLabourCost(options, "58,67");
    });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyMarchi);
    ASSERT_FLOAT_EQ(Opzioni->costM, 58.67f);
    qttest::SaveAsFromMenu(bar, program.Dir().File("Marchi.ant"));
    qttest::OpenFromMenu(bar, unpriced);
    ASSERT_EQ(form->CurrentProject->Name, unpriced);
    ClickTab(*form, PagePreventivo);
    EXPECT_EQ(page.Valuta->Text.Get(), "Lire");
    // 58,67 marks at 989,999 lire a mark.
    EXPECT_EQ(LabourPrice(page), "58.083");
    qttest::SaveShot(form, "currency-table-labour-lire.png");
    StepCurrency(page, Qt::Key_Down);
    ASSERT_EQ(page.Valuta->Text.Get(), "Euro");
    EXPECT_EQ(Shown(page), inEuro);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{});

    // No factor from marks to lire (the one back goes with it): the same
    // file opened again tells so, and the labour keeps its figure.
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        TypeFactor(options, CurrencyMarchi, CurrencyLire, "");
        EXPECT_EQ(FactorShown(options, CurrencyMarchi, CurrencyLire), "");
        EXPECT_EQ(FactorShown(options, CurrencyLire, CurrencyMarchi), "");
    });
    qttest::SaveAsFromMenu(bar, program.Dir().File("Euro.ant"));
    qttest::OpenFromMenu(bar, unpriced);
    ClickTab(*form, PagePreventivo);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>{"Manca il fattore di conversione tra la valuta Marchi e la valuta "
                                       "Lire. E' stato applicato il fattore 1."});
    EXPECT_EQ(LabourPrice(page), "59");
}

namespace {

// "Lire" reached below the estimate with the arrow keys, from another
// currency the box shows (one it does not list, as the reference one).
void ChooseLire(TPaginaPreventivo& page) {
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up})
        if (page.Valuta->Text.Get() != "Lire") StepCurrency(page, key);
}

// Every unit price the grid shows within the column of the estimate's
// currency: 9.999.999 lire, 99.999,99 in the others.
bool PricesWithinColumn(const TPaginaPreventivo& page, int currency) {
    // In the currency's last digit, either limit is 9.999.999 of them.
    const int decimals = TOpzioni::CurrencyDecimals(currency);
    for (int row = 1; row < page.GridPreventivo->RowCount - 1; ++row)
        if (Units(page.GridPreventivo->Cells[7][row], decimals) > 9999999) return false;
    return true;
}

// The first component row whose euro price (in cents, as the estimate in
// euro showed it) times the factor goes past the lire column: its number,
// its code and the sentence that names it, the figures worked out in whole
// numbers.
std::string PastTheLireColumn(const TShown& inEuro, int64_t factor) {
    for (size_t i = 0; i < inEuro.rows.size(); ++i) {
        const std::string& row = inEuro.rows[i];
        const size_t blank = row.find(' ');
        const int64_t cents = Units(row.substr(blank + 1), 2);
        const int64_t lire = (cents * factor + 50) / 100;
        if (lire <= 9999999) continue;
        return "Prezzo U., riga " + std::to_string(i + 1) + " (" + row.substr(0, blank) +
               "): " + row.substr(blank + 1) + " Euro sono " + FormatFloat("#,##0", double(lire)) +
               " Lire, più di quanto un prezzo può essere (ammesso un numero intero da 0 a 9.999.999).";
    }
    return "(no row past the column)";
}

}  // namespace

// A factor that would take a price of the estimate past its column. With
// the estimate in lire, the options' reference currency: the euro→lire
// factor typed as 1.000.000 and "Ok" is refused, the row named with its
// euro price and what it would be in lire at that factor; the form stays
// open, "Annulla" closes it, and the options and every price are as they
// were. With the reference in marks and the estimate in lire the same
// factor is taken: the estimate goes into marks, which hold every price,
// and the message says so with the euro price the row is converted from
// (not its marks figure) and the lire that factor makes of it.
TEST(QtEstimateCurrency, PriceNeverPastItsColumn) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ClickTab(*form, PagePreventivo);
    TPaginaPreventivo& page = *form->EstimatePage;
    TDatiPreventivo& estimate = *form->CurrentProject->Estimate;
    ASSERT_EQ(estimate.Currency, CurrencyEuro);
    const TShown inEuro = Shown(page);
    const TShown inMarks = Converted(page, CurrencyMarchi, 195583, 100000);
    constexpr int64_t factor = 1000000;
    const std::string named = PastTheLireColumn(inEuro, factor);
    ASSERT_NE(named, "(no row past the column)");

    // The reference currency in lire: the estimate goes into lire.
    qttest::TBoxAnswers boxes;
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Home);
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Lire");
    });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyLire);
    ClickTab(*form, PagePreventivo);
    ASSERT_EQ(estimate.Currency, CurrencyLire);
    const TShown inLire = Shown(page);
    ASSERT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    const TOpzioni before = *Opzioni;

    // The factor raised: refused, the form open until "Annulla".
    TDatiOpzioni& options = DatiOpzioni();
    bool stayedOpen = false;
    ClickMenu(bar, "&Visualizza", "&Opzioni", &options, [&] {
        const TRect tab = options.Pagine->TabRect(2);
        QTest::mouseClick(WidgetOf(options.Pagine), Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return options.Pagine->ActivePage == options.PaginaValute; }));
        TypeFactor(options, CurrencyEuro, CurrencyLire, "1000000");
        QTest::mouseClick(WidgetOf(options.BOk), Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
        Settle();
        stayedOpen = WindowOf(&options)->isVisible();
        qttest::SaveShot(&options, "price-column-refused.png");
        QTest::mouseClick(WidgetOf(options.BAnnulla), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitUntil([&] { return !WindowOf(&options)->isVisible(); }));
    Settle();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{named + " Le opzioni restano quelle di prima."});
    EXPECT_TRUE(*Opzioni == before);
    ClickTab(*form, PagePreventivo);
    EXPECT_EQ(estimate.Currency, CurrencyLire);
    EXPECT_EQ(Shown(page), inLire);
    EXPECT_TRUE(PricesWithinColumn(page, CurrencyLire));
    qttest::SaveShot(form, "price-column-lire.png");

    // The reference in marks, the estimate switched to lire below it.
    boxes.Texts.clear();
    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Down);
        StepCombo(options.ComboValutaP, Qt::Key_Down);
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Marchi");
    });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyMarchi);
    ClickTab(*form, PagePreventivo);
    ASSERT_EQ(estimate.Currency, CurrencyMarchi);
    ChooseLire(page);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
    ASSERT_EQ(estimate.Currency, CurrencyLire);
    ASSERT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();

    // The same factor: taken; the estimate goes into marks, and says why.
    OnCurrencyPage(bar,
                   [](TDatiOpzioni& options) { TypeFactor(options, CurrencyEuro, CurrencyLire, "1000000"); });
    EXPECT_FLOAT_EQ(Opzioni->currencyFactors[CurrencyEuro][CurrencyLire], 1000000.0f);
    ClickTab(*form, PagePreventivo);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>{named + " La valuta del preventivo passa da Lire a Marchi."});
    EXPECT_EQ(estimate.Currency, CurrencyMarchi);
    EXPECT_EQ(page.Valuta->Text.Get(), "Marchi");
    EXPECT_EQ(Shown(page), inMarks) << "converted from euro";
    EXPECT_TRUE(PricesWithinColumn(page, CurrencyMarchi));
    qttest::SaveShot(form, "price-column-marks.png");
}

// The labour cost typed in lire, 50.000 an hour, through three changes of
// the reference currency each confirmed with "Ok": shown as 25,82 in euro
// and 50,57 in marks (its worth there), and back in lire the 50.000 typed,
// not the 49.994 that 25,82 euro make. The estimate in lire prices the
// labour at 50.000 all along, and the options read again from the settings
// file keep it.
TEST(QtEstimateCurrency, LabourCostKeepsItsValue) {
    ScopedProgram program;
    TAntenne* form = qttest::StartDesigned(program, 2, 10);
    QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ClickTab(*form, PagePreventivo);
    TPaginaPreventivo& page = *form->EstimatePage;
    qttest::TBoxAnswers boxes;
    StepCurrency(page, Qt::Key_Up);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");

    OnCurrencyPage(bar, [](TDatiOpzioni& options) {
        StepCombo(options.ComboValutaP, Qt::Key_Home);
        ASSERT_EQ(options.ComboValutaP->Text.Get(), "Lire");
        TypeLabourCost(options, "50000");
    });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyLire);
    ASSERT_FLOAT_EQ(Opzioni->costM, 50000.0f);
    ClickTab(*form, PagePreventivo);
    ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
    EXPECT_EQ(LabourPrice(page), "50.000");

    // Each step: the reference currency reached with the arrow keys, the
    // cost shown, "Ok", and the labour on the estimate in lire.
    const struct Step {
        Qt::Key key;
        int presses;
        const char* currency;
        const char* shown;
    } steps[] = {
        {Qt::Key_Down, 1, "Euro", "25,82"}, {Qt::Key_Down, 1, "Marchi", nullptr},
        {Qt::Key_Home, 1, "Lire", "50000"}, {Qt::Key_Down, 1, "Euro", "25,82"},
        {Qt::Key_Up, 1, "Lire", "50000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.currency);
        std::string shown;
        OnCurrencyPage(bar, [&](TDatiOpzioni& options) {
            for (int i = 0; i < step.presses; ++i) StepCombo(options.ComboValutaP, step.key);
            ASSERT_EQ(options.ComboValutaP->Text.Get(), step.currency);
            shown = options.EditCostoM->Text.Get();
        });
        // In marks, the worth of the lire typed, at the table's factor.
        const std::string worth =
            step.shown ? step.shown
                       : FormatFloat("0.##", Opzioni->ConvertAmount(50000.0f, CurrencyLire, CurrencyMarchi));
        EXPECT_EQ(shown, worth);
        EXPECT_EQ(TOpzioni::GetCurrencyName(Opzioni->priceCurrency), step.currency);
        // The estimate follows the reference currency; below it, lire
        // chosen again.
        ClickTab(*form, PagePreventivo);
        ChooseLire(page);
        ASSERT_EQ(page.Valuta->Text.Get(), "Lire");
        EXPECT_EQ(LabourPrice(page), "50.000");
    }
    EXPECT_FLOAT_EQ(Opzioni->costM, 50000.0f);
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();

    // Euro again, and the options read afresh from the settings file, as
    // the next start reads them: back in lire, the figure typed.
    OnCurrencyPage(bar, [](TDatiOpzioni& options) { StepCombo(options.ComboValutaP, Qt::Key_Down); });
    ASSERT_EQ(Opzioni->priceCurrency, CurrencyEuro);
    TOpzioni read(Opzioni->ini, Opzioni->libraries);
    read.Load();
    EXPECT_FLOAT_EQ(read.costM, Opzioni->costM);
    *Opzioni = read;
    std::string shown;
    OnCurrencyPage(bar, [&](TDatiOpzioni& options) {
        EXPECT_EQ(options.EditCostoM->Text.Get(), "25,82");
        StepCombo(options.ComboValutaP, Qt::Key_Up);
        shown = options.EditCostoM->Text.Get();
    });
    EXPECT_EQ(shown, "50000");
    EXPECT_FLOAT_EQ(Opzioni->costM, 50000.0f);
}
