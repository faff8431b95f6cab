// The estimate page: filling the grid, the labour row and the total, adding
// and removing items, editing cells, the currency change and the notes.
#include "app/estimate_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/options.h"
#include "document/estimate.h"
#include "document/project.h"
#include "platform/application.h"
#include "platform/engines.h"
#include "platform/sysutils.h"
#include "support/globals_fixture.h"

namespace {

// Builds the run of leading blanks that a padded amount cell is expected to start with.
AnsiString Blanks(int n) { return AnsiString(n, ' '); }

// The article is the code with "Art " in front. The description is "Manodopera" only for the
// labour code, which is what the build test reads in the labour row's description cell.
TRigaPreventivo Row(const char* code, const char* unit, float quantity, float price, float minutes) {
    TRigaPreventivo r;
    r.Code = code;
    r.Article = AnsiString("Art ") + code;
    r.Brand = "Marca";
    r.Description = code == AnsiString(LabourCode) ? "Manodopera" : "Descr";
    r.Unit = unit;
    r.Quantity = quantity;
    r.UnitPrice = price;
    r.Minutes = minutes;
    return r;
}

// Each test starts from three estimate rows. The first is DR-410: 1 piece at 12,50 with 5 minutes.
// The second is CX-17: 12,57 metres at 0,80 with 2 minutes each. The third is the labour row, in
// hours at the hourly cost of 30, with the options' cost set to the same 30.
class EstimatePageTest : public GlobalsTest {
protected:
    EstimatePageTest() {
        // Clears the script, so that ShownMessage in a test sees only the messages shown after
        // setup.
        Application->Script().Reset();
        project.Reset(true);
        globals.Options().costM = 30.0f;
        TDatiPreventivo& e = *project.Estimate;
        e.Clear();
        e.Currency = CurrencyEuro;
        e.AddQuantity(Row("DR-410", UnitPieces, 1.0f, 12.5f, 5.0f));
        e.AddQuantity(Row("CX-17", UnitMetres, 12.57f, 0.8f, 2.0f));
        e.AddQuantity(Row(LabourCode, UnitHours, 0.0f, 30.0f, 0.0f));
        // The labour row is the third estimate row. The page shows it at grid row 3, because grid
        // row 0 is the header.
        e.LabourPosition = 2;
        TRigaPreventivo labour;
        e.UpdateLabourRow(labour);
        // Both flags are cleared after setup. A test that expects an unmarked project then sees
        // only what the page itself changed.
        project.EstimateOutOfDate = false;
        project.Modified = false;
        page.SetProject(&project);
        page.BuildEstimate();
    }
    // Columns as the tests use them: 0 code, 1 and 3 texts (3 is the description), 4 minutes, 5
    // unit, 6 quantity, 7 price, 8 row total.
    AnsiString Cell(int col, int row) { return page.GridPreventivo->Cells[col][row]; }
    // Counts the header and the trailing empty row too, so three estimate rows give 5.
    int Rows() { return page.GridPreventivo->RowCount; }
    // A price-list entry that comes out as 2 pieces at 10,00 with 15 minutes each. Added, it gives
    // a row total of 20,00 and 30 minutes towards labour.
    TVoceListino Item(const char* code) {
        TVoceListino v;
        v.Code = code;
        v.Article = "Antenna";
        v.Brand = "Ov";
        v.Description = "UHF";
        v.Quantity = "2";
        v.Price = "10,00";
        v.Installation = "15";
        v.CurrencyName = "Euro";
        return v;
    }
    // Puts the text in the cell first and then calls the handler with the same text. This is the
    // order typing follows, so the handler sees the cell already holding what it is handed.
    void Edit(int col, int row, const AnsiString& text) {
        page.GridPreventivo->Cells[col][row] = text;
        page.EstimateGridSetEditText(page.GridPreventivo, col, row, text);
    }
    // Returns the permission the handler leaves behind. False means the click was refused, as the
    // trailing row does when it opens the price list.
    bool Select(int col, int row) {
        bool can = true;
        page.EstimateGridSelectCell(page.GridPreventivo, col, row, can);
        return can;
    }

