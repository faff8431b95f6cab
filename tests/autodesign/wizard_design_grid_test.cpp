// The design grids: the wizard's choices, each on every building of a range,
// designed as a person does it (wizard_design_person.h). On a grid the
// closing check refuses no building (what the designer chose, it draws so
// that it works), and no building is refused while one larger in staircases,
// floors, flats and outlets alike is designed with the same choices. One
// variant a test, so that ctest runs them side by side; under the sanitizers
// a few buildings of each range only.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

// Staircases, floors, flats a floor, outlets a flat.
using TBuilding = std::array<int, 4>;

TSweepCase On(TSweepCase c, const TBuilding& b) {
    c.staircases = b[0], c.floors = b[1], c.flats = b[2], c.outlets = b[3];
    return c;
}

// Two lines along the staircase take no amplifier group between the floors:
// the switches' losses alone set the levels, and a floor of two apartments
// loses less than one of four, so that its nearest outlets get too much where
// a building of four apartments a floor is served. That refusal names four
// cables, which the grid designs on every building.
bool PartOfTheTwoCableStaircase(const TSweepCase& c, const std::string& refusal) {
    return c.cables == 2 && c.option == AlongStaircase &&
           Contains(refusal, "le prese richiedono livelli troppo diversi tra loro") &&
           Contains(refusal, "Scegliere \"Multiswitch 4 cavi\".");
}

struct TSeen {
    TBuilding building;
    bool designed;
    std::string refusal;
};

// Every building designed with the variant's choices: each one designed and
// served or refused with its limit named, none by the closing check, and
// none refused while a larger one is designed. What each gave, in order.
std::vector<TSeen> DesignGrid(const TSweepCase& variant, const std::vector<TBuilding>& buildings) {
    std::vector<TSeen> seen;
    for (const TBuilding& b : buildings) {
        const TSweepCase c = On(variant, b);
        const TOutcome out = Design(c);
        std::string all;
        for (const std::string& fault : out.faults) all += "\n  " + fault;
        EXPECT_TRUE(out.faults.empty())
            << Name(c) << (out.designed ? " designed; " + out.served : " refused: " + out.refusal) << all;
        EXPECT_FALSE(Contains(out.refusal, "non funzionerebbe")) << Name(c) << ": " << out.refusal;
        EXPECT_FALSE(Contains(out.refusal, "non supera il controllo dei collegamenti"))
            << Name(c) << ": " << out.refusal;
        seen.push_back({b, out.designed, out.refusal});
    }
    for (const TSeen& refused : seen) {
        if (refused.designed || PartOfTheTwoCableStaircase(variant, refused.refusal)) continue;
        for (const TSeen& larger : seen) {
            if (!larger.designed) continue;
            bool covers = true;
            for (size_t k = 0; k < 4; ++k) covers = covers && larger.building[k] >= refused.building[k];
            if (!covers) continue;
            ADD_FAILURE() << Name(On(variant, refused.building)) << " refused (" << refused.refusal
                          << ") while " << Name(On(variant, larger.building)) << " is designed";
            break;
        }
    }
    return seen;
}

// The case a refusal's advice leads to: the choices it names ("Scegliere
// "A" e "B".") clicked over the refused case's, the same building typed.
// False when it names none, or one the page does not have.
bool Advised(const TSweepCase& refused, const std::string& refusal, TSweepCase& advised) {
    const size_t advice = refusal.rfind(" Scegliere \"");
    if (advice == std::string::npos) return false;
    advised = refused;
    for (size_t at = refusal.find('"', advice); at != std::string::npos; at = refusal.find('"', at)) {
        const size_t end = refusal.find('"', at + 1);
        if (end == std::string::npos) return false;
        const std::string name = refusal.substr(at + 1, end - at - 1);
        at = end + 1;
        if (name == "Modulare" || name == "Larga banda") {
            advised.wideband = name == "Larga banda";
        } else if (name == "Monocavo") {
            advised.cables = 1, advised.option = Default;
        } else if (name.starts_with("Multiswitch ") && name.ends_with(" cavi")) {
            advised.cables = std::stoi(name.substr(12));
            // From one cable the placement is the page's own.
            if (refused.cables == 1) advised.option = Default;
        } else if (name == "Separate" || name == "Unite") {
            advised.separate = name == "Separate";
        } else if (name == "Multiswitch lungo scala" || name == "Radiale") {
            advised.option = name == "Radiale" ? Radial : AlongStaircase;
        } else {
            return false;
        }
    }
    return true;
}

