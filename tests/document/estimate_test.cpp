// The estimate: rows built from the components on the grids, the labour row,
// rows added by hand, currency conversion and the section on file.
#include "document/estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "app/estimate_page.h"
#include "cells/cables.h"
#include "cells/filters.h"
#include "core/file.h"
#include "core/libraries.h"
#include "core/options.h"
#include "document/grid.h"
#include "document/project.h"
#include "platform/application.h"
#include "support/globals_fixture.h"
#include "support/record_bytes.h"
#include "support/test_cells.h"

namespace {

class EstimateTest : public GlobalsTest {
protected:
    EstimateTest() {
        Application->Script().Reset();
        project.Reset(true);
        last = project.NetworkGrid->Anchor;
    }

    // A component on the network grid, chained after the last one.
    TCellaProva* AddCell(const AnsiString& code, int32_t minutes = 0) {
        auto cOwned = std::make_unique<TCellaProva>(project.NetworkGrid, next++, 5);
        auto* c = cOwned.get();
        c->Code = code;
        c->InstallMinutes = minutes;
        EXPECT_TRUE(project.NetworkGrid->InsertCell(std::move(cOwned), false, 0));
        Chain(c);
        return c;
    }
    void Chain(TCella* c) {
        last->NextCell = c;
        last = c;
    }
    const TRigaPreventivo* Row(const AnsiString& code) const {
        for (const TRigaPreventivo& r : estimate().Rows())
            if (r.Code == code) return &r;
        return nullptr;
    }
    TDatiPreventivo& estimate() const { return *project.Estimate; }

