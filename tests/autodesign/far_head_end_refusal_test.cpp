// Buildings whose head end stands far from the staircases: the risers' runs
// over the building page's distances leave the outlets short unless the
// head end, the line amplifiers or the multiswitch lines make up for them.
// Each is designed with every outlet within its window, or refused with the
// level a riser's head asks against the level it gets, never by the closing
// check that finds a design that would not work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printed_figures.h"
#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const ClosingCheck = "Il progetto ottenuto non funzionerebbe e viene scartato.";
// Where the run's own refusal ends and the advice of the other choices starts.
const char* const AdviceStarts[] = {" Scegliere \"", " Nessun'altra scelta"};

// The refusal of the run itself, without the advice that follows it.
std::string OwnSentence(const std::string& refusal) {
    size_t end = refusal.size();
    for (const char* start : AdviceStarts) end = std::min(end, refusal.find(start));
    return refusal.substr(0, end);
}

// Designed with every outlet within its window, or refused with the level
// asked (at a riser's head, of the head end or of an amplifier) against the most
// that reaches it or that it stands; never by the closing check.
void ExpectServedOrRefusedAtTheChoice(const TSweepCase& c) {
    SCOPED_TRACE(Name(c));
    const TOutcome out = Design(c);
    std::string faults;
    for (const std::string& fault : out.faults) faults += "\n  " + fault;
    EXPECT_TRUE(out.faults.empty()) << (out.designed ? out.served : out.refusal) << faults;
    if (out.designed) return;
    EXPECT_FALSE(Contains(out.refusal, ClosingCheck)) << out.refusal;
    EXPECT_FALSE(Contains(out.refusal, " i 1 canali"))
        << "one channel is said in the singular: " << out.refusal;
    const std::string own = OwnSentence(out.refusal);
    // "… ne porta al più …", or an amplifier asked for more than it stands.
    EXPECT_TRUE(Contains(own, " dBµV") && (Contains(own, " al più ") || Contains(own, " più dei ")))
        << out.refusal;
    const std::vector<double> f = PrintedFigures(own);
    EXPECT_GE(f.size(), 2u) << out.refusal;
    if (f.size() >= 2) EXPECT_GT(f[0], f[1]) << out.refusal;
}

// One staircase of four floors 250 m from the head end, channels 21-45, on
// four multiswitch cables along the staircase, with each head end, joint
// and separate distributions.
TEST(FarHeadEndRefusedAtTheChoice, FourCablesAlongTheStaircase) {
    for (const bool wideband : {false, true})
        for (const bool separate : {false, true})
            ExpectServedOrRefusedAtTheChoice(
                {TerSat, wideband, 4, separate, AlongStaircase, 1, 4, 2, 1, Channels21To69, 250, 25});
}

// One outlet 400 m and 1000 m from the head end on two multiswitch cables,
// channel 21 alone riding them.
TEST(FarHeadEndRefusedAtTheChoice, TwoCablesWithOneChannel) {
    for (const int distance : {400, 1000})
        ExpectServedOrRefusedAtTheChoice(
            {TerSat, false, 2, false, AlongStaircase, 1, 1, 1, 1, Channel21, distance});
}

// Four staircases of one floor 150 m from the head end on one satellite
// cable each, with the terrestrial channels 21-45 and without.
TEST(FarHeadEndRefusedAtTheChoice, OneCableOnFourStaircases) {
    for (const TKind kind : {TerSat, Sat})
        ExpectServedOrRefusedAtTheChoice(
            {kind, false, 1, false, Default, 4, 1, 6, 3, Channels21To69, 150, 25});
}

// So far that the satellite channels reach the staircase below 0 dBµV,
// under which the calculation takes no level: the head's figures are what
// its outlets ask by their required levels, never a level read as 0 and the
// outlets' own minimum taken for what the head asks.
TEST(FarHeadEndRefusedAtTheChoice, LevelsBelowZeroAreNotReadAsZero) {
    for (const int cables : {2, 4}) {
        const TSweepCase c{Sat, false, cables, false, AlongStaircase, 1, 4, 2, 1, Channels21To25, 1000};
        SCOPED_TRACE(Name(c));
        const TOutcome out = Design(c);
        ASSERT_FALSE(out.designed);
        EXPECT_TRUE(out.faults.empty()) << out.refusal;
        const std::string own = OwnSentence(out.refusal);
        EXPECT_TRUE(Contains(own, "In testa alla scala 1 servono ")) << out.refusal;
        EXPECT_FALSE(Contains(own, " 0,0 dB")) << out.refusal;
        const std::vector<double> f = PrintedFigures(own);
        ASSERT_FALSE(f.empty()) << out.refusal;
        // An outlet asks at least 50 dBµV of a satellite channel, and the
        // riser and the taps down to it lose some.
        EXPECT_GT(f[0], 50.0) << out.refusal;
    }
}

}  // namespace