    // Only the combo's text changes here. The change handler then reads that text to pick the
    // currency.
    void ChooseCurrency(const char* name) {
        page.Valuta->Text = name;
        page.ChangeEstimateCurrency(page.Valuta);
    }

    // Members are built in declaration order and destroyed in reverse, so the page goes before the
    // project whose pointer it holds.
    TProgetto project{nullptr};
    TPaginaPreventivo page{nullptr};
};

// A text longer than the width gets no blanks ("1234567890123" at 12). "1.234.567,50" is one
// character over 11 yet still gets one blank, because separators weigh differently from digits.
TEST(EstimateAmounts, PadLeftCountsSeparatorsAndTwoBlanksPerMissingCharacter) {
    struct Case {
        const char* text;
        int width, blanks;
    } cases[] = {{"3.0", 9, 13},
                 {"1.234,50", 12, 10},
                 {"1234567890123", 12, 0},
                 {"1.234.567,50", 11, 1},
                 {"", 40, 30}};
    // The text is printed on failure to name the case that broke.
    for (const Case& c : cases) EXPECT_EQ(PadLeft(c.text, c.width), Blanks(c.blanks) + c.text) << c.text;
    // FormatAmount is the padding the grid's amount cells use, as the build test shows for the
    // quantities 1 and 12,6.
    EXPECT_EQ(FormatAmount("1"), Blanks(13) + "1");
    EXPECT_EQ(FormatAmount("12,6"), Blanks(11) + "12,6");
}

// A row reads quantity x unit price = total with the figures it shows: the
// quantity to tenths, the price to the currency's last digit, the product
// rounded half up to that digit.
TEST(EstimateAmounts, RowTotalIsTheShownQuantityTimesTheShownPrice) {
    struct Case {
        double quantity, price;
        int currency;
        double total;
    } cases[] = {
        {2.999, 10.0, CurrencyEuro, 30.0},    // shows 3 x 10,00
        {2.96, 10.005, CurrencyEuro, 30.03},  // shows 3 x 10,01
        {12.57f, 0.8f, CurrencyEuro, 10.08},  // shows 12,6 x 0,80
        {0.5, 0.15f, CurrencyEuro, 0.08},     // 0,075 rounds up
        {2.5, 0.01f, CurrencyEuro, 0.03},     // 0,025 rounds up
        {1.0, 0.0049f, CurrencyEuro, 0.01},   // a built page shows 0,01
        {1.5, 1001.0, CurrencyLire, 1502.0},  // 1.501,5 lire round up
        {0.5, 3.0, CurrencyLire, 2.0},
        {-2.0, 10.0, CurrencyEuro, 0.0},  // figures below zero count nothing
        {2.0, -10.0, CurrencyEuro, 0.0},
    };
    // With a tolerance of 1e-9, the total must be the rounded figure itself, not merely close to
    // it.
    for (const Case& c : cases)
        EXPECT_NEAR(EstimateRowTotal(c.quantity, c.price, c.currency), c.total, 1e-9)
            << c.quantity << " x " << c.price;
    // Reads the Italian form: leading blanks skipped, dots for thousands, comma for decimals.
    // Reading stops at the first character it cannot take, so "1a" gives 1, "1,2,3" gives 1,2 and
    // "abc" gives 0.
    EXPECT_EQ(ReadAmount("   1.234,50"), 1234.5);
    EXPECT_EQ(ReadAmount("1a"), 1.0);
    EXPECT_EQ(ReadAmount("abc"), 0.0);
    EXPECT_EQ(ReadAmount("1,2,3"), 1.2);
}

// Labour is worked from each row's minutes times its quantity: 5 x 1 + 2 x 12,57 = 30,14 minutes,
// or 0,5 hours to a tenth, at 30 = 15,00. The total is 12,50 + 10,08 + 15,00 = 37,58.
TEST_F(EstimatePageTest, BuildFillsRowsPaddedAndTotalsTheShownRowTotals) {
    ASSERT_EQ(Rows(), 5);
    EXPECT_EQ(Cell(0, 1), "DR-410");
    EXPECT_EQ(Cell(6, 1), Blanks(13) + "1");
    EXPECT_EQ(Cell(6, 2), Blanks(11) + "12,6");
    EXPECT_EQ(Cell(7, 1), Blanks(15) + "12,50");
    // Minutes are padded to a width of 9, not through FormatAmount.
    EXPECT_EQ(Cell(4, 1), PadLeft("5", 9));
    EXPECT_EQ(Trim(Cell(8, 1)), "12,50");
    EXPECT_EQ(Trim(Cell(8, 2)), "10,08");
    EXPECT_EQ(Trim(Cell(8, 3)), "15,00");
    EXPECT_EQ(Cell(3, 3), "Manodopera");
    EXPECT_EQ(Cell(5, 3), "ore");
    // The labour row has no minutes of its own, so its minutes cell is empty.
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Trim(Cell(6, 3)), "0,5");
    // Header and trailing row hold no text in their cells. The header captions come from painting,
    // as the last test checks.
    for (int c = 0; c < EstimateColumns; ++c) {
        EXPECT_EQ(Cell(c, 4), "");
        EXPECT_EQ(Cell(c, 0), "");
    }
    EXPECT_EQ(page.Totale->Text.Get(), Blanks(13) + "37,58");
    EXPECT_EQ(page.Valuta->Text.Get(), "Euro");
    // Building the grid from the project never marks it as modified.
    EXPECT_FALSE(project.Modified);
}

