// A building whose staircase assembly covers anchors with the runs it draws,
// as a person asks for it through the wizard: terrestrial and satellite on
// one two-cable multiswitch along the staircase, a modular head end, the
// channels 21 to 69 of the first antenna, at head-end distances at which
// the first choice is refused and the other choices of the wizard are tried.
// Each is designed, or refused with the figures of what stopped it; the
// program never reaches a cell that a run freed.
#include <gtest/gtest.h>

#include <string>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

TEST(WizardJoinsNeverTakeAFreedCell, MultiswitchAlongTheStaircaseAtEachHeadEndDistance) {
    for (const int distance : {400, 600, 1000}) {
        const TSweepCase c{TerSat, false, 2, false, AlongStaircase, 1, 4, 2, 1, Channels21To69, distance};
        SCOPED_TRACE(Name(c));
        const TOutcome out = Design(c);
        std::string all;
        for (const std::string& fault : out.faults) all += "\n  " + fault;
        EXPECT_TRUE(out.faults.empty()) << (out.designed ? "designed; " + out.served : "refused: " + out.refusal)
                                        << all;
        if (!out.designed) EXPECT_NE(out.refusal.find(" dB"), std::string::npos) << out.refusal;
    }
}

}  // namespace