    TProgetto project{nullptr};
    TCella* last = nullptr;
    int32_t next = 2;
};

TEST_F(EstimateTest, NoComponentsGiveTheLabourRowAlone) {
    estimate().BuildFromCells();
    ASSERT_EQ(estimate().Count(), 1);
    const TRigaPreventivo& r = estimate().Rows()[0];
    EXPECT_EQ(r.Code, "MANOP");
    EXPECT_EQ(r.Description, "Manodopera");
    EXPECT_EQ(r.Unit, "ore");
    EXPECT_EQ(r.Quantity, 0.0f);
    EXPECT_EQ(estimate().LabourPosition, 0);
}

TEST_F(EstimateTest, CodesMergeBeforeTheCaretAndAnEmptyCodeListsTheShortCode) {
    AddCell("AB^1");
    AddCell("AB^2");
    TCellaProva* unnamed = AddCell("");
    unnamed->SequenceNumber = 7;
    estimate().BuildFromCells();
    ASSERT_NE(Row("AB"), nullptr);
    EXPECT_EQ(Row("AB")->Quantity, 2.0f);
    EXPECT_EQ(Row("AB")->Unit, "pezzi");
    EXPECT_NE(Row("T7"), nullptr);
    EXPECT_EQ(estimate().Rows().back().Code, "MANOP");
}

TEST_F(EstimateTest, LabourHoursFromCableMetresAndComponentMinutes) {
    auto cableOwned = std::make_unique<TNCavo>(project.NetworkGrid, 0, 0, 10, 10, 0, 0);
    auto* cable = cableOwned.get();
    cable->SetLength(12.5f);
    cable->Code = "CAVO";
    cable->InstallMinutes = 2;
    ASSERT_TRUE(project.NetworkGrid->InsertCell(std::move(cableOwned), false, 0));
    Chain(cable);
    AddCell("AMP", 5);
    AddCell("NEG", -30);  // a negative time typed in the component's form takes no labour away
    estimate().BuildFromCells();
    ASSERT_NE(Row("NEG"), nullptr);
    EXPECT_EQ(Row("NEG")->Minutes, 0.0f);
    ASSERT_NE(Row("CAVO"), nullptr);
    EXPECT_EQ(Row("CAVO")->Quantity, 12.5f);
    EXPECT_EQ(Row("CAVO")->Unit, "metri");
    EXPECT_FLOAT_EQ(Row("MANOP")->Quantity, 0.5f);
}

// Worked by hand: two runs of one cable, 12,57 m and 3,2 m, merge into
// 15,77 m, held as the 15,8 m the row shows; at 2 minutes a metre that is
// 31,6 minutes, 0,5 hours; the labour cost of 25,555 an hour is held as the
// 25,56 the row shows.
TEST_F(EstimateTest, BuiltRowsHoldTheFiguresTheyShow) {
    globals.Options().costM = 25.555f;
    int32_t column = 10;
    for (float length : {12.57f, 3.2f}) {
        auto cableOwned = std::make_unique<TNCavo>(project.NetworkGrid, 0, 0, column++, 10, 0, 0);
        TNCavo* cable = cableOwned.get();
        cable->SetLength(length);
        cable->Code = "CAVO";
        cable->InstallMinutes = 2;
        cable->Price = 0.8f;
        ASSERT_TRUE(project.NetworkGrid->InsertCell(std::move(cableOwned), false, 0));
        Chain(cable);
    }
    estimate().BuildFromCells();
    ASSERT_NE(Row("CAVO"), nullptr);
    EXPECT_EQ(Row("CAVO")->Quantity, 15.8f);
    EXPECT_EQ(Row("CAVO")->UnitPrice, 0.8f);
    EXPECT_EQ(Row("MANOP")->Quantity, 0.5f);
    EXPECT_EQ(Row("MANOP")->UnitPrice, 25.56f);
}

// Worked by hand. Two sockets "PRESA^1" at 3,10 and 10 minutes, each taking
// two "TAP^9" from the library "Acc" (1.000 lire, 3 minutes); the second
// also names an accessory of a library that is not open, and a third part
// one of no quantity, both left out. Rows: PRESA 2 x 3,10 = 6,20; TAP 4 x 0,52 (1.000
// lire at 1.936,27 to the euro) = 2,08; labour 2 x 10 + 4 x 3 = 32 minutes,
// 0,5 hours x 30,00 = 15,00; total 23,28.
TEST_F(EstimateTest, AccessoriesComeFromTheLibraryPricedInTheEstimateCurrency) {
    ScopedPrototypes prototypes;
    ScopedLibraries libraries;
    const std::string path = globals.Dir().File("Acc.alb");
    ASSERT_TRUE(TLibreria::CreateFile(path));
    auto* library = new TLibreria;
    library->fileName = path;
    libraries.Get().Append(std::unique_ptr<TLibreria>(library));
    ASSERT_TRUE(library->Open(true));
    TFiltroS tap(nullptr, 0, 0, 0, 0);
    tap.Code = "TAP^9";
    tap.Article = "Tappo";
    tap.Brand = "Ov";
    tap.Description = "Tappo 75 ohm";
    tap.Price = 1000.0f;
    tap.Currency = CurrencyLire;
    tap.InstallMinutes = 3;
    TMemoryStream record;
    tap.Save(record, LibraryVersion);
    ASSERT_TRUE(library->AppendEntry(record.Bytes()));
    library->Close();

    globals.Options().costM = 30.0f;
    globals.Options().currencyFactors[CurrencyLire][CurrencyEuro] = 1.0f / 1936.27f;
    for (int i = 0; i < 2; ++i) {
        TCellaProva* socket = AddCell("PRESA^1", 10);
        socket->Price = 3.1f;
        socket->AuxLibrary[0] = "Acc";
        socket->AuxCode[0] = "TAP^9";
        socket->AuxQuantity[0] = 2.0f;
        if (i == 1) {
            socket->AuxLibrary[1] = "Altra";
            socket->AuxCode[1] = "CAP";
            socket->AuxQuantity[1] = 5.0f;
        }
    }
    TCellaProva* none = AddCell("NONE");
    none->AuxLibrary[0] = "Acc";
    none->AuxCode[0] = "TAP^9";
    none->AuxQuantity[0] = 0.0f;
    estimate().BuildFromCells();

    struct Expected {
        const char* code;
        float quantity, price, minutes;
        const char* unit;
    } rows[] = {{"PRESA", 2.0f, 3.1f, 10.0f, "pezzi"},
                {"NONE", 1.0f, 0.0f, 0.0f, "pezzi"},
                {"TAP", 4.0f, 0.52f, 3.0f, "pezzi"},
                {"MANOP", 0.5f, 30.0f, 0.0f, "ore"}};
    ASSERT_EQ(estimate().Count(), 4);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TRigaPreventivo& r = estimate().Rows()[i];
        EXPECT_EQ(r.Code, rows[i].code) << i;
        EXPECT_EQ(r.Quantity, rows[i].quantity) << r.Code;
        EXPECT_EQ(r.UnitPrice, rows[i].price) << r.Code;
        EXPECT_EQ(r.Minutes, rows[i].minutes) << r.Code;
        EXPECT_EQ(r.Unit, rows[i].unit) << r.Code;
    }
    EXPECT_EQ(Row("TAP")->Description, "Tappo 75 ohm");
    EXPECT_EQ(Application->Script().MessageBoxes.size(), 0u);