// Each refusal names a choice of the wizard that designs the same building,
// or says that none does; then none of the others a person would try next
// does either: one cable joint or separate, two and four cables along the
// staircase, the other terrestrial head end.
void FollowEachAdvice(const TSweepCase& variant, const std::vector<TSeen>& seen) {
    for (const TSeen& s : seen) {
        if (s.designed) continue;
        const TSweepCase refused = On(variant, s.building);
        if (Contains(s.refusal, "Nessun'altra scelta della procedura guidata progetta questo edificio")) {
            std::vector<TSweepCase> others;
            for (const bool separate : {false, true}) {
                TSweepCase c = refused;
                c.cables = 1, c.separate = separate, c.option = Default;
                others.push_back(c);
            }
            for (const int cables : {2, 4}) {
                TSweepCase c = refused;
                c.cables = cables, c.option = AlongStaircase;
                others.push_back(c);
            }
            TSweepCase wideband = refused;
            wideband.wideband = !refused.wideband;
            others.push_back(wideband);
            for (const TSweepCase& c : others)
                if (Name(c) != Name(refused))
                    EXPECT_FALSE(Design(c).designed) << Name(refused) << " refused saying no choice serves ("
                                                     << s.refusal << "), but " << Name(c) << " is designed";
            continue;
        }
        TSweepCase advised;
        if (!Advised(refused, s.refusal, advised)) {
            ADD_FAILURE() << Name(refused) << " refused naming no choice of the wizard: " << s.refusal;
            continue;
        }
        const TOutcome followed = Design(advised);
        EXPECT_TRUE(followed.designed) << Name(refused) << " refused (" << s.refusal << "), but "
                                       << Name(advised) << " is refused too: " << followed.refusal;
    }
}

std::string VariantTestName(const ::testing::TestParamInfo<TSweepCase>& info) {
    return VariantName(info.param);
}

// ---- Tall buildings ----
//
// Each head end and each kind of distribution on every building of 1-4
// staircases x 4, 8, 10 or 12 floors x 2, 4 or 6 flats x 1 or 3 outlets;
// under the sanitizers the corners of the grid only.

std::vector<TSweepCase> GridVariants() {
    std::vector<TSweepCase> variants;
    auto add = [&](TKind kind, bool wideband, int cables, bool separate, TSwitchOption option) {
        variants.push_back({kind, wideband, cables, separate, option, 1, 4, 2, 1});
    };
    for (const bool wideband : {true, false}) {
        add(Ter, wideband, 1, false, Default);
        for (const bool separate : {false, true}) add(TerSat, wideband, 1, separate, Default);
        add(TerSat, wideband, 4, false, AlongStaircase);
    }
    add(Sat, false, 1, false, Default);
    add(Sat, false, 4, false, AlongStaircase);
    add(Sat, false, 8, false, Radial);
    add(Sat, false, 8, false, InApartment);
    add(TerSat, false, 2, false, AlongStaircase);
    add(TerSat, false, 2, true, AlongStaircase);
    add(TerSat, true, 4, true, Radial);
    add(TerSat, false, 4, false, InApartment);
    add(TerSat, true, 2, true, InApartment);
    return variants;
}

std::vector<TBuilding> GridBuildings() {
#ifdef OV_SWEEP_SANITIZED
    return {{1, 4, 2, 1}, {4, 12, 6, 3}};
#else
    std::vector<TBuilding> buildings;
    for (const int staircases : {1, 2, 3, 4})
        for (const int floors : {4, 8, 10, 12})
            for (const int flats : {2, 4, 6})
                for (const int outlets : {1, 3}) buildings.push_back({staircases, floors, flats, outlets});
    return buildings;
#endif
}

class WizardDesignGrid : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignGrid, NoClosingCheckRefusalAndNoSmallerBuildingRefused) {
    DesignGrid(GetParam(), GridBuildings());
}

INSTANTIATE_TEST_SUITE_P(Variants, WizardDesignGrid, ::testing::ValuesIn(GridVariants()), VariantTestName);

// ---- Small buildings ----
//
// Terrestrial and satellite, "Unite" and "Separate", both terrestrial head
// ends, two, four and eight cables on every multiswitch placement (along the
// staircase, radial, in the apartment), on every building of 1-4 staircases
// x 1-3 floors x 1-3 flats x 1 or 2 outlets. Under the sanitizers the
// corners, and the three staircases of one flat, which take the radial
// switch's surplus outputs between them.

std::vector<TSweepCase> SmallGridVariants() {
    std::vector<TSweepCase> variants;
    for (const bool wideband : {false, true})
        for (const bool separate : {false, true})
            for (const TSwitchOption option : {AlongStaircase, Radial, InApartment})
                for (const int cables : {2, 4, 8})
                    variants.push_back({TerSat, wideband, cables, separate, option, 1, 1, 1, 1});
    return variants;
}

std::vector<TBuilding> SmallGridBuildings() {
#ifdef OV_SWEEP_SANITIZED
    return {{1, 1, 1, 1}, {3, 1, 1, 1}, {4, 3, 3, 2}};
#else
    std::vector<TBuilding> buildings;
    for (int staircases = 1; staircases <= 4; ++staircases)
        for (int floors = 1; floors <= 3; ++floors)
            for (int flats = 1; flats <= 3; ++flats)
                for (int outlets = 1; outlets <= 2; ++outlets)
                    buildings.push_back({staircases, floors, flats, outlets});
    return buildings;
#endif
}

class WizardDesignSmallGrid : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignSmallGrid, NoClosingCheckRefusalAndNoSmallerBuildingRefused) {
    DesignGrid(GetParam(), SmallGridBuildings());
}

