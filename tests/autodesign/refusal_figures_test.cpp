// The figures of the wizard's refusals when the head end stands far from
// the building: every figure is a level the design worked out (no "no
// level" placeholder printed or ranked by), every gap printed is the
// difference of the figures it stands beside, and the refusal of the head
// end's series gives what the network asks, what the series gives and the
// choice that designs the building or the nearest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/printed_figures.h"
#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const NoneServes = " Nessun'altra scelta della procedura guidata progetta questo edificio";
const char* const Nearest = ", a cui mancano ";
const char* const RunsOwn = " né vi si avvicina di più: a questa mancano ";

double Gap(const std::string& text) {
    const std::vector<double> f = PrintedFigures(text.substr(0, text.find(" dB")));
    return f.empty() ? -1.0 : f.front();
}

// A gap printed against the figures it measures: the level asked (the
// first) less the nearest the design came to it (the largest of the others).
void ExpectGapOfFigures(double gap, const std::string& figures, const std::string& refusal) {
    const std::vector<double> f = PrintedFigures(figures);
    ASSERT_GE(f.size(), 2u) << "a gap without its figures: " << refusal;
    const double expected = f.front() - *std::max_element(f.begin() + 1, f.end());
    EXPECT_NEAR(gap, expected, 0.0005) << "\"" << figures << "\" in: " << refusal;
}

// Every figure of a refusal real, every gap the difference of its figures.
void ExpectFiguresReal(const std::string& refusal) {
    EXPECT_EQ(refusal.find("-5000"), std::string::npos) << refusal;
    for (const double figure : PrintedFigures(refusal)) EXPECT_GT(figure, -1000.0) << refusal;
    const size_t closing = refusal.find(NoneServes);
    if (closing == std::string::npos) return;
    const std::string after = refusal.substr(closing);
    if (const size_t at = after.find(RunsOwn); at != std::string::npos) {
        // The run's own figures stand before the closing.
        ExpectGapOfFigures(Gap(after.substr(at + strlen(RunsOwn))), refusal.substr(0, closing), refusal);
    } else if (const size_t near = after.find(Nearest); near != std::string::npos) {
        // The nearest choice's figures follow its gap, up to their sentence's end.
        const std::string rest = after.substr(near + strlen(Nearest));
        const size_t figuresAt = rest.find(" dB. ");
        ASSERT_NE(figuresAt, std::string::npos) << refusal;
        const std::string figures = rest.substr(figuresAt + 5);
        ExpectGapOfFigures(Gap(rest), figures.substr(0, figures.find(". ")), refusal);
    }
}

// One-outlet buildings with their head end from 100 m to 1 km away, on the
// wizard's choices of each head end and distribution: each is designed, or
// refused with real figures.
TEST(RefusalFiguresReal, FarHeadEndsOnEveryHeadEndAndDistribution) {
    const TSweepCase choices[] = {
        {Ter, false, 1, false, Default, 1, 1, 1, 1},
        {Ter, true, 1, false, Default, 1, 1, 1, 1},
        {TerSat, false, 1, false, Default, 1, 1, 1, 1},
        {TerSat, true, 4, false, AlongStaircase, 1, 1, 1, 1},
        {TerSat, false, 4, true, Radial, 1, 1, 1, 1},
        {Sat, false, 1, false, Default, 1, 1, 1, 1},
    };
    int refused = 0;
    for (const int distance : {100, 300, 500, 1000})
        for (TSweepCase c : choices) {
            c.headEndDistance = distance;
            SCOPED_TRACE(Name(c));
            const TOutcome out = Design(c);
            if (out.designed) continue;
            ++refused;
            ExpectFiguresReal(out.refusal);
        }
    EXPECT_GT(refused, 0);
}

// The two measures the issue saw: the placeholder of a head end asked for
// no level, and a gap worked out from unrounded levels.
TEST(RefusalFiguresReal, TheBuildingsFirstSeen) {
    const TSweepCase cases[] = {
        // "Terrestre e satellitare" as the wizard first offers it, at 500 m.
        {TerSat, false, 1, false, Default, 1, 1, 1, 1, Channels21To25, 500},
        {TerSat, true, 4, false, AlongStaircase, 1, 1, 1, 1, Channels21To25, 500},
        // The largest building of the grid with 49 channels.
        {Ter, true, 1, false, Default, 4, 12, 6, 3, Channels21To69},
    };
    for (const TSweepCase& c : cases) {
        SCOPED_TRACE(Name(c));
        const TOutcome out = Design(c);
        ASSERT_FALSE(out.designed);
        ExpectFiguresReal(out.refusal);
    }
}

// The series refusal of the terrestrial head end: two staircases of one
// outlet each, 300 m away, channels 21-69. It gives the level the lines
// ask and the most the splits' amplifiers give, then names the choice
// that designs the building or the nearest one.
TEST(SeriesRefusalGivesFigures, TerrestrialSeriesOnTwoStaircases) {
    const TSweepCase c{Ter, false, 1, false, Default, 2, 1, 1, 1, Channels21To69, 300};
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::string& r = out.refusal;
    const std::string start =
        "Problemi nella selezione della serie dei componenti della centrale di testa terrestre. La rete richiede "
        "un segnale troppo elevato. Le 2 linee che partono dalla testa richiedono ";
    EXPECT_TRUE(r.starts_with(start)) << r;
    const std::string figures = r.substr(0, r.find(". ", start.size()));
    EXPECT_TRUE(Contains(figures, " dBµV, gli amplificatori scelti per le spezzature ne danno al più ")) << r;
    const std::vector<double> f = PrintedFigures(figures);
    ASSERT_EQ(f.size(), 2u) << r;
    EXPECT_GT(f[0], f[1]) << r;
    // The choice that serves, or the nearest with its gap.
    EXPECT_TRUE(Contains(r, " Scegliere \"") || Contains(r, NoneServes)) << r;
    ExpectFiguresReal(r);
}

// Both kinds on four staircases of twelve floors at 150 m: the series of
// either kind that stops the design gives the level its four lines ask and
// the most its splits give, and a choice.
TEST(SeriesRefusalGivesFigures, TerrestrialAndSatelliteOnFourStaircases) {
    const struct {
        TSweepCase building;
        const char* kind;
    } cases[] = {
        {{TerSat, false, 1, false, Default, 4, 12, 6, 3, Channels21To69, 150}, "terrestre"},
        {{TerSat, false, 1, false, Default, 4, 12, 6, 3, Channels21To25, 150}, "terrestre"},
        {{TerSat, false, 1, false, Default, 4, 12, 1, 1, Channels21To69, 150}, "satellitare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.building));
        const TOutcome out = Design(c.building);
        ASSERT_FALSE(out.designed);
        const std::string& r = out.refusal;
        EXPECT_TRUE(r.starts_with(std::string("Problemi nella selezione della serie dei componenti della centrale "
                                              "di testa ") +
                                  c.kind + ". La rete richiede un segnale troppo elevato. Le 4 linee che partono "
                                           "dalla testa richiedono "))
            << r;
        const std::vector<double> f = PrintedFigures(r.substr(0, r.find(". ", r.find("richiedono"))));
        ASSERT_EQ(f.size(), 2u) << r;
        EXPECT_GT(f[0], f[1]) << r;
        EXPECT_TRUE(Contains(r, " Scegliere \"") || Contains(r, NoneServes)) << r;
        ExpectFiguresReal(r);
    }
}

}  // namespace