// Row 4 is the added row, placed after the labour row. Its price of 0,0049 shows as 0,01, which
// matches the 0,01 row total in the case table above.
TEST_F(EstimatePageTest, TinyPriceShowsACentOnABuiltPage) {
    project.Estimate->AddQuantity(Row("X", UnitPieces, 1.0f, 0.0049f, 0.0f));
    page.BuildEstimate();
    EXPECT_EQ(Trim(Cell(7, 4)), "0,01");
}

// With a quantity of 3, the row total is 3 x 12,50 = 37,50. Labour becomes 15 + 25,14 = 40,14
// minutes, 0,7 hours x 30 = 21,00. The total is 37,50 + 10,08 + 21,00 = 68,58.
TEST_F(EstimatePageTest, EditingAQuantityRefillsLabourAndTotal) {
    Edit(6, 1, "3");
    EXPECT_EQ(Trim(Cell(8, 1)), "37,50");
    EXPECT_EQ(Trim(Cell(6, 3)), "0,7");
    EXPECT_EQ(Trim(Cell(8, 3)), "21,00");
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "68,58");
    EXPECT_TRUE(project.Modified);
    // A text the column does not take leaves the row as it was.
    EXPECT_NO_THROW(Edit(6, 1, "1a"));
    EXPECT_EQ(Trim(Cell(8, 1)), "37,50");
}

// What each amount column takes, and that a text it does not take never
// reaches the row: the row, its total and the estimate's keep the figures
// before (leaving the cell refuses the text, see the Qt suite).
TEST_F(EstimatePageTest, AmountColumnsTakeOnlyTheirFiguresAndTheRowKeepsItsOwn) {
    const std::string fifty(50, '9');
    struct Case {
        int col;
        std::string text;
        bool taken;
    } cases[] = {
        {4, "99999", true},           {4, "100000", false}, {4, "-3", false},     {4, "2,5", false},
        {6, fifty, false},            {6, "-5", false},     {6, "", false},       {6, "2 pz", false},
        {6, "99.999,9", true},        {6, "2,55", false},   {7, "nan", false},    {7, "1.234,5", true},
        {7, "3,5,7", false},          {7, "12,505", false}, {7, "100.000", false}, {7, "-10,00", false},
        {7, "4" + std::string(38, '0'), false},
    };
    // Taken once: no accepted text is ever applied in the loop, so every refused case must leave
    // this same total.
    const AnsiString total = page.Totale->Text;
    for (const Case& c : cases) {
        // Row 1 is DR-410, whose fixture figures (5 minutes, 1 piece, 12,50) the refused edits
        // must leave intact.
        const TNumberRule rule = page.GridPreventivo->CellRule(c.col, 1);
        EXPECT_EQ(rule.Accepts(c.text), c.taken) << c.col << " " << c.text;
        // Accepted texts are only checked against the rule, never typed. That keeps row 1 at its
        // fixture figures for every refused case that follows.
        if (c.taken) continue;
        const AnsiString before = Cell(8, 1);
        Edit(c.col, 1, c.text);
        const TRigaPreventivo& held = project.Estimate->Rows()[0];
        EXPECT_FLOAT_EQ(held.Minutes, 5.0f) << c.text;
        EXPECT_FLOAT_EQ(held.Quantity, 1.0f) << c.text;
        EXPECT_FLOAT_EQ(held.UnitPrice, 12.5f) << c.text;
        EXPECT_EQ(Cell(8, 1), before) << c.text;
        EXPECT_EQ(page.Totale->Text.Get(), total) << c.text;
    }
    // Not one refused text marks the project.
    EXPECT_FALSE(project.Modified);
    // The texts are declared as such; the total is worked out, never typed.
    for (int col : {0, 1, 2, 3, 5, 8})
        EXPECT_EQ(page.GridPreventivo->CellRule(col, 1).Kind(), TNumberRule::nrText) << col;
    // Lire have no decimals.
    ChooseCurrency("Lire");
    // After the switch, the price column takes only whole lire, with dots for thousands.
    EXPECT_FALSE(page.GridPreventivo->CellRule(7, 1).Accepts("12,5"));
    EXPECT_TRUE(page.GridPreventivo->CellRule(7, 1).Accepts("24.203"));
}

