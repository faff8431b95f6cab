// A building that no choice of the wizard designs: the refusal names only
// the changes of the pages that design it with the same choices, each with
// how far to go, and a person who follows one of them through the wizard's
// pages gets the building designed. Where none does, it names none.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

const char* const NoneServes = "Nessun'altra scelta della procedura guidata progetta questo edificio";
const char* const HeadEndDistance = "\"Distanza centrale - testa scala (m.)\" al più ";

// The cases the remedies of a refusal lead to: each change it names, typed
// over the refused case. A remedy the pages cannot follow fails the test.
std::vector<TSweepCase> Followed(const TSweepCase& refused, const std::string& refusal) {
    const size_t closing = refusal.find(NoneServes);
    if (closing == std::string::npos) {
        ADD_FAILURE() << "no choice serves is not said: " << refusal;
        return {};
    }
    std::string sentence;
    for (const char* start : {" Si può ", " Si possono "})
        if (const size_t at = refusal.find(start, closing); at != std::string::npos)
            sentence = refusal.substr(at + std::string(start).size());
    if (sentence.empty()) return {};
    EXPECT_TRUE(sentence.ends_with(".")) << refusal;
    sentence.pop_back();
    // The remedies are joined by ", " and a last " o ".
    std::vector<std::string> remedies;
    for (size_t at = 0; at <= sentence.size();) {
        size_t end = std::min(sentence.find(", ", at), sentence.find(" o ", at));
        if (end == std::string::npos) end = sentence.size();
        remedies.push_back(sentence.substr(at, end - at));
        at = end + (end < sentence.size() && sentence[end] == ',' ? 2 : 3);
    }
    const std::regex upTo("(.*) al più ([0-9]+)( canali| piani)?");
    std::vector<TSweepCase> followed;
    for (const std::string& remedy : remedies) {
        TSweepCase c = refused;
        std::smatch m;
        if (remedy == "ricevere un solo canale") {
            c.channelsKept = 1;
        } else if (remedy == "servire un solo piano") {
            c.floors = 1;
        } else if (std::regex_match(remedy, m, upTo)) {
            const int n = std::stoi(m[2]);
            const std::string what = m[1].str() + m[3].str();
            if (what == "ricevere canali")
                c.channelsKept = n;
            else if (what == "servire piani")
                c.floors = n;
            else if (what == "avvicinare la centrale alla scala: \"Distanza centrale - testa scala (m.)\"")
                c.headEndDistance = n;
            else if (what ==
                     "avvicinare la testa scala all'ultimo piano: \"Distanza testa scala - ultimo piano "
                     "(m.)\"")
                c.topFloorDistance = n;
            else if (what == "avvicinare le antenne alla centrale: \"Distanza antenne - centrale (m.)\"")
                c.antennaDistance = n;
            else if (what == "avvicinare gli LNB alla centrale: \"Distanza LNB - centrale (m.)\"")
                c.lnbDistance = n;
            else
                ADD_FAILURE() << "a remedy the pages do not offer: " << remedy;
        } else {
            ADD_FAILURE() << "a remedy the pages do not offer: " << remedy;
            continue;
        }
        followed.push_back(c);
    }
    return followed;
}

// Refused, naming no choice; each change named, followed, designs it; the
// head end's distance is named where the case says it is what stops it.
void EachRemedyDesigns(const TSweepCase& c, bool distanceNamed) {
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    const std::vector<TSweepCase> followed = Followed(c, out.refusal);
    EXPECT_EQ(Contains(out.refusal, HeadEndDistance), distanceNamed) << out.refusal;
    EXPECT_FALSE(followed.empty()) << out.refusal;
    for (const TSweepCase& f : followed) {
        const TOutcome after = Design(f);
        EXPECT_TRUE(after.designed) << Name(c) << " refused (" << out.refusal << "), but " << Name(f)
                                    << " is refused too: " << after.refusal;
    }
}

// One flat 1 km from the head end: neither fewer channels nor more
// staircases design it; a shorter distance does.
TEST(RemediesTriedAndTrue, OneFlatFarFromTheHeadEndNamesTheDistance) {
    EachRemedyDesigns({Ter, false, 1, false, Default, 1, 1, 1, 1, Channels21To69, 1000}, true);
    EachRemedyDesigns({Ter, false, 1, false, Default, 1, 1, 1, 1, Channel21, 1000}, true);
}

// Four staircases of twelve floors 150 m from the head end on four cables
// along the staircase: fewer channels or floors do not design it, the
// distance does. Its refusal tries every choice: the sanitizers' designs
// leave it out.
TEST(RemediesTriedAndTrue, TallBuildingFarFromTheHeadEndNamesTheDistance) {
#ifdef OV_SWEEP_SANITIZED
    GTEST_SKIP() << "the largest building's refusal takes minutes under the sanitizers";
#endif
    EachRemedyDesigns({TerSat, false, 4, false, AlongStaircase, 4, 12, 6, 3, Channels21To69, 150}, true);
}

// The antennas and the staircases both 1 km from the head end, one channel
// on one floor: no single change designs it, and the refusal names none.
TEST(RemediesTriedAndTrue, NoSingleChangeDesignsNamesNone) {
    TSweepCase c{Ter, false, 1, false, Default, 1, 1, 1, 1, Channel21, 1000};
    c.antennaDistance = 1000;
    const TOutcome out = Design(c);
    ASSERT_FALSE(out.designed) << Name(c);
    EXPECT_TRUE(Contains(out.refusal, NoneServes)) << out.refusal;
    EXPECT_TRUE(Followed(c, out.refusal).empty()) << out.refusal;
    EXPECT_FALSE(Contains(out.refusal, " Si p")) << out.refusal;
    EXPECT_TRUE(out.refusal.ends_with(" Non lo progettano nemmeno, da soli, distanze più corte."))
        << out.refusal;
}

}  // namespace
