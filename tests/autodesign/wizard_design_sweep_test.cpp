// The sweep: the designer as a person reaches it (wizard_design_person.h),
// over the wizard's variants crossed with buildings of 1-4 staircases, 2-12
// floors, 1-6 flats and 1-3 outlets, sampled. Each building is designed and
// served, or refused with a message that names what stopped it; each case
// writes its record under test-artefacts/design-sweep/ of the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "wizard_design_person.h"

namespace {

using namespace design_sweep;

// The cases the issue names: they are always in the sweep.
std::vector<TSweepCase> NamedCases() {
    std::vector<TSweepCase> cases;
    for (const auto& b : std::vector<std::array<int, 4>>{{2, 3, 3, 2},
                                                         {2, 6, 2, 2},
                                                         {2, 12, 6, 3},
                                                         {4, 2, 2, 2},
                                                         {1, 4, 2, 1},
                                                         {1, 12, 6, 3},
                                                         {4, 12, 6, 3}})
        cases.push_back({Sat, false, 1, false, Default, b[0], b[1], b[2], b[3]});
    for (const int staircases : {3, 4})
        cases.push_back({TerSat, false, 1, false, Default, staircases, 12, 6, 3});
    cases.push_back({TerSat, false, 1, true, Default, 4, 12, 6, 3});
    return cases;
}

// Every variant the wizard lets a person choose.
std::vector<TSweepCase> Variants() {
    std::vector<TSweepCase> variants;
    auto satellite = [&](TKind kind, bool wideband, bool separate) {
        variants.push_back({kind, wideband, 1, separate, Default, 1, 2, 1, 1});
        for (const int cables : {2, 4, 8})
            for (const TSwitchOption option : {AlongStaircase, Radial, InApartment})
                variants.push_back({kind, wideband, cables, separate, option, 1, 2, 1, 1});
    };
    for (const bool wideband : {true, false})
        variants.push_back({Ter, wideband, 1, false, Default, 1, 2, 1, 1});
    satellite(Sat, false, false);
    for (const bool wideband : {true, false})
        for (const bool separate : {true, false}) satellite(TerSat, wideband, separate);
    return variants;
}

// Each variant on a few buildings drawn from the whole range by a fixed
// generator, so that every run tries the same ones; fewer under the
// sanitizers, whose designs are several times slower.
std::vector<TSweepCase> SweepCases() {
#ifdef OV_SWEEP_SANITIZED
    constexpr int BuildingsPerVariant = 2;
#else
    constexpr int BuildingsPerVariant = 8;
#endif
    std::vector<TSweepCase> cases = NamedCases();
    uint32_t seed = 20261211u;
    auto next = [&seed](int low, int high) {
        seed = seed * 1664525u + 1013904223u;
        return low + static_cast<int>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    for (TSweepCase v : Variants())
        for (int k = 0; k < BuildingsPerVariant; ++k) {
            v.staircases = next(1, 4);
            v.floors = next(2, 12);
            v.flats = next(1, 6);
            v.outlets = next(1, 3);
            cases.push_back(v);
        }
    // One name a case: a repeated draw is tried once.
    std::vector<TSweepCase> unique;
    std::set<std::string> names;
    for (const TSweepCase& c : cases)
        if (names.insert(Name(c)).second) unique.push_back(c);
    return unique;
}

class WizardDesignSweep : public ::testing::TestWithParam<TSweepCase> {};

TEST_P(WizardDesignSweep, DesignedAndServedOrRefusedWithTheLimitNamed) {
    const TSweepCase& c = GetParam();
    const TOutcome out = Design(c);
    std::string all;
    for (const std::string& fault : out.faults) all += "\n  " + fault;
    EXPECT_TRUE(out.faults.empty()) << Name(c)
                                    << (out.designed ? " designed; " + out.served
                                                     : " refused: " + out.refusal)
                                    << all;
}

INSTANTIATE_TEST_SUITE_P(Buildings, WizardDesignSweep, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<TSweepCase>& info) { return Name(info.param); });


// The decimals of each figure of a text: the numbers with a decimal comma,
// and the whole numbers of decibels ("12 dB"); counts ("12 canali") and
// names ("P3", "piano 2") are no figures.
std::vector<size_t> FigureDecimals(const std::string& text) {
    std::vector<size_t> decimals;
    for (size_t at = 0; at < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == ','))) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        size_t places = 0;
        bool figure = false;
        if (end + 1 < text.size() && text[end] == ',' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
            ++end;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                ++end;
                ++places;
            }
            figure = true;
        }
        figure = figure || text.compare(end, 3, " dB") == 0;
        if (figure) decimals.push_back(places);
        at = end;
    }
    return decimals;
}