// Worked by hand: row 1 typed as 3 x 10,01 = 30,03 (15 minutes); the cable shows 12,6 x 0,80 = 10,08;
// three items of 0,5 x 0,15 show 0,08 each; labour 15 + 25,14 minutes = 0,7
// hours x 30,00 = 21,00; total 30,03 + 10,08 + 21,00 + 3 x 0,08 = 61,35,
// the sum of the totals shown, not 61,34 of the unrounded products.
TEST_F(EstimatePageTest, TheTotalIsTheSumOfTheRowsAsShown) {
    // Each of these items has no installation time, so none adds minutes to labour.
    for (const char* code : {"H1", "H2", "H3"}) {
        TVoceListino v = Item(code);
        v.Quantity = "0,5";
        v.Price = "0,15";
        v.Installation = "";
        ASSERT_TRUE(page.AddEstimateItem(v));
    }
    // The cell is selected before it is typed into, so leaving it later commits and reformats it.
    ASSERT_TRUE(Select(6, 1));
    Edit(6, 1, "3");
    ASSERT_TRUE(Select(7, 1));
    Edit(7, 1, "10,01");
    // Moving to another cell leaves (7,1), which commits the typed price.
    Select(6, 2);
    struct Shown {
        int row;
        const char *quantity, *price, *total;
    } rows[] = {{1, "3", "10,01", "30,03"},
                {2, "12,6", "0,80", "10,08"},
                {3, "0,7", "30,00", "21,00"},
                {4, "0,5", "0,15", "0,08"},
                {6, "0,5", "0,15", "0,08"}};
    for (const Shown& r : rows) {
        EXPECT_EQ(Trim(Cell(6, r.row)), r.quantity) << r.row;
        EXPECT_EQ(Trim(Cell(7, r.row)), r.price) << r.row;
        EXPECT_EQ(Trim(Cell(8, r.row)), r.total) << r.row;
    }
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "61,35");
    // The row holds what it shows, which the printed estimate reads.
    EXPECT_EQ(project.Estimate->Rows()[0].Quantity, 3.0f);
    EXPECT_EQ(project.Estimate->Rows()[0].UnitPrice, 10.01f);
}

// A new price on the labour row keeps its 0,5 hours: 0,5 x 40 = 20,00, and the total is 12,50 +
// 10,08 + 20,00 = 42,58.
TEST_F(EstimatePageTest, EditingTheLabourRowKeepsItsHoursButUpdatesTheTotal) {
    Edit(7, 3, "40");
    EXPECT_EQ(Trim(Cell(6, 3)), "0,5");
    EXPECT_EQ(Trim(Cell(8, 3)), "20,00");
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "42,58");
}

