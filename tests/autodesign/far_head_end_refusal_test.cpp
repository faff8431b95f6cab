// Buildings whose head end stands far from the staircases: the risers' runs
// over the building page's distances leave the outlets short unless the
// head end, the line amplifiers or the multiswitch lines make up for them.
// Each is designed with every outlet within its window, or refused with the
// level a riser's head asks against the level it gets, never by the closing
// check that finds a design that would not work.
#include <gtest/gtest.h>

#include <cmath>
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

// The first figure printed after a mark, none where the mark is missing.
std::vector<double> FiguresAfter(const std::string& text, const std::string& mark) {
    const size_t at = text.find(mark);
    return at == std::string::npos ? std::vector<double>{} : PrintedFigures(text.substr(at + mark.size()));
}

// A gap said in dB is the difference of the first figure its sentence
// prints and another of them, each a level the design reached (above 0).
void ExpectGapOfPrintedLevels(double gap, const std::vector<double>& figures, const std::string& refusal) {
    bool found = false;
    for (size_t j = 1; j < figures.size(); ++j)
        found =
            found || (figures[0] > 0.0 && figures[j] > 0.0 && std::abs(figures[0] - figures[j] - gap) < 0.05);
    EXPECT_TRUE(found) << "a gap of " << gap << " dB from no two levels: " << refusal;
}

// A building whose channels reach a riser's head (or the head end's
// amplifiers) below the calculation's floor of 0 dBµV, and what the run's
// own sentence says of it.
struct TBelowFloor {
    TSweepCase building;
    const char* says;
};

// Every level a refusal prints is one the calculation reached, never one
// below its floor: where a channel would come lower, the sentence says it
// does not reach, with no figure for it; and no gap, of the run or of the
// nearest choice, is worked out from such a level.
TEST(FarHeadEndRefusedAtTheChoice, RefusalsNeverBelowTheFloor) {
    const TBelowFloor cases[] = {
        // "Terrestre", "Modulare", 1 x 1 x 1 x 1, the head end 1000 m away,
        // channels 21-69.
        {{Ter, false, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000},
         "In testa alla scala 1 servono 77,4 dBµV (terrestre), la centrale di testa non ne porta."},
        // "Terrestre e satellitare" on the wizard's own choices, the same building.
        {{TerSat, false, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000},
         "In testa alla scala 1 servono 65,4 dBµV (satellite), la centrale di testa non ne porta."},
        // "Larga banda": "Modulare" came nearest, with the figures of a level
        // below the floor.
        {{Ter, true, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000},
         "In testa alla scala 1 servono 77,4 dBµV (terrestre), la centrale di testa non ne porta."},
        // Two multiswitch cables: "Monocavo" came nearest the same way.
        {{Sat, false, 2, false, AlongStaircase, 1, 1, 1, 1, Channels21To25, 1000},
         "In testa alla scala 1 servono 63,9 dBµV (satellite), le linee multiswitch non ne portano."},
        // The antennas 1000 m from a wideband head end: the amplifier lifts
        // back what reached it at the floor.
        {{Ter, true, 1, false, Default, 1, 4, 2, 1, Channels21To25, -1, -1, -1, 1000},
         "La rete richiede in testa 81,5 dBµV, le antenne con il guadagno degli amplificatori e le "
         "perdite della centrale non ne danno."},
        // The LNB 1000 m from the head end: the satellite channels reach the
        // staircase lifted back from the floor.
        {{Sat, false, 1, false, Default, 1, 4, 2, 1, Channels21To25, -1, -1, -1, -1, 1000},
         "In testa alla scala 1 servono 70,4 dBµV (satellite), la centrale di testa non ne porta."},
        // A modular head end the finals leave short on a large building, the
        // antennas 1000 m away: the filters alone give what reached them at
        // the floor.
        {{Ter, false, 1, false, Default, 4, 12, 6, 3, Channels21To60, -1, -1, -1, 1000},
         "i finali della serie GTM ne danno al più 110,1 con i 40 canali che portano, i filtri da soli con "
         "il segnale delle antenne non ne danno."},
    };
    for (const TBelowFloor& c : cases) {
        SCOPED_TRACE(Name(c.building));
        const TOutcome out = Design(c.building);
        ASSERT_FALSE(out.designed);
        EXPECT_TRUE(out.faults.empty()) << out.refusal;
        const std::string own = OwnSentence(out.refusal);
        EXPECT_TRUE(Contains(own, c.says)) << out.refusal;
        for (const double figure : PrintedFigures(out.refusal))
            EXPECT_GE(figure, 0.0) << "a level below the floor: " << out.refusal;
        // The run's gap, from its own sentence.
        if (const std::vector<double> gap = FiguresAfter(out.refusal, " a questa mancano "); !gap.empty())
            ExpectGapOfPrintedLevels(gap[0], PrintedFigures(own), out.refusal);
        // The nearest choice's gap, from the figures that follow it.
        const std::string nearest = " a cui mancano ";
        if (const size_t at = out.refusal.find(nearest); at != std::string::npos) {
            std::string clause = out.refusal.substr(at + nearest.size());
            const std::vector<double> gap = PrintedFigures(clause);
            clause = clause.substr(clause.find(". ") + 2);
            clause = clause.substr(0, clause.find(" Con questa scelta"));
            ASSERT_FALSE(gap.empty()) << out.refusal;
            ExpectGapOfPrintedLevels(gap[0], PrintedFigures(clause), out.refusal);
        }
    }
}

}  // namespace
