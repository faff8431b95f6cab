// A building that no choice of the wizard designs: the refusal keeps its
// figures, then names the choice that came nearest with its own figures,
// and the changes of the wizard's pages that design that building, each
// with how far to go (remedies_test.cpp follows them through the pages).
#include <gtest/gtest.h>

#include <string>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const NoneServes = "Nessun'altra scelta della procedura guidata progetta questo edificio";
// The changes that design the largest building, each to one step of what
// was typed: on the modular head end one floor or twelve channels fewer;
// on the wideband one, six floors.
const char* const ModularRemedies = " Si possono servire al più 11 piani o ricevere al più 37 canali.";
const char* const WidebandRemedies = " Si può servire al più 6 piani.";

// The modular head end's refusal on the largest building of the grid with
// 49 channels: its finals, derated for the channels they carry, stop 0,9 dB
// short of what the network asks; the wideband head end stops 5,3 dB short.
const char* const ModularFigures =
    "La rete richiede in testa 110,3 dBµV: i finali della serie GTM ne danno al più 109,4 con i 49 canali "
    "che "
    "portano, i filtri da soli con il segnale delle antenne 104,4.";

TSweepCase Largest(bool wideband) { return {Ter, wideband, 1, false, Default, 4, 12, 6, 3, Channels21To69}; }

TEST(NoChoiceRemediesApply, LargestBuildingOnTerrestrialModular) {
    const TSweepCase c = Largest(false);
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::string& r = out.refusal;
    EXPECT_EQ(r, std::string("Non è possibile realizzare la centrale di testa terrestre. ") + ModularFigures +
                     " " + NoneServes + " né vi si avvicina di più: a questa mancano 0,9 dB." +
                     ModularRemedies);
}

TEST(NoChoiceRemediesApply, LargestBuildingOnTerrestrialWidebandNamesTheModularHeadEnd) {
    const TSweepCase c = Largest(true);
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::string& r = out.refusal;
    // Its own figures first, what it takes with its own choices, then the
    // nearest choice with its figures and what that one takes.
    EXPECT_TRUE(r.starts_with("Nessun amplificatore a larga banda selezionabile. La rete richiede in testa "))
        << r;
    const size_t closing = r.find(NoneServes);
    ASSERT_NE(closing, std::string::npos) << r;
    EXPECT_EQ(r.substr(closing), std::string(NoneServes) + "." + WidebandRemedies +
                                     " La più vicina è \"Modulare\", a cui mancano 0,9 dB. " + ModularFigures +
                                     " Con questa scelta si possono servire al più 11 piani o ricevere al più 37 canali.");
}

}  // namespace