// Every cell of an item row can be chosen (a click selects the cell
// clicked); typing goes only into the numbers of every row and the texts of
// a hand-added row.
TEST_F(EstimatePageTest, EveryCellSelectsNumbersEverywhereAndTextsOnHandRowsAreEdited) {
    // The added item lands at row 4, after the labour row. The cases treat it as a hand-added row
    // whose texts are editable.
    ASSERT_TRUE(page.AddEstimateItem(Item("ANT-1")));
    struct Case {
        int col, row;
        bool editable;
    } cases[] = {{4, 1, true}, {6, 1, true}, {7, 1, true}, {1, 1, false}, {0, 1, false}, {8, 1, false},
                 {1, 4, true}, {3, 4, true}, {7, 4, true}, {0, 4, false}, {8, 4, false}};
    // Every case can be selected; only editability differs. On row 1 only the numbers (4, 6, 7)
    // take typing. On row 4 the texts do too, while the code (0) and total (8) never do.
    for (const Case& c : cases) {
        EXPECT_TRUE(Select(c.col, c.row)) << c.col << "," << c.row;
        EXPECT_EQ(page.IsEditableCell(c.col, c.row), c.editable) << c.col << "," << c.row;
    }
    // The header and the trailing row take no typing.
    EXPECT_FALSE(page.IsEditableCell(6, 0));
    EXPECT_FALSE(page.IsEditableCell(6, Rows() - 1));
}

// The typed 1234,5 stays as typed until the cell is left. Only then is it shown as 1.234,50 padded
// to 12.
TEST_F(EstimatePageTest, LeavingACommittedCellReformatsIt) {
    ASSERT_TRUE(Select(7, 1));
    Edit(7, 1, "1234,5");
    Select(6, 2);
    EXPECT_EQ(Cell(7, 1), PadLeft("1.234,50", 12));
}

TEST_F(EstimatePageTest, PlacingTheCursorIsNoClick) {
    int asked = 0;
    // The stub counts calls, so any call shows only through asked. Returning 2 adds nothing, as
    // the trailing-row test shows.
    page.ShowPriceList = [&](TVoceListino&, int) {
        ++asked;
        return 2;
    };
    // On an item row the cell counts as chosen: typed into, it is formatted when left.
    page.PlaceCurrentCell(6, 1);
    EXPECT_EQ(page.GridPreventivo->Col, 6);
    EXPECT_EQ(page.GridPreventivo->Row, 1);
    Edit(6, 1, "3");
    Select(7, 2);
    EXPECT_EQ(Cell(6, 1), FormatAmount("3"));
    // The trailing row, or a row past the grid, takes the cursor without the price list.
    const int trailing = Rows() - 1;
    // Row 50 lies past the grid and ends on the trailing row, as the trailing row itself does.
    // Neither adds a row.
    for (int row : {trailing, 50}) {
        page.PlaceCurrentCell(4, row);
        EXPECT_EQ(page.GridPreventivo->Row, trailing) << row;
        EXPECT_EQ(page.GridPreventivo->Col, 4) << row;
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Rows(), trailing + 1);
}

TEST_F(EstimatePageTest, TrailingRowOpensThePriceListAndSelectsTheNewRow) {
    TVoceListino asked;
    int askedCurrency = -1;
    page.ShowPriceList = [&](TVoceListino& item, int currency) {
        asked = item;
        askedCurrency = currency;
        item = Item("ANT-1");
        return 1;
    };
    // A click on the trailing row is refused and opens the price list instead. The list is offered
    // a blank entry: quantity 1, no code, and the estimate's currency both by name and by number.
    EXPECT_FALSE(Select(8, 4));
    EXPECT_EQ(asked.Quantity, "1");
    EXPECT_EQ(asked.Code, "");
    EXPECT_EQ(asked.CurrencyName, "Euro");
    EXPECT_EQ(askedCurrency, CurrencyEuro);
    // The stub returned 1 with ANT-1 filled in, so one row is added at 4. The cursor goes to its
    // quantity column.
    ASSERT_EQ(Rows(), 6);
    EXPECT_EQ(Cell(0, 4), "ANT-1");
    EXPECT_EQ(page.GridPreventivo->Col, 6);
    EXPECT_EQ(page.GridPreventivo->Row, 4);

    // Returning 2 leaves the grid as it was.
    page.ShowPriceList = [](TVoceListino&, int) { return 2; };
    EXPECT_FALSE(Select(2, 5));
    EXPECT_EQ(Rows(), 6);
}

