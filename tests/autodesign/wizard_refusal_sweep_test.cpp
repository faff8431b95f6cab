// The refusals swept: buildings from one flat to four staircases, through the
// wizard's pages as a person fills them, on the cable choices, with 25 and
// 49 channels, the head end from 0 to 1000 m from the staircases. Each is
// designed and served, or refused at the choice that cannot serve it (never
// by the closing check, the last guard), and every change the refusal names
// is true to one step: followed through the pages it designs the building,
// one step nearer to what was typed it does not.
//
// The suite takes a sample of the distances for each building, choice and
// channel load; OV_LONG_SWEEP=1 in the environment takes every distance and
// more choices (minutes: for local runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "refusal_advice.h"

namespace {

using namespace design_sweep;

bool LongSweep() {
    const char* v = std::getenv("OV_LONG_SWEEP");
    return v && std::string(v) == "1";
}

std::vector<TSweepCase> RefusalCases() {
    const bool all = LongSweep();
    std::vector<std::array<int, 4>> buildings{{1, 1, 1, 1}, {1, 4, 2, 1}, {2, 6, 4, 2}, {4, 3, 2, 2}};
    if (all) buildings.push_back({4, 12, 6, 3});
    std::vector<TSweepCase> variants{
        {Ter, false, 1, false, Default},
        {TerSat, false, 1, false, Default},
        {TerSat, false, 2, false, AlongStaircase},
        {TerSat, false, 4, false, AlongStaircase},
    };
    if (all)
        for (const TSweepCase& v : std::vector<TSweepCase>{{Ter, true, 1, false, Default},
                                                           {TerSat, true, 1, true, Default},
                                                           {TerSat, false, 8, false, AlongStaircase},
                                                           {TerSat, false, 2, true, Radial},
                                                           {TerSat, false, 4, true, Radial},
                                                           {Sat, false, 4, false, AlongStaircase}})
            variants.push_back(v);
    const std::vector<int> distances{0, 50, 150, 250, 400, 600, 1000};
#ifdef OV_SWEEP_SANITIZED
    constexpr size_t DistancesEach = 1;
#else
    constexpr size_t DistancesEach = 2;
#endif
    // A fixed generator picks the distances of each case, so that every run
    // tries the same ones; the long sweep takes them all.
    uint32_t seed = 20261213u;
    auto next = [&seed](size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<size_t>((seed >> 8) % n);
    };
    std::vector<TSweepCase> cases;
    std::set<std::string> names;
    for (const auto& b : buildings)
        for (TSweepCase v : variants)
            for (const int kept : {25, 49}) {
                v.staircases = b[0], v.floors = b[1], v.flats = b[2], v.outlets = b[3];
                v.channels = Channels21To69;
                v.channelsKept = kept == 49 ? -1 : kept;
                std::vector<int> picked;
                if (all) {
                    picked = distances;
                } else {
                    while (picked.size() < DistancesEach) {
                        const int d = distances[next(distances.size())];
                        if (std::find(picked.begin(), picked.end(), d) == picked.end()) picked.push_back(d);
                    }
                }
                for (const int d : picked) {
                    v.headEndDistance = d;
                    if (names.insert(Name(v)).second) cases.push_back(v);
                }
            }
    return cases;
}

class WizardRefusalSweep : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardRefusalSweep, DesignedOrRefusedAtTheChoiceWithTrueRemedies) {
    const TSweepCase& c = GetParam();
    const TOutcome out = Design(c);
    for (const std::string& fault : out.faults) ADD_FAILURE() << Name(c) << ": " << fault;
    if (out.designed) return;
    EXPECT_FALSE(Contains(out.refusal, "Il progetto ottenuto non funzionerebbe e viene scartato."))
        << Name(c) << " is refused by the closing check: " << out.refusal;
    CheckAdviceTrueToOneStep(c, out.refusal);
}

INSTANTIATE_TEST_SUITE_P(Buildings, WizardRefusalSweep, ::testing::ValuesIn(RefusalCases()),
                         [](const ::testing::TestParamInfo<TSweepCase>& info) { return Name(info.param); });

}  // namespace
