// A building that no choice of the wizard designs: the refusal names only
// the changes of the pages that design it with the same choices, each with
// how far to go, and a person who follows one of them through the wizard's
// pages gets the building designed. Where none does, it names none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "refusal_advice.h"

namespace {

using namespace design_sweep;

const char* const HeadEndDistance = "\"Distanza centrale - testa scala (m.)\" al più ";

// Refused, naming no choice that designs it as typed; each change named,
// followed, designs it and one step nearer does not; the head end's
// distance is named where the case says it is what stops it.
TAdvice EachRemedyTrue(const TSweepCase& c, bool distanceNamed) {
    const TOutcome out = Design(c);
    EXPECT_FALSE(out.designed) << Name(c);
    if (out.designed) return {};
    const TAdvice advice = ReadAdvice(c, out.refusal);
    EXPECT_TRUE(advice.noneServes) << out.refusal;
    EXPECT_EQ(Contains(out.refusal, HeadEndDistance), distanceNamed) << out.refusal;
    EXPECT_FALSE(advice.own.empty() && advice.nearestOwn.empty()) << out.refusal;
    CheckAdviceTrueToOneStep(c, out.refusal);
    return advice;
}

bool Names(const std::vector<TRemedyNamed>& remedies, const std::string& start) {
    return std::any_of(remedies.begin(), remedies.end(), [&](const TRemedyNamed& r) { return r.text.starts_with(start); });
}

// One flat 1 km from the head end: neither fewer channels nor more
// staircases design it; a shorter distance does.
TEST(RemediesTriedAndTrue, OneFlatFarFromTheHeadEndNamesTheDistance) {
    EachRemedyTrue({Ter, false, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000}, true);
    EachRemedyTrue({Ter, false, 1, false, Default, 1, 1, 1, 1, Channel21, 1000}, true);
}

// Four staircases of twelve floors 150 m from the head end on four cables
// along the staircase: fewer channels or floors do not design it, the
// distance does. Its refusal tries every choice: the sanitizers' designs
// leave it out.
TEST(RemediesTriedAndTrue, TallBuildingFarFromTheHeadEndNamesTheDistance) {
#ifdef OV_SWEEP_SANITIZED
    GTEST_SKIP() << "the largest building's refusal takes minutes under the sanitizers";
#endif
    EachRemedyTrue({TerSat, false, 4, false, AlongStaircase, 4, 12, 6, 3, Channels21To69, 150}, true);
}

// The antennas and the staircases both 1 km from the head end, one channel
// on one floor: no single change designs it, with these choices or any
// other, and the refusal names none.
TEST(RemediesTriedAndTrue, NoSingleChangeDesignsNamesNone) {
    TSweepCase c{Ter, false, 1, false, Default, 1, 1, 1, 1, Channel21, 1000};
    c.antennaDistance = 1000;
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const TAdvice advice = ReadAdvice(c, out.refusal);
    EXPECT_TRUE(advice.noneServes) << out.refusal;
    EXPECT_TRUE(advice.own.empty()) << out.refusal;
    EXPECT_FALSE(advice.nearestNamed) << out.refusal;
    EXPECT_TRUE(out.refusal.ends_with(" Non lo progettano nemmeno, da soli, distanze più corte. Nessuna scelta lo "
                                      "progetta con una sola di queste modifiche."))
        << out.refusal;
}

// The distance, the channels and the floors named as far as they go and no
// farther: where 170 m designs a building, 200 m and 250 m name 170 m, not
// the staircase itself; where one channel designs all of a tall building,
// fewer channels are named; 38 channels name the 37 and the floors that do.
TEST(RemediesSayHowFar, EachValueNamedDesignsOneStepNearerDoesNot) {
    const TSweepCase lowFar{Ter, false, 1, false, Default, 2, 6, 4, 2, Channels21To69, 200, 25};
    for (const int distance : {200, 250}) {
        TSweepCase c = lowFar;
        c.headEndDistance = distance;
        const TAdvice a = EachRemedyTrue(c, true);
        EXPECT_TRUE(Names(a.own, "avvicinare la centrale alla scala: \"Distanza centrale - testa scala (m.)\" al "
                                 "più 170"))
            << Name(c);
        EXPECT_TRUE(Names(a.own, "ricevere ")) << Name(c);
    }
#ifdef OV_SWEEP_SANITIZED
    GTEST_SKIP() << "the tall buildings' refusals take minutes under the sanitizers";
#endif
    for (const int distance : {100, 150}) {
        const TAdvice a = EachRemedyTrue({Ter, false, 1, false, Default, 4, 12, 6, 3, Channels21To69, distance, 25}, true);
        EXPECT_TRUE(Names(a.own, "ricevere ")) << distance;
        EXPECT_FALSE(Names(a.own, "avvicinare la centrale alla scala: \"Distanza centrale - testa scala (m.)\" al "
                                  "più 0"))
            << distance;
    }
    const TAdvice a = EachRemedyTrue({Ter, false, 1, false, Default, 4, 12, 6, 3, Channels21To69, -1, 38}, false);
    EXPECT_TRUE(Names(a.own, "ricevere al più 37 canali")) << "38 channels";
}

// Single cable on four tall staircases, 21-45, the head end 100 m from the
// staircases: a choice named as the nearest designs the building with the
// change named for it, and one step nearer it does not.
TEST(NearestChoiceCanDesign, TheNearestChoiceDesignsWithItsChange) {
#ifdef OV_SWEEP_SANITIZED
    GTEST_SKIP() << "the largest building's refusal takes minutes under the sanitizers";
#endif
    for (const int distance : {100, 1000}) {
        const TSweepCase c{TerSat, false, 1, false, Default, 4, 12, 6, 3, Channels21To69, distance, 25};
        const TOutcome out = Design(c);
        ASSERT_FALSE(out.designed) << Name(c);
        const TAdvice a = ReadAdvice(c, out.refusal);
        EXPECT_TRUE(a.nearestNamed) << out.refusal;
        CheckAdviceTrueToOneStep(c, out.refusal);
    }
}

}  // namespace