    TPaginaPreventivo page(nullptr);
    page.SetProject(&project);
    page.BuildEstimate();
    EXPECT_EQ(Trim(page.Totale->Text.Get()), "23,28");
}

TEST_F(EstimateTest, HandRowsSurviveARebuildUnlessAComponentYieldsTheirCode) {
    AddCell("AB");
    estimate().BuildFromCells();
    TRigaPreventivo byHand;
    byHand.Code = "EXTRA";
    byHand.Quantity = 3;
    estimate().AddQuantity(byHand);
    byHand.Code = "CD";
    estimate().AddQuantity(byHand);
    AddCell("CD");
    estimate().BuildFromCells();
    ASSERT_NE(Row("EXTRA"), nullptr);
    EXPECT_EQ(Row("EXTRA")->Quantity, 3.0f);
    EXPECT_EQ(Row("CD")->Quantity, 1.0f);  // the component's row, not the hand one
    EXPECT_EQ(estimate().Rows().back().Code, "EXTRA");
}

// What a person typed over the built rows, and the builds that follow a
// change. Worked by hand: two "AB" at 10,00 and 5 minutes, one "CD" at
// 4,00 and 3 minutes, labour at 30,00. Typed: AB quantity 5 and price 12,00,
// CD minutes 7, then 2 hours of labour (the rows give 5 x 5 + 7 = 32
// minutes, 0,5 hours).
class EstimateKeepsEdits : public EstimateTest {
protected:
    EstimateKeepsEdits() {
        globals.Options().costM = 30.0f;
        globals.Options().priceCurrency = CurrencyEuro;
        globals.Options().currencyFactors[CurrencyEuro][CurrencyLire] = 1936.27f;
        globals.Options().currencyFactors[CurrencyLire][CurrencyEuro] = 1.0f / 1936.27f;
        for (int i = 0; i < 2; ++i) AddCell("AB", 5)->Price = 10.0f;
        cd = AddCell("CD", 3);
        cd->Price = 4.0f;
        estimate().BuildFromCells();
    }
    // A figure typed into a row, as the page stores it.
    void Type(const AnsiString& code, float TRigaPreventivo::*figure, float value) {
        TRigaPreventivo r = *Row(code);
        r.*figure = value;
        estimate().SetRow(r);
        TRigaPreventivo labour;
        if (code != LabourCode) estimate().UpdateLabourRow(labour);
    }
    void TypeAll() {
        Type("AB", &TRigaPreventivo::Quantity, 5.0f);
        Type("AB", &TRigaPreventivo::UnitPrice, 12.0f);
        Type("CD", &TRigaPreventivo::Minutes, 7.0f);
        Type(LabourCode, &TRigaPreventivo::Quantity, 2.0f);
    }
    TCellaProva* cd = nullptr;
};