TEST_F(EstimatePageTest, AddedItemFollowsTheRowsAndCountsItsLabour) {
    // Only the part of the code before '^' is shown and stored. The refusal cases "^A" and
    // "DR-410^B" show the same split.
    ASSERT_TRUE(page.AddEstimateItem(Item("ANT-1^X")));
    ASSERT_EQ(Rows(), 6);
    EXPECT_EQ(Cell(0, 4), "ANT-1");
    EXPECT_EQ(Cell(5, 4), "pezzi");
    EXPECT_EQ(Trim(Cell(6, 4)), "2");
    EXPECT_EQ(Trim(Cell(8, 4)), "20,00");
    // 5 + 25.14 + 30 minutes = 1 hour.
    EXPECT_EQ(Trim(Cell(6, 3)), "1");
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "72,58");
    for (int c = 0; c < EstimateColumns; ++c) EXPECT_EQ(Cell(c, 5), "");
    EXPECT_TRUE(project.Estimate->HasRow("ANT-1"));
}

TEST_F(EstimatePageTest, RefusedItemsChangeNothing) {
    const std::string huge = "4" + std::string(38, '0');  // past the largest float
    // A quantity and a price are always typed: empty is refused too.
    const char* const quantityAllows = "ammesso un numero da 0 a 99.999,9 con al più 1 decimale.";
    const char* const priceAllows = "ammesso un numero da 0 a 99.999,99 con al più 2 decimali.";
    const char* const minutesAllows = "ammesso un numero intero da 0 a 99.999 min, oppure nulla (nessun valore).";
    struct Case {
        const char* code;
        std::string quantity, price, installation;
        std::string message;
        TCampoVoce field;
    } cases[] = {
        {"", "1", "10", "15", "E' necessario specificare il codice.", TCampoVoce::Codice},
        {"^A", "1", "10", "15", "E' necessario specificare il codice.", TCampoVoce::Codice},
        {"DR-410^B", "1", "10", "15", "Il codice digitato è già esistente.", TCampoVoce::Codice},
        {"NEW", "abc", "10", "15", std::string("Quantità: \"abc\" non è ammesso: ") + quantityAllows,
         TCampoVoce::Quantita},
        {"NEW", "-2", "10", "15", std::string("Quantità: \"-2\" non è ammesso: ") + quantityAllows,
         TCampoVoce::Quantita},
        {"NEW", huge, "10", "15", "Quantità: \"" + huge + "\" non è ammesso: " + quantityAllows,
         TCampoVoce::Quantita},
        {"NEW", "2 pz", "10", "15", std::string("Quantità: \"2 pz\" non è ammesso: ") + quantityAllows,
         TCampoVoce::Quantita},
        {"NEW", "", "10", "15", std::string("Quantità: \"\" non è ammesso: ") + quantityAllows,
         TCampoVoce::Quantita},
        {"NEW", "1", "dieci", "15", std::string("Prezzo: \"dieci\" non è ammesso: ") + priceAllows,
         TCampoVoce::Prezzo},
        {"NEW", "1", "-10,00", "15", std::string("Prezzo: \"-10,00\" non è ammesso: ") + priceAllows,
         TCampoVoce::Prezzo},
        {"NEW", "1", "", "15", std::string("Prezzo: \"\" non è ammesso: ") + priceAllows, TCampoVoce::Prezzo},
        {"NEW", "1", "10", "n.d.",
         std::string("Installazione (min): \"n.d.\" non è ammesso: ") + minutesAllows, TCampoVoce::Installazione},
        {"NEW", "1", "10", "-15",
         std::string("Installazione (min): \"-15\" non è ammesso: ") + minutesAllows, TCampoVoce::Installazione},
    };
    for (const Case& c : cases) {
        // Reset for each case, so ShownMessage holds only that case's message.
        Application->Script().Reset();
        TVoceListino v = Item(c.code);
        v.Quantity = c.quantity;
        v.Price = c.price;
        v.Installation = c.installation;
        TCampoVoce field = TCampoVoce::Codice;
        // ItemRefusal names both the message and the field at fault. AddEstimateItem then shows
        // the same message and adds no row.
        EXPECT_EQ(page.ItemRefusal(v, &field), c.message);
        EXPECT_EQ(field, c.field) << c.message;
        EXPECT_FALSE(page.AddEstimateItem(v));
        EXPECT_EQ(ShownMessage(), c.message) << c.quantity << " " << c.price << " " << c.installation;
        EXPECT_EQ(Rows(), 5);
        EXPECT_EQ(project.Estimate->Count(), 3);
        EXPECT_EQ(Cell(0, 4), "");
    }
    // No time (an article of a library without one) is none.
    TVoceListino v = Item("X-2");
    v.Installation = "";
    EXPECT_EQ(page.ItemRefusal(v), "");
    ASSERT_TRUE(page.AddEstimateItem(v));
    // An empty installation is stored as 0 minutes.
    EXPECT_EQ(project.Estimate->Rows().back().Minutes, 0.0f);
}

