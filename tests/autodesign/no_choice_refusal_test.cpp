// A building that no choice of the wizard designs: the refusal keeps its
// figures, then names the choice that came nearest with its own figures,
// and only the changes the person can still make on the wizard's pages for
// that building and its reception: no more staircases where the building
// has the most the page takes, no fewer floors on one riser where it has
// one floor, no fewer channels where it receives one.
#include <gtest/gtest.h>

#include <string>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const NoneServes = "Nessun'altra scelta della procedura guidata progetta questo edificio";
const char* const FewerChannels = "ricevere meno canali";
const char* const FewerFloors = "servire meno piani con una sola colonna montante";
const char* const MoreStaircases = "suddividere l'edificio in più scale";

// The modular head end's refusal on the largest building of the grid with
// 49 channels: its finals, derated for the channels they carry, stop 0,9 dB
// short of what the network asks; the wideband head end stops 5,3 dB short.
const char* const ModularFigures =
    "La rete richiede in testa 110,3 dBµV: i finali della serie GTM ne danno al più 109,4 con i 49 canali che "
    "portano, i filtri da soli con il segnale delle antenne 104,4.";

TSweepCase Largest(bool wideband) { return {Ter, wideband, 1, false, Default, 4, 12, 6, 3, Channels21To69}; }

TEST(NoChoiceRemediesApply, LargestBuildingOnTerrestrialModular) {
    const TSweepCase c = Largest(false);
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::string& r = out.refusal;
    EXPECT_EQ(r, std::string("Non è possibile realizzare la centrale di testa terrestre. ") + ModularFigures + " " +
                     NoneServes + " né vi si avvicina di più: a questa mancano 0,9 dB. Si possono " + FewerChannels +
                     " o " + FewerFloors + ".");
}

TEST(NoChoiceRemediesApply, LargestBuildingOnTerrestrialWidebandNamesTheModularHeadEnd) {
    const TSweepCase c = Largest(true);
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::string& r = out.refusal;
    // Its own figures first, then the nearest choice with its figures.
    EXPECT_TRUE(r.starts_with("Nessun amplificatore a larga banda selezionabile. La rete richiede in testa "))
        << r;
    const size_t closing = r.find(NoneServes);
    ASSERT_NE(closing, std::string::npos) << r;
    EXPECT_EQ(r.substr(closing), std::string(NoneServes) + ". La più vicina è \"Modulare\", a cui mancano 0,9 dB. " +
                                     ModularFigures + " Si possono " + FewerChannels + " o " + FewerFloors + ".");
    EXPECT_FALSE(Contains(r, MoreStaircases)) << r;
}

// Buildings of one staircase with their head end 1 km away: one floor, and
// one channel; each refusal leaves out the change that cannot be made.
TEST(NoChoiceRemediesApply, OneFloorOrOneChannelLeavesItsRemedyOut) {
    const struct {
        TSweepCase building;
        std::string remedies, leftOut;
    } cases[] = {
        {{Ter, false, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000},
         std::string(" Si possono ") + FewerChannels + " o " + MoreStaircases + ".", "meno piani"},
        {{Ter, true, 1, false, Default, 1, 4, 1, 1, Channel21, 1000},
         std::string(" Si possono ") + FewerFloors + " o " + MoreStaircases + ".", "meno canali"},
    };
    for (const auto& c : cases) {
        const TOutcome out = Design(c.building);
        ASSERT_FALSE(out.designed) << Name(c.building);
        const std::string& r = out.refusal;
        EXPECT_TRUE(Contains(r, NoneServes)) << r;
        EXPECT_TRUE(r.ends_with(c.remedies)) << r;
        EXPECT_FALSE(Contains(r, c.leftOut)) << r;
    }
}

}  // namespace