TEST_F(EstimateKeepsEdits, TypedFiguresStayThroughTheBuildsThatFollowAChange) {
    struct Case {
        const char* change;
        std::function<void()> make;
        float abQuantity, abPrice, cdPrice, cdMinutes, hours, labourPrice;
        int currency = CurrencyEuro;
    } cases[] = {
        // A component taken away and back, a trip to the drawing: the same count.
        {"nothing changed", [] {}, 5.0f, 12.0f, 4.0f, 7.0f, 2.0f, 30.0f},
        // Only the labour row is priced again; the typed hours stay.
        {"labour cost", [this] { globals.Options().costM = 28.5f; }, 5.0f, 12.0f, 4.0f, 7.0f, 2.0f, 28.5f},
        // A third AB: its count is taken, its typed price stays; the rows
        // now give 3 x 5 + 7 = 22 minutes, 0,4 hours.
        {"one AB more", [this] { AddCell("AB", 5)->Price = 10.0f; }, 3.0f, 12.0f, 4.0f, 7.0f, 0.4f, 30.0f},
        // The drawing's own price of CD, which nobody typed, is taken.
        {"CD's price", [this] { cd->Price = 6.0f; }, 5.0f, 12.0f, 6.0f, 7.0f, 2.0f, 30.0f},
        // Lire chosen on the page, kept by the build: 12,00 is 23.235 lire,
        // 4,00 are 7.745 and 30,00 are 58.088, as the change made them.
        {"currency", [this] { estimate().ConvertPrices(CurrencyLire); }, 5.0f, 23235.0f, 7745.0f, 7.0f, 2.0f,
         58088.0f, CurrencyLire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        project.Reset(true);
        last = project.NetworkGrid->Anchor;
        for (int i = 0; i < 2; ++i) AddCell("AB", 5)->Price = 10.0f;
        cd = AddCell("CD", 3);
        cd->Price = 4.0f;
        globals.Options().costM = 30.0f;
        estimate().BuildFromCells();
        TypeAll();
        ASSERT_EQ(Row(LabourCode)->Quantity, 2.0f);
        c.make();
        estimate().BuildFromCells();
        EXPECT_EQ(estimate().Currency, c.currency);
        EXPECT_EQ(Row("AB")->Quantity, c.abQuantity);
        EXPECT_EQ(Row("AB")->UnitPrice, c.abPrice);
        EXPECT_EQ(Row("AB")->Minutes, 5.0f);
        EXPECT_EQ(Row("CD")->Quantity, 1.0f);
        EXPECT_EQ(Row("CD")->UnitPrice, c.cdPrice);
        EXPECT_EQ(Row("CD")->Minutes, c.cdMinutes);
        EXPECT_FLOAT_EQ(Row(LabourCode)->Quantity, c.hours);
        EXPECT_EQ(Row(LabourCode)->UnitPrice, c.labourPrice);
        EXPECT_EQ(estimate().Rows().back().Code, LabourCode);
        EXPECT_TRUE(Application->Script().MessageBoxes.empty());
    }
}

// Hours typed over the labour row stay while the rows give the hours they
// were typed over: a price typed elsewhere leaves them, minutes typed do not.
TEST_F(EstimateKeepsEdits, TypedHoursStayUntilTheRowsGiveOtherHours) {
    Type(LabourCode, &TRigaPreventivo::Quantity, 20.0f);
    Type("CD", &TRigaPreventivo::UnitPrice, 4.5f);
    EXPECT_EQ(Row(LabourCode)->Quantity, 20.0f);
    Type("CD", &TRigaPreventivo::Minutes, 60.0f);  // 2 x 5 + 60 = 70 minutes
    EXPECT_FLOAT_EQ(Row(LabourCode)->Quantity, 1.2f);
}

// A component taken out of the drawing takes its row, and what was typed
// in it, away; brought back by a later change it comes as the drawing gives it.
TEST_F(EstimateKeepsEdits, ARowTheDrawingNoLongerGivesGoes) {
    TypeAll();
    cd->Code = "EF";
    estimate().BuildFromCells();
    EXPECT_EQ(Row("CD"), nullptr);
    ASSERT_NE(Row("EF"), nullptr);
    EXPECT_EQ(Row("EF")->Minutes, 3.0f);
    cd->Code = "CD";
    estimate().BuildFromCells();
    EXPECT_EQ(Row("CD")->Minutes, 3.0f);
    EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
}

// Rows added by hand stay in the estimate's own currency through a build,
// and follow the estimate into the options' new reference currency.
TEST_F(EstimateKeepsEdits, HandRowsAreConvertedWhenTheBuildChangesTheCurrency) {
    TRigaPreventivo byHand;
    byHand.Code = "EXTRA";
    byHand.Quantity = 1.0f;
    byHand.UnitPrice = 23235.0f;
    estimate().ConvertPrices(CurrencyLire);
    estimate().AddQuantity(byHand);
    estimate().BuildFromCells();
    EXPECT_EQ(estimate().Currency, CurrencyLire);
    EXPECT_EQ(Row("EXTRA")->UnitPrice, 23235.0f);
    EXPECT_EQ(Row("AB")->UnitPrice, 19363.0f);  // 10,00 euro
    estimate().ConvertPrices(CurrencyEuro);
    EXPECT_EQ(Row("EXTRA")->UnitPrice, 12.0f);

    globals.Options().priceCurrency = CurrencyLire;
    estimate().BuildFromCells();
    EXPECT_EQ(estimate().Currency, CurrencyLire);
    EXPECT_EQ(Row("EXTRA")->UnitPrice, 23235.0f);
    EXPECT_EQ(Row("AB")->UnitPrice, 19363.0f);
    EXPECT_TRUE(Application->Script().MessageBoxes.empty());
}

// A build in the lire chosen on the page that would take a price of the
// drawing beyond the unit price column is refused as the change of
// currency is: the estimate is built in the options' euro, and the row is
// named; what was typed comes back in euro.
TEST_F(EstimateKeepsEdits, AKeptCurrencyThatCannotHoldABuiltPriceIsRefused) {
    Type("AB", &TRigaPreventivo::UnitPrice, 12.0f);
    estimate().ConvertPrices(CurrencyLire);
    cd->Price = 99999.99f;
    estimate().BuildFromCells();
    const auto& boxes = Application->Script().MessageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text,
              "Prezzo U., riga 2 (CD): 99.999,99 Euro sono 193.626.981 Lire, più di quanto un prezzo può "
              "essere (ammesso un numero intero da 0 a 9.999.999). La valuta del preventivo passa da Lire a "
              "Euro.");
    EXPECT_EQ(estimate().Currency, CurrencyEuro);
    EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
    EXPECT_EQ(Row("CD")->UnitPrice, 99999.99f);

    // With the price back within the column the next build keeps euro.
    cd->Price = 4.0f;
    estimate().BuildFromCells();
    EXPECT_EQ(estimate().Currency, CurrencyEuro);
    EXPECT_EQ(Row("CD")->UnitPrice, 4.0f);
    EXPECT_EQ(boxes.size(), 1u);
}