TEST_F(EstimatePageTest, PriceWithoutAFactorWarnsOnEveryAdditionAndKeepsThePrice) {
    globals.Options().currencyFactors[CurrencyLire][CurrencyEuro] = LevelNone;
    const AnsiString warning =
        "Manca il fattore di conversione tra la valuta Lire e la valuta Euro. E' stato applicato il fattore "
        "1.";
    for (const char* code : {"L-1", "L-2"}) {
        // Reset for each addition, so the second warning proves it repeats rather than lingering
        // from the first.
        Application->Script().Reset();
        TVoceListino v = Item(code);
        v.CurrencyName = "Lire";
        ASSERT_TRUE(page.AddEstimateItem(v));
        EXPECT_EQ(ShownMessage(), warning);
        // The last item row is the one before the trailing row. Its price is kept at 10,00,
        // because the factor applied is 1.
        EXPECT_EQ(Trim(Cell(7, Rows() - 2)), "10,00");
    }
}

TEST_F(EstimatePageTest, RemovingOnlyHandRowsAfterTheLabourRow) {
    ASSERT_TRUE(page.AddEstimateItem(Item("A")));
    ASSERT_TRUE(page.AddEstimateItem(Item("B")));
    ASSERT_EQ(Rows(), 7);
    // Row 1 (a fixture row) and row 3 (labour) are refused, and the click removes nothing.
    for (int row : {1, 3}) {
        page.GridPreventivo->Selection = TGridRect{6, row, 6, row};
        EXPECT_FALSE(page.CanRemoveSelectedRow());
        page.BEliminaPreventivoClick(nullptr);
        EXPECT_EQ(Rows(), 7);
    }
    page.GridPreventivo->Selection = TGridRect{6, 4, 6, 4};
    EXPECT_TRUE(page.CanRemoveSelectedRow());
    page.BEliminaPreventivoClick(nullptr);
    ASSERT_EQ(Rows(), 6);
    EXPECT_EQ(Cell(0, 4), "B");
    EXPECT_FALSE(project.Estimate->HasRow("A"));
    // With A gone, labour is 60,14 minutes, 1 hour = 30,00: 12,50 + 10,08 + 30,00 + 20,00 = 72,58.
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "72,58");
    // The selection stays on row 4, which now holds B, so the second click removes B. The cursor
    // moves back to row 3.
    page.BEliminaPreventivoClick(nullptr);
    ASSERT_EQ(Rows(), 5);
    EXPECT_EQ(page.GridPreventivo->Row, 3);
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "37,58");
}