INSTANTIATE_TEST_SUITE_P(SmallBuildings, WizardDesignSmallGrid, ::testing::ValuesIn(SmallGridVariants()),
                         VariantTestName);

// ---- Channel loads ----
//
// The same rules with the antenna bringing one channel, low or high in the
// band, a few or many. On the small buildings: the modular head end with
// terrestrial and satellite on one network and on two, on the single cable
// and on eight cables in every placement (one channel on two and four as
// well), and the wideband one on the single cable and eight cables. On
// tall buildings, sampled (their designs take longer): one channel and
// many, on the single cable and eight cables in every placement. Under the
// sanitizers one channel, on the corners.

constexpr TChannelLoad Loads[] = {Channel21, Channel60, Channels21To23, Channels21To69};

std::vector<TSweepCase> SmallLoadVariants() {
    std::vector<TSweepCase> variants;
    for (const TChannelLoad load : Loads) {
#ifdef OV_SWEEP_SANITIZED
        if (load != Channel21) continue;
#endif
        for (const bool separate : {false, true}) {
            variants.push_back({TerSat, false, 1, separate, Default, 1, 1, 1, 1, load});
            for (const int cables : {2, 4, 8}) {
                // A few channels and many take the switches' levels as five do:
                // eight cables show them.
                if (cables != 8 && load != Channel21 && load != Channel60) continue;
                for (const TSwitchOption option : {AlongStaircase, Radial, InApartment})
                    variants.push_back({TerSat, false, cables, separate, option, 1, 1, 1, 1, load});
            }
        }
        variants.push_back({TerSat, true, 1, false, Default, 1, 1, 1, 1, load});
        for (const TSwitchOption option : {AlongStaircase, Radial, InApartment})
            variants.push_back({TerSat, true, 8, false, option, 1, 1, 1, 1, load});
    }
    return variants;
}

class WizardDesignSmallLoads : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignSmallLoads, NoClosingCheckRefusalAndNoSmallerBuildingRefused) {
    DesignGrid(GetParam(), SmallGridBuildings());
}

INSTANTIATE_TEST_SUITE_P(SmallBuildingLoads, WizardDesignSmallLoads, ::testing::ValuesIn(SmallLoadVariants()),
                         VariantTestName);

std::vector<TSweepCase> TallLoadVariants() {
    std::vector<TSweepCase> variants;
    for (const TChannelLoad load : {Channel21, Channels21To69}) {
#ifdef OV_SWEEP_SANITIZED
        if (load != Channel21) continue;
#endif
        variants.push_back({TerSat, false, 1, false, Default, 1, 4, 2, 1, load});
        for (const TSwitchOption option : {AlongStaircase, Radial, InApartment})
            variants.push_back({TerSat, false, 8, false, option, 1, 4, 2, 1, load});
    }
    return variants;
}

std::vector<TBuilding> TallLoadBuildings() {
#ifdef OV_SWEEP_SANITIZED
    return {{1, 4, 2, 1}, {4, 12, 6, 3}};
#else
    std::vector<TBuilding> buildings;
    for (const int staircases : {1, 2, 3, 4})
        for (const int floors : {4, 12})
            for (const int flats : {2, 6})
                for (const int outlets : {1, 3}) buildings.push_back({staircases, floors, flats, outlets});
    return buildings;
#endif
}

class WizardDesignTallLoads : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignTallLoads, NoClosingCheckRefusalAndNoSmallerBuildingRefused) {
    DesignGrid(GetParam(), TallLoadBuildings());
}

INSTANTIATE_TEST_SUITE_P(TallBuildingLoads, WizardDesignTallLoads, ::testing::ValuesIn(TallLoadVariants()),
                         VariantTestName);

// ---- Many channels on every tall building ----
//
// Twenty and forty-nine channels on the single cable (the wizard's own
// choices) and along the staircase on two, four and eight cables, and sixty
// and forty-nine on a terrestrial network alone, on every building of the
// tall grid (the corners under the sanitizers): each final and each
// amplifier group carries them all, derated for them, so the head end and
// the risers have the least room left. The grid's rules, and each refusal's
// advice followed to a design.

std::vector<TSweepCase> ManyChannelVariants() {
    std::vector<TSweepCase> variants;
    for (const TChannelLoad load : {Channels21To40, Channels21To69}) {
        variants.push_back({TerSat, false, 1, false, Default, 1, 4, 2, 1, load});
        for (const int cables : {2, 4, 8})
            variants.push_back({TerSat, false, cables, false, AlongStaircase, 1, 4, 2, 1, load});
    }
    for (const TChannelLoad load : {Channels21To60, Channels21To69})
        variants.push_back({Ter, false, 1, false, Default, 1, 4, 2, 1, load});
    return variants;
}

class WizardDesignManyChannels : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignManyChannels, GridRulesHoldAndEachRefusalNamesAChoiceThatDesigns) {
    FollowEachAdvice(GetParam(), DesignGrid(GetParam(), GridBuildings()));
}

INSTANTIATE_TEST_SUITE_P(ManyChannels, WizardDesignManyChannels, ::testing::ValuesIn(ManyChannelVariants()),
                         VariantTestName);

}  // namespace