// A price that a conversion would take beyond the unit price column
// leaves the estimate in a currency that holds it, and the message says
// which: "La valuta resta" only when the estimate stays in the currency it
// was shown in, else from which to which it goes. Built again in lire,
// shown there before, a price of the drawing that lire cannot hold (a
// component's, or one that a higher factor makes too large) brings the
// estimate back into the options' euro; a reference currency changed to
// lire leaves in euro an estimate whose euro price lire cannot hold. With
// lire the reference currency too, a component's price that lire cannot
// hold takes the estimate into the euro the price is in.
TEST_F(EstimateKeepsEdits, CurrencyLimitSaysWhatHappened) {
    auto setFactor = [this](float euroToLire) {
        globals.Options().currencyFactors[CurrencyEuro][CurrencyLire] = euroToLire;
        globals.Options().currencyFactors[CurrencyLire][CurrencyEuro] = 1.0f / euroToLire;
    };
    const struct Case {
        const char* what;
        int shown;                     // the estimate's currency before
        float price;                   // CD's price in euro before the change
        std::function<void()> change;  // what makes the estimate built again
        int after;                     // the currency that holds every price
        const char* refused;           // the price and what it would be
        int reference = CurrencyEuro;  // the options' reference currency
    } cases[] = {
        {"the factor raised", CurrencyLire, 5164.56f, [&] { setFactor(2000.0f); }, CurrencyEuro,
         "5.164,56 Euro sono 10.329.120 Lire"},
        {"the drawing's price raised", CurrencyLire, 4.0f, [this] { cd->Price = 99999.99f; }, CurrencyEuro,
         "99.999,99 Euro sono 193.626.981 Lire"},
        {"the reference currency changed", CurrencyEuro, 99999.99f,
         [this] { globals.Options().priceCurrency = CurrencyLire; }, CurrencyEuro,
         "99.999,99 Euro sono 193.626.981 Lire"},
        // In lire, the reference currency too: the price's own euro hold it.
        {"the drawing's price raised, lire the reference", CurrencyLire, 4.0f,
         [this] { cd->Price = 99999.99f; }, CurrencyEuro, "99.999,99 Euro sono 193.626.981 Lire",
         CurrencyLire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setFactor(1936.27f);
        globals.Options().priceCurrency = c.reference;
        project.Reset(true);
        last = project.NetworkGrid->Anchor;
        AddCell("AB", 5)->Price = 10.0f;
        cd = AddCell("CD", 3);
        cd->Price = c.price;
        estimate().BuildFromCells();
        ASSERT_FALSE(estimate().ConvertPrices(c.shown));
        ASSERT_EQ(estimate().Currency, c.shown);
        Application->Script().Reset();

        c.change();
        estimate().BuildFromCells();
        const auto& boxes = Application->Script().MessageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        const std::string text = boxes[0].Text;
        EXPECT_EQ(estimate().Currency, c.after);
        EXPECT_NE(text.find("(CD): " + std::string(c.refused) + ", più di quanto un prezzo può essere"),
                  std::string::npos)
            << text;
        // The last sentence tells the currency the estimate is in now.
        const std::string now = TOpzioni::GetCurrencyName(estimate().Currency);
        const std::string outcome = estimate().Currency == c.shown
                                        ? "La valuta resta " + now + "."
                                        : "La valuta del preventivo passa da " +
                                              std::string(TOpzioni::GetCurrencyName(c.shown)) + " a " + now +
                                              ".";
        EXPECT_TRUE(text.size() >= outcome.size() &&
                    text.compare(text.size() - outcome.size(), outcome.size(), outcome) == 0)
            << text;
        // The prices are in that currency: each case ends in euro, where
        // CD is priced as its component is.
        ASSERT_NE(Row("CD"), nullptr);
        EXPECT_EQ(Row("CD")->UnitPrice, cd->Price);
    }
}

// The estimate written and read back, current or out of date when saved,
// and built again after the drawing was read: the typed figures stay. Out
// of date, it is written as the next build makes it, current on file.
TEST_F(EstimateKeepsEdits, TypedFiguresSurviveSavingAndReading) {
    for (const bool outOfDate : {false, true}) {
        SCOPED_TRACE(outOfDate ? "saved out of date" : "saved current");
        project.Reset(true);
        last = project.NetworkGrid->Anchor;
        for (int i = 0; i < 2; ++i) AddCell("AB", 5)->Price = 10.0f;
        cd = AddCell("CD", 3);
        cd->Price = 4.0f;
        estimate().BuildFromCells();
        TypeAll();
        project.EstimateOutOfDate = outOfDate;
        TMemoryStream out;
        estimate().Save(out, 60000);
        // Writing leaves the estimate as it was.
        EXPECT_EQ(Row("AB")->Quantity, 5.0f);
        EXPECT_EQ(project.EstimateOutOfDate, outOfDate);

        TMemoryStream in(out.Bytes());
        estimate().Clear();
        estimate().Load(in, 60000);
        EXPECT_FALSE(project.EstimateOutOfDate);
        ASSERT_NE(Row("AB"), nullptr);
        EXPECT_EQ(Row("AB")->Quantity, 5.0f);
        EXPECT_EQ(Row(LabourCode)->Quantity, 2.0f);
        // What the project does once its grids are read.
        estimate().NoteDrawnFigures();
        project.EstimateOutOfDate = true;
        estimate().BuildFromCells();
        EXPECT_EQ(Row("AB")->Quantity, 5.0f);
        EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
        EXPECT_EQ(Row("CD")->Minutes, 7.0f);
        EXPECT_EQ(Row(LabourCode)->Quantity, 2.0f);
        // A count changed since: taken, the typed price stays.
        AddCell("AB", 5)->Price = 10.0f;
        estimate().BuildFromCells();
        EXPECT_EQ(Row("AB")->Quantity, 3.0f);
        EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
    }
}

// An estimate read as current is checked against the drawing read with it:
// rows that are not the drawing's articles (one missing, as an estimate
// built over chains that missed cells would be) mark it out of date, and the
// build that follows lists the drawing's articles with the typed figures;
// the drawing's own estimate, typed over, stays current.
TEST_F(EstimateKeepsEdits, AnEstimateReadThatTheDrawingWouldNotBuildIsBuiltAgain) {
    TypeAll();
    project.EstimateOutOfDate = false;
    TMemoryStream out;
    estimate().Save(out, 60000);
    for (const bool drawingGrew : {false, true}) {
        SCOPED_TRACE(drawingGrew ? "an article more on the drawing" : "the drawing as saved");
        if (drawingGrew) AddCell("EF", 2)->Price = 3.0f;
        TMemoryStream in(out.Bytes());
        estimate().Clear();
        estimate().Load(in, 60000);
        ASSERT_FALSE(project.EstimateOutOfDate);
        estimate().NoteDrawnFigures();
        EXPECT_EQ(project.EstimateOutOfDate, drawingGrew);
        if (project.EstimateOutOfDate) estimate().BuildFromCells();
        EXPECT_EQ(Row("EF") != nullptr, drawingGrew);
        ASSERT_NE(Row("AB"), nullptr);
        EXPECT_EQ(Row("AB")->Quantity, 5.0f);
        EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
        EXPECT_EQ(Row("CD")->Minutes, 7.0f);
    }
}

// Read out of date (as older files may be), the figures the last build had
// are unknown: a price or minutes other than the drawing's stay, the
// drawing's count is taken.
TEST_F(EstimateKeepsEdits, ReadOutOfDateThePricesStayAndTheCountsAreTaken) {
    TypeAll();
    TMemoryStream out;
    project.EstimateOutOfDate = false;
    estimate().Save(out, 60000);
    std::string bytes = out.Bytes();
    const int32_t unknown = -1;
    std::memcpy(&bytes[5], &unknown, 4);  // the labour position after the currency and the count
    TMemoryStream in(bytes);
    estimate().Clear();
    estimate().Load(in, 60000);
    ASSERT_TRUE(project.EstimateOutOfDate);
    estimate().BuildFromCells();
    EXPECT_EQ(Row("AB")->Quantity, 2.0f);
    EXPECT_EQ(Row("AB")->UnitPrice, 12.0f);
    EXPECT_EQ(Row("CD")->Minutes, 7.0f);
}

TEST_F(EstimateTest, AMissingFactorWarnsOncePerBuildAndKeepsThePrice) {
    globals.Options().currencyFactors[CurrencyLire][CurrencyEuro] = LevelNone;
    for (int i = 0; i < 2; ++i) {
        TCellaProva* c = AddCell("L" + IntToStr(i));
        c->Currency = CurrencyLire;
        c->Price = 1000.0f;
    }
    estimate().BuildFromCells();
    estimate().BuildFromCells();
    const auto& boxes = Application->Script().MessageBoxes;
    ASSERT_EQ(boxes.size(), 2u);  // once in each build
    EXPECT_EQ(boxes[0].Text,
              "Manca il fattore di conversione tra la valuta Lire e la valuta Euro. E' stato applicato il "
              "fattore 1.");
    EXPECT_EQ(boxes[0].Caption, "Ordivex Varne");
    EXPECT_EQ(Row("L0")->UnitPrice, 1000.0f);
}

TEST_F(EstimateTest, SectionReadsBackAndAnEmptyOneIsOutOfDate) {
    AddCell("AB^1");
    estimate().BuildFromCells();
    estimate().Notes[1] = "Nota è due";
    project.EstimateOutOfDate = false;
    TMemoryStream out;
    estimate().Save(out, 60000);

    TProgetto other(nullptr);
    TMemoryStream in(out.Bytes());
    other.Estimate->Load(in, 60000);
    EXPECT_FALSE(other.EstimateOutOfDate);
    ASSERT_EQ(other.Estimate->Count(), 2);
    EXPECT_EQ(other.Estimate->LabourPosition, 1);
    EXPECT_EQ(other.Estimate->Notes[1], "Nota è due");
    TMemoryStream again;
    other.Estimate->Save(again, 60000);
    EXPECT_EQ(again.Bytes(), out.Bytes());

    // A position on file that points at a component's row reads as the
    // labour row's own.
    estimate().LabourPosition = 0;
    TMemoryStream wrong;
    estimate().Save(wrong, 60000);
    TProgetto third(nullptr);
    TMemoryStream wrongIn(wrong.Bytes());
    third.Estimate->Load(wrongIn, 60000);
    EXPECT_EQ(third.Estimate->LabourPosition, 1);
    EXPECT_FALSE(third.EstimateOutOfDate);

    // No rows: no labour position on file, and the estimate reads out of date.
    TDatiPreventivo empty(&project);
    TMemoryStream none;
    empty.Save(none, 60000);
    EXPECT_EQ(none.Bytes().size(), 1u + 4u + 3u);
    project.EstimateOutOfDate = false;
    TMemoryStream back(none.Bytes());
    estimate().Clear();
    estimate().Load(back, 60000);
    EXPECT_TRUE(project.EstimateOutOfDate);
}

TEST_F(EstimateTest, OldRowsReadIntoEuroWithTheFlagCleared) {
    for (int32_t tag : {TagEstimateRows, TagEstimateRowsMinutes}) {
        RecordBytes row;
        row.I32(0)
            .F32(2.0f)
            .F32(15.5f)
            .Fixed("X1", 20)
            .Fixed("Presa", 30)
            .Fixed("Marca", 20)
            .Fixed("pezzi", 10)
            .Zeros(4);
        if (tag == TagEstimateRowsMinutes) row.F32(4.0f);
        TProgetto p(nullptr);
        p.Estimate->Currency = CurrencyLire;
        TMemoryStream in(row.Bytes());
        p.Estimate->LoadOldRows(in, tag, 10002);
        EXPECT_EQ(p.Estimate->Currency, CurrencyEuro);
        EXPECT_FALSE(p.EstimateOutOfDate);
        ASSERT_EQ(p.Estimate->Count(), 1);
        const TRigaPreventivo& r = p.Estimate->Rows()[0];
        EXPECT_EQ(r.Description, "Presa");
        EXPECT_EQ(r.Article, "");
        EXPECT_EQ(r.Minutes, tag == TagEstimateRowsMinutes ? 4.0f : 0.0f);
        EXPECT_EQ(in.Position(), in.Size());
    }
}

// The program never writes a figure that is no number: one on file is damage,
// read as zero so that the hours of labour and the totals stay numbers.
TEST_F(EstimateTest, FiguresThatAreNoNumberReadAsZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();
    struct Case {
        float quantity, price, minutes;
        float keptQuantity, keptPrice, keptMinutes, hours;
    } cases[] = {
        {inf, 2.0f, 3.0f, 0.0f, 2.0f, 3.0f, 0.0f},
        {2.0f, nan, 3.0f, 2.0f, 0.0f, 3.0f, 0.1f},
        {2.0f, 3.0f, -inf, 2.0f, 3.0f, 0.0f, 0.0f},
        {largest, 1.0f, largest, largest, 1.0f, largest, largest},  // hours beyond a float: the largest
    };
    for (const Case& c : cases) {
        const std::string none;
        RecordBytes section;
        section.U8(CurrencyEuro).I32(2).I32(1);
        auto row = [&](float quantity, float price, const std::string& code, const std::string& unit,
                       float minutes) {
            section.F32(quantity).F32(price).Text(code, EstimateCodeSize).Text(none, EstimateArticleSize);
            section.Text(none, EstimateDescriptionSize).Text(none, EstimateBrandSize);
            section.Text(unit, EstimateUnitSize).F32(minutes);
        };
        row(c.quantity, c.price, "X1", "pezzi", c.minutes);
        row(0.0f, 30.0f, LabourCode, "ore", 0.0f);
        for (int i = 0; i < EstimateNotesCount; ++i) section.Text(none, EstimateNotesSize);
        TProgetto p(nullptr);
        TMemoryStream in(section.Bytes());
        p.Estimate->Load(in, 60000);
        EXPECT_EQ(in.Position(), in.Size());
        ASSERT_EQ(p.Estimate->Count(), 2);
        const TRigaPreventivo& r = p.Estimate->Rows()[0];
        EXPECT_EQ(r.Quantity, c.keptQuantity) << c.quantity;
        EXPECT_EQ(r.UnitPrice, c.keptPrice) << c.price;
        EXPECT_EQ(r.Minutes, c.keptMinutes) << c.minutes;
        TRigaPreventivo labour;
        EXPECT_NO_THROW(p.Estimate->UpdateLabourRow(labour)) << c.quantity;
        EXPECT_EQ(labour.Quantity, c.hours) << c.quantity << " " << c.minutes;
    }
}

TEST_F(EstimateTest, TruncatedSectionRaises) {
    estimate().BuildFromCells();
    TMemoryStream out;
    estimate().Save(out, 60000);
    for (size_t cut : {size_t{3}, out.Bytes().size() - 1}) {
        TMemoryStream in(out.Bytes().substr(0, cut));
        TDatiPreventivo e(nullptr);
        EXPECT_THROW(e.Load(in, 60000), EReadError) << cut;
    }
}

}  // namespace