// Each refusal on a building that meets it: the step in the words the
// person knows, its figures (all with the same decimals), and the choice
// named, which then designs the same building.
TEST(WizardDesignRefusals, EachGivesItsFiguresAndAChoiceThatServes) {
    struct TRefusal {
        TSweepCase refused, served;
        std::vector<const char*> parts;  // in this order
    };
    // clang-format off
    const TRefusal cases[] = {
        {{Ter, true, 1, false, Default, 3, 10, 4, 3}, {Ter, false, 1, false, Default, 3, 10, 4, 3},
         {"Nessun amplificatore a larga banda selezionabile. La rete richiede in testa ", " dBµV, le antenne con il "
          "guadagno degli amplificatori e le perdite della centrale ne danno al più ", ". Scegliere \"Modulare\"."}},
        {{Ter, true, 1, false, Default, 4, 12, 6, 3}, {Ter, false, 1, false, Default, 4, 12, 6, 3},
         {"Nessun amplificatore a larga banda selezionabile. La rete richiede in testa ", " dBµV, le antenne con il "
          "guadagno degli amplificatori ne danno al più ", ". Scegliere \"Modulare\"."}},
        {{TerSat, true, 1, false, Default, 4, 12, 6, 3}, {TerSat, false, 1, false, Default, 4, 12, 6, 3},
         {"Nessun amplificatore a larga banda selezionabile. L'amplificatore ", " della centrale di testa dovrebbe "
          "dare il canale ", " dBµV, più dei ", " dBµV che regge con i ", " canali che riceve. Scegliere "
          "\"Modulare\"."}},
        {{TerSat, false, 2, true, AlongStaircase, 3, 12, 5, 2}, {TerSat, false, 4, true, AlongStaircase, 3, 12, 5, 2},
         {"Non è possibile dimensionare le scale in quanto le prese richiedono livelli troppo diversi tra loro: "
          "nessun segnale in testa alla scala le porta tutte entro i livelli ammessi. In testa alla scala ",
          " la presa più lontana chiede almeno ", " dBµV, la più vicina ne sopporta al più ", " dBµV (satellite). "
          "Scegliere \"Multiswitch 4 cavi\"."}},
        {{TerSat, false, 2, true, AlongStaircase, 3, 12, 4, 3}, {TerSat, false, 4, true, AlongStaircase, 3, 12, 4, 3},
         {"Non è possibile dimensionare le scale in quanto è richiesto un segnale troppo elevato dalla centrale di "
          "testa. L'amplificatore ", " della rete dovrebbe dare il canale ", " dBµV, più dei ", " dBµV che regge. "
          "Scegliere \"Multiswitch 4 cavi\"."}},
        {{TerSat, false, 2, true, AlongStaircase, 2, 11, 1, 1}, {TerSat, false, 4, true, AlongStaircase, 2, 11, 1, 1},
         {"Non è possibile dimensionare le scale in quanto le prese richiedono livelli troppo diversi tra loro: "
          "nessun segnale in testa alla scala le porta tutte entro i livelli ammessi. La presa P", " (scala ",
          ", piano ", ", appartamento ", ") riceve ", " dBµV, la presa P", " dBµV: ", " dB di differenza in banda ",
          ", più dei ", " dB consentiti. Scegliere \"Multiswitch 4 cavi\"."}},
        {{Sat, false, 8, false, Radial, 2, 4, 6, 1}, {Sat, false, 8, false, AlongStaircase, 2, 4, 6, 1},
         {"Non vi sono switch radiali con un numero sufficiente di uscite. L'impianto ne richiede 48, il più grande "
          "disponibile ne ha 32. Scegliere \"Multiswitch lungo scala\"."}},
    };
    // clang-format on
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(Name(c.refused));
        const TOutcome refused = Design(c.refused);
        ASSERT_FALSE(refused.designed);
        size_t at = 0;
        for (const char* part : c.parts) {
            const size_t found = refused.refusal.find(part, at);
            EXPECT_NE(found, std::string::npos) << "\"" << part << "\" in: " << refused.refusal;
            if (found == std::string::npos) break;
            // Between two parts stands a figure.
            if (at > 0) {
                const std::string between = refused.refusal.substr(at, found - at);
                EXPECT_TRUE(std::any_of(between.begin(), between.end(),
                                        [](unsigned char ch) { return std::isdigit(ch); }))
                    << "\"" << between << "\" in: " << refused.refusal;
            }
            at = found + strlen(part);
        }
        const std::vector<size_t> decimals = FigureDecimals(refused.refusal);
        EXPECT_LE(std::set<size_t>(decimals.begin(), decimals.end()).size(), 1u)
            << "figures with different decimals in: " << refused.refusal;
        EXPECT_EQ(refused.refusal.rfind(c.parts[0], 0), 0u) << refused.refusal;
        EXPECT_TRUE(refused.refusal.ends_with(c.parts.back())) << refused.refusal;
        const TOutcome served = Design(c.served);
        EXPECT_TRUE(served.designed) << Name(c.served) << ": " << served.refusal;
    }
}

}  // namespace
