// Buildings whose head end stands far from the staircases: the risers' runs
// over the building page's distances leave the outlets short unless the
// head end, the line amplifiers or the multiswitch lines make up for them.
// Each is designed with every outlet within its window, or refused with the
// level a riser's head asks against the level it gets, never by the closing
// check that finds a design that would not work.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const ClosingCheck = "Il progetto ottenuto non funzionerebbe e viene scartato.";
// Where the run's own refusal ends and the advice of the other choices starts.
const char* const AdviceStarts[] = {" Scegliere \"", " Nessun'altra scelta"};

// The figures of a text: the numbers written with a decimal comma.
std::vector<double> Figures(const std::string& text) {
    std::vector<double> figures;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))))
            continue;
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end + 1 >= text.size() || text[end] != ',' ||
            !std::isdigit(static_cast<unsigned char>(text[end + 1])))
            continue;
        std::string number = text.substr(at, end - at) + ".";
        for (++end; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])); ++end)
            number += text[end];
        figures.push_back(std::stod(number));
        at = end;
    }
    return figures;
}

// The refusal of the run itself, without the advice that follows it.
std::string OwnSentence(const std::string& refusal) {
    size_t end = refusal.size();
    for (const char* start : AdviceStarts) end = std::min(end, refusal.find(start));
    return refusal.substr(0, end);
}

// Designed with every outlet within its window, or refused with the level
// asked (at a riser's head, or of the head end) against the most that
// reaches it; never by the closing check.
void ExpectServedOrRefusedAtTheChoice(const TSweepCase& c) {
    SCOPED_TRACE(Name(c));
    const TOutcome out = Design(c);
    std::string faults;
    for (const std::string& fault : out.faults) faults += "\n  " + fault;
    EXPECT_TRUE(out.faults.empty()) << (out.designed ? out.served : out.refusal) << faults;
    if (out.designed) return;
    EXPECT_FALSE(Contains(out.refusal, ClosingCheck)) << out.refusal;
    const std::string own = OwnSentence(out.refusal);
    EXPECT_TRUE(Contains(own, " dBµV") && Contains(own, " al più ")) << out.refusal;
    const std::vector<double> f = Figures(own);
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

// One outlet 400 m from the head end on two multiswitch cables, channel 21
// alone riding them.
TEST(FarHeadEndRefusedAtTheChoice, TwoCablesWithOneChannel) {
    ExpectServedOrRefusedAtTheChoice({TerSat, false, 2, false, AlongStaircase, 1, 1, 1, 1, Channel21, 400});
}

// Four staircases of one floor 150 m from the head end on one satellite
// cable each, with the terrestrial channels 21-45 and without.
TEST(FarHeadEndRefusedAtTheChoice, OneCableOnFourStaircases) {
    for (const TKind kind : {TerSat, Sat})
        ExpectServedOrRefusedAtTheChoice(
            {kind, false, 1, false, Default, 4, 1, 6, 3, Channels21To69, 150, 25});
}

}  // namespace