TEST_F(EstimatePageTest, CurrencyChangeConvertsPricesOrWarnsOnce) {
    globals.Options().currencyFactors[CurrencyEuro][CurrencyLire] = LevelNone;
    ChooseCurrency("Lire");
    EXPECT_EQ(ShownMessage(),
              "Manca il fattore di conversione tra la valuta Euro e la valuta Lire. E' stato applicato il "
              "fattore 1.");
    EXPECT_EQ(project.Estimate->Currency, CurrencyLire);
    // Without a factor the stored price stays 12,5. Lire show no decimals, so 12,5 appears as 13.
    EXPECT_EQ(project.Estimate->Rows()[0].UnitPrice, 12.5f);
    // Shown as lire: 12,5 is 13 lire, 1 x 13 = 13.
    EXPECT_EQ(Trim(Cell(7, 1)), "13");
    EXPECT_EQ(Trim(Cell(8, 1)), "13");

    // Back to Euro without converting, then with the factor.
    project.Estimate->Currency = CurrencyEuro;
    page.BuildEstimate();
    Application->Script().Reset();
    // 12,5 x 1936,27 = 24.203,375, which is stored as 24203 whole lire.
    globals.Options().currencyFactors[CurrencyEuro][CurrencyLire] = 1936.27f;
    ChooseCurrency("Lire");
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_EQ(project.Estimate->Rows()[0].UnitPrice, 24203.0f);
    EXPECT_EQ(Trim(Cell(7, 1)), "24.203");
}

// The file keeps every row and the currency: each edit of the page is a
// change that "Salva" and closing must know of; a refused one is not.
TEST_F(EstimatePageTest, EveryEditOfTheRowsOrTheCurrencyMarksTheProject) {
    // The edits run in order and build on each other. The refused item repeats ANT-1, added by the
    // first step. The typed and deleted row 4 is ANT-1, so only ANT-2 is left at the end.
    page.ShowPriceList = [&](TVoceListino& item, int) {
        item = Item("ANT-1");
        return 1;
    };
    const struct {
        const char* edit;
        std::function<void()> run;
        bool marks;
    } edits[] = {
        {"an item from the price list", [&] { Select(2, Rows() - 1); }, true},
        {"an item refused", [&] { EXPECT_FALSE(page.AddEstimateItem(Item("ANT-1"))); }, false},
        {"an item added by \"A listino\"", [&] { ASSERT_TRUE(page.AddEstimateItem(Item("ANT-2"))); }, true},
        {"a typed row", [&] { Edit(3, 4, "Antenna UHF a 43 elementi"); }, true},
        {"a row deleted",
         [&] {
             page.GridPreventivo->Selection = TGridRect{6, 4, 6, 4};
             page.BEliminaPreventivoClick(nullptr);
         },
         true},
        {"the same currency again", [&] { ChooseCurrency("Euro"); }, false},
        {"another currency", [&] { ChooseCurrency("Lire"); }, true},
    };
    for (const auto& e : edits) {
        Application->Script().Reset();
        // The flag is cleared before each edit, so each edit is judged on its own.
        project.Modified = false;
        e.run();
        EXPECT_EQ(project.Modified, e.marks) << e.edit;
    }
    EXPECT_EQ(project.Estimate->Currency, CurrencyLire);
    EXPECT_FALSE(project.Estimate->HasRow("ANT-1"));
    EXPECT_TRUE(project.Estimate->HasRow("ANT-2"));
}

TEST_F(EstimatePageTest, NotesMarkTheProjectOnlyWhenTyped) {
    // The note is set in the project and then built into the page, which must not count as a
    // change.
    project.Estimate->Notes[0] = "Nota";
    page.BuildEstimate();
    EXPECT_EQ(page.Note[0]->Text.Get(), "Nota");
    EXPECT_FALSE(project.Modified);
    // Setting the memo's text counts as typing here. It marks the project, and only the first 200
    // characters are stored.
    page.Note[1]->Text = AnsiString(250, 'x');
    EXPECT_TRUE(project.Modified);
    EXPECT_EQ(project.Estimate->Notes[1].size(), 200u);
}

// Each header caption must be drawn with a single point at its cell's top-left corner.
TEST_F(EstimatePageTest, HeaderCaptionsArePaintedAtTheCellsCorners) {
    TRecordingEngine recording;
    page.GridPreventivo->PaintTo(&recording);
    for (int c = 0; c < EstimateColumns; ++c) {
        const TRect cell = page.GridPreventivo->CellRect(c, 0);
        bool found = false;
        for (const TPaintCall& call : recording.CallsOf(TPaintOp::Text))
            found = found || (call.Text == EstimateHeaders[c] && call.Points.size() == 1 &&
                              call.Points[0].x == cell.Left && call.Points[0].y == cell.Top);
        EXPECT_TRUE(found) << EstimateHeaders[c];
    }
}

}  // namespace
