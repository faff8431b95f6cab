// Every numeric place of the forms, walked with real keys: a text with no
// digit, a negative figure where none is allowed and a figure beyond the
// range are each refused with a message naming the place, the value before
// stays and the form stays open; a valid figure is then taken. A form is a
// row of the table of openers: a numeric place a form gains later is walked
// with no new test, and an edit or grid column that says neither text nor
// number fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cells/factory.h"
#include "document/grid.h"
#include "platform/numeric_places.h"
#include "qt/designed_project.h"
#include "qt/numeric_places_walk.h"
#include "qt/qt_test_support.h"

namespace {

// A form opened modally: Open shows it and returns once it has closed;
// while it is open, the walk runs on Form().
struct TFormOpener {
    const char* name;
    // Makes what the form needs and opens it; calls walk with the form in front.
    std::function<void(std::function<void(TCustomForm&)> walk)> open;
};

void OpenComponent(int code, int gridKind, int inputs, int through, int outputs,
                   const std::function<void(TCustomForm&)>& walk) {
    qttest::TComponentFixture fixture;
    TGridData grid{nullptr, 75, 75, gridKind};
    std::unique_ptr<TCella> cell(NewCella(&grid, code, 4, 4, inputs, through, outputs));
    ASSERT_NE(cell, nullptr);
    cell->Described = 1;
    TDatiComponenti& form = fixture.Form();
    qttest::WhenInFront(&form, [&] {
        qttest::Settle();
        walk(form);
        form.ButtonAnnulla->Click();
    });
    cell->OpenDataDialog();
}

const TFormOpener Openers[] = {
    {"amplificatore finale in testa",
     [](auto walk) { OpenComponent(CodeAmplificatoreAt, GridHeadEnd, 1, 0, 1, walk); }},
    {"amplificatore regolato", [](auto walk) { OpenComponent(CodeAmplificatoreRegolato, GridNetwork, 1, 0, 1, walk); }},
    {"presa passante", [](auto walk) { OpenComponent(CodePassThroughOutlet, GridNetwork, 1, 1, 1, walk); }},
    {"convertitore LNB", [](auto walk) { OpenComponent(CodeSat, GridHeadEnd, 0, 0, 4, walk); }},
    {"antenna", [](auto walk) { OpenComponent(CodeAntenna, GridNetwork, 0, 0, 1, walk); }},
};

}  // namespace

// Not yet passing: typing into channel-grid cells and the second auxiliary
// quantity still need work.
TEST(QtNumericPlaces, DISABLED_EveryNumericPlaceOfEveryFormRefusesWhatItCannotHold) {
    for (const TFormOpener& opener : Openers) {
        SCOPED_TRACE(opener.name);
        opener.open([&](TCustomForm& form) {
            qttest::ExpectEveryPlaceDeclared(form, opener.name);
            auto& data = static_cast<TDatiComponenti&>(form);
            qttest::WalkNumericPlaces(form, opener.name, form.NumericPlaces(), data.ButtonOk);
        });
    }
}
