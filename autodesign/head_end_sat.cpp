// The satellite IF head end of a single-cable satellite network: the LNB with
// its dish and the transponders each of its outputs delivers (a fixed table),
// and the head end itself in one of three layouts: a compact unit, a jumper
// layout of amplifier, IF filter, converters and supply, or a modular chain
// of band filters, converters and a final amplifier.
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "autodesign/drawing_names.h"
#include "autodesign/engine.h"
#include "cells/auto_mix.h"
#include "cells/cables.h"
#include "cells/graphic_cells.h"
#include "cells/sources.h"
#include "core/band_systems.h"
#include "core/channel_list.h"
#include "core/globals.h"
#include "core/libraries.h"
#include "core/reporter.h"
#include "document/grid.h"

namespace {

// One transponder of the table: the LNB output kind that carries it (4: the
// second LNB's output 1), its number, its description (the channel's label),
// its polarisation letter and IF edges.
struct TTransponder {
    // Matched against the kind that PlaceIfChannels assigns to each LNB output; FillOutput copies
    // every row of that kind onto the output.
    int32_t Kind;
    int32_t Number;
    const char* Description;
    char Letter;
    // Edges in the same units as IfLow and IfHigh. They become a channel's freqLow and freqHigh,
    // and a converter's input slot, whose High minus Low sets the converter's output width.
    float Low, High;
};

// Only the Net System row has this kind. Only FillOutput on the second LNB's output 1 asks for it;
// the kinds list that PlaceIfChannels takes never includes it.
constexpr int32_t SecondLnbKind = 4;
// clang-format off
constexpr TTransponder Transponders[] = {
    {0, 52, "Tr 52 Rai", 'v', 1148, 1184},
    {0, 54, "Tr 54 Rai", 'v', 1186, 1222},
    {0, 56, "Tr 56 Sky", 'v', 1225, 1261},
    {0, 58, "Tr 58 Sky", 'v', 1263, 1299},
    {0, 60, "Tr 60 Mediaset", 'v', 1301, 1337},
    {0, 62, "Tr 62 Sky", 'v', 1340, 1376},
    {0, 64, "Tr 64 Sky", 'v', 1378, 1414},
    {0, 66, "Tr 66 Sky", 'v', 1416, 1452},
    {0, 68, "Tr 68 Sky", 'v', 1455, 1491},
    {0, 70, "Tr 70 Telespazio", 'v', 1493, 1511},
    {0, 82, "Tr 82 Sky", 'v', 1723, 1759},
    {0, 84, "Tr 84 Globecast", 'v', 1762, 1798},
    {0, 86, "Tr 86 Sky", 'v', 1800, 1836},
    {0, 90, "Tr 90 OiV", 'v', 1902, 1938},
    {0, 92, "Tr 92 Skygate", 'v', 1940, 1976},
    {0, 94, "Tr 94 Globecast", 'v', 1979, 2015},
    {0, 96, "Tr 96 Sky", 'v', 2017, 2053},
    {0, 98, "Tr 98 SNRT", 'v', 2055, 2091},
    {0, 100, "Tr 100 Sky", 'v', 2095, 2131},
    {1, 57, "Tr 57 Sky", 'o', 1244, 1280},
    {1, 59, "Tr 59 Sky", 'o', 1282, 1318},
    {1, 63, "Tr 63 Sky", 'o', 1359, 1395},
    {1, 67, "Tr 67 Sky", 'o', 1436, 1472},
    {1, 95, "Tr 95 Sky", 'o', 1997, 2033},
    {1, 101, "Tr 101 Sky", 'o', 2113, 2149},
    {2, 8, "Tr 8 Sky", 'v', 1587, 1623},
    {3, 1, "Tr 1 Sky", 'o', 1451, 1487},
    {SecondLnbKind, 0, "Net System", 'v', 2106, 2136},
};
// clang-format on

// The converters of the jumper layout, in their column order, and of the
// modular chain.
constexpr int32_t PackageConverters[] = {57, 59, 63, 67, 95, 101, 8, 1};
// This is a Number, not a Kind: Transponder(0) finds the Net System row.
constexpr int32_t NetSystemTransponder = 0;

// The package converters of the jumper layout: all of them with the package, else none.
int32_t PackageConverterCount(bool package) {
    // Gives 8 with the package. Both jumper functions call this, so the converter columns and the
    // cable columns they compute stay in step.
    return package ? static_cast<int32_t>(std::size(PackageConverters)) : 0;
}

// Linear search by Number. Numbers in the table are unique, so the first match is the only one.
// Every number the callers pass (the package list, 0, and the modular chain's list) is in the
// table.
const TTransponder* Transponder(int32_t number) {
    for (const TTransponder& t : Transponders)
        if (t.Number == number) return &t;
    return nullptr;
}

constexpr int32_t PackageDp = 0;         // "CDp"
constexpr int32_t PackageNetSystem = 4;  // "CNetSystem"
// PlaceIfChannels accepts only LNB cells with exactly this many through outputs. It also sizes the
// array of kinds per output.
constexpr int32_t LnbOutputs = 4;
// Used when the placed LNB's table gives a negative level or carrier-to-noise value.
constexpr float NoLnbLevel = 77.0f, NoLnbCarrierNoise = 16.0f;
// DesignSatIfHeadEnd compares this, less BackOffSat, against RequiredLevelSat.
constexpr float CompactUnitLevel = 112.0f;
// Edges of the scratch channel for the modular chain's wideband IF filters, named "950-2150".
constexpr float IfLow = 950.0f, IfHigh = 2150.0f;
// A jumper-layout filter qualifies only if its input slot reaches from at least the low edge of Tr
// 52 to at least the high edge of Tr 100.
constexpr float IfFilterLow = 1148.0f, IfFilterHigh = 2131.0f;
constexpr double IfGuard = 2.0;  // MHz kept free between a converter's output and its IF neighbours
// Columns between neighbouring modules. Converter k of the jumper layout stands at c + 6 + 3k.
constexpr int32_t ModuleStep = 3;
// One IF filter, five band filters, one IF filter, six converters, then IF filter, converter, IF
// filter, converter: 17 modules at X to X+48. The final amplifier goes at X+51.
constexpr int32_t ChainModules = 17;
// The jumper layout's first converter stands this many columns right of the head end's column.
constexpr int32_t JumperConvertersColumn = 6;
// Shared by the jumper and modular layouts.
constexpr const char* NoAmplifier = "Non sono stati selezionati amplificatori adeguati alla centrale IF.";

// A negative current counts as no draw, so it never lowers the consumption the supplies must
// cover.
float Draw(const TCella& cell) { return std::max(cell.Current1, 0.0f); }

// Null when the cell is not an automixing cell or has no module list.
const TModuloFiltro* FirstModule(const TCella& cell) {
    const auto* mix = dynamic_cast<const TCellaAutoMix*>(&cell);
    return mix && mix->Modules ? mix->Modules->head : nullptr;
}

// Fills output o of an LNB with the transponders of a kind; the output then
// carries its own list instead of the whole band.
void FillOutput(TSat& lnb, int32_t o, int32_t kind, float level, float carrierNoise) {
    // Switching band use off makes the output carry only the transponder list that follows.
    // EmptyOutputs turns it back on.
    lnb.UseSatBands[o] = 0;
    for (const TTransponder& t : Transponders)
        if (t.Kind == kind)
            TCreaAuto::AddTransponderChannel(*lnb.OutputChannels[o], t.Low, t.High, t.Description, t.Letter,
                                             level, carrierNoise);
}

// Runs on each freshly placed LNB, so no output keeps a list it came with. Outputs that FillOutput
// later skips stay empty with band use on. Outputs beyond SatMaxOutputs are left untouched.
void EmptyOutputs(TSat& lnb) {
    for (int32_t o = 0; o < std::min(lnb.NumThroughOutputs, SatMaxOutputs); ++o) {
        if (!lnb.OutputChannels[o]) lnb.OutputChannels[o] = std::make_unique<TListaCanali>();
        lnb.OutputChannels[o]->Clear();
        lnb.UseSatBands[o] = 1;
    }
}

}  // namespace

void TCreaAuto::AddTransponderChannel(TListaCanali& list, float low, float high, const AnsiString& label,
                                      char letter, float level, float carrierNoise) {
    TCanale c;
    // "#0.##" drops trailing zero decimals: edges 1148 and 1184 give the name "1148-1184".
    c.name = FormatFloat("#0.##", low) + "-" + FormatFloat("#0.##", high);
    c.label = label;
    c.polarization = letter;
    c.signalType = SignalDigital;
    c.modulation = ModulationQPSK;
    c.freqLow = low;
    c.freqHigh = high;
    // With no current band system the channel gets band -1.
    c.band = SistemaBandeCorrente ? SistemaBandeCorrente->BandOf(c.CentreFrequency()) : -1;
    // Minimum and maximum are the same single figure, for both level and noise floor or source
    // C/N.
    c.levelMin = c.levelMax = level;
    c.floorMin = c.floorMax = c.sourceCNMin = c.sourceCNMax = carrierNoise;
    list.Insert(c);
}

// Returns false when the cell has no first module or the output cannot fit. Modes other than
// channel-to-channel and block shift leave the module untouched and count as success. The output
// is placed in the lowest free gap of the IF line's width.
bool TCreaAuto::TuneConverter(TCella& converter, const TGridData& grid, float low, float high) {
    auto* mix = dynamic_cast<TCellaAutoMix*>(&converter);
    TModuloFiltro* m = mix && mix->Modules ? mix->Modules->head : nullptr;
    if (!m) return false;
    const int32_t mode = static_cast<int32_t>(m->flags & ModuleConversionMask);
    if (mode != ConvertChannelToChannel && mode != ConvertBlockShift) return true;

    // What the IF line already carries: the transponders an LNB may deliver
    // and the outputs of the converters drawn so far.
    std::vector<std::pair<double, double>> taken;
    // Every table row is counted as taken, whatever LNB outputs the design uses.
    for (const TTransponder& t : Transponders) taken.emplace_back(t.Low, t.High);
    std::vector<const TCella*> seen;
    const TCellRect used = grid.GetUsedArea();
    for (int32_t col = std::max(used.Left, 0); col <= used.Right; ++col)
        for (int32_t row = std::max(used.Top, 0); row <= used.Bottom; ++row) {
            const TCella* c = grid.CellAt(col, row);
            // A cell met at several grid positions is counted once. Only converter cells add their
            // output slot.
            if (!c || c->TypeCode != CodeConvertitore || std::find(seen.begin(), seen.end(), c) != seen.end())
                continue;
            seen.push_back(c);
            if (const TModuloFiltro* o = FirstModule(*c))
                taken.emplace_back(o->slotLow[ModuleOutputSlot], o->slotHigh[ModuleOutputSlot]);
        }
    // Sorted by low edge, so a single pass usually slides the start past a run of neighbours.
    std::sort(taken.begin(), taken.end());

    // An output range without edges is taken as wide as the input's; the
    // output starts as low as the guard from everything taken allows.
    double from = m->slotLow[ModuleOutputSlot], to = m->slotHigh[ModuleOutputSlot];
    // Example: an output slot of (-1, -1) takes the input slot's edges as the allowed window.
    if (from < 0.0 || to < from) from = m->slotLow[ModuleInputSlot], to = m->slotHigh[ModuleInputSlot];
    const double width = double(high) - low;
    double start = from;
    // Repeats until one pass moves nothing, because a later slide can land on a range an earlier
    // check already passed. Example: a start of 1140 at width 36 hits Tr 52 and moves to 1186,
    // then hits Tr 54 and moves to 1224, and so on.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [takenLow, takenHigh] : taken)
            if (start < takenHigh + IfGuard && start + width > takenLow - IfGuard) {
                start = takenHigh + IfGuard;
                moved = true;
            }
    }
    // Nothing is written on failure, so the module keeps its earlier slots.
    if (start + width > to) return false;
    m->slotLow[ModuleInputSlot] = low;
    m->slotHigh[ModuleInputSlot] = high;
    m->slotLow[ModuleOutputSlot] = static_cast<float>(start);
    m->slotHigh[ModuleOutputSlot] = static_cast<float>(start + width);
    // A tuned slot is no channel of a plan: the output is named by its edges.
    m->slotPlan[ModuleOutputSlot] = nullptr;
    m->slotName[ModuleOutputSlot] = AnsiString();
    return true;
}

bool TCreaAuto::PlaceIfChannelsInOrder(int32_t column, int32_t row, TGridData* grid) {
    // Outputs 0 to 3 carry kinds 0 to 3.
    return PlaceIfChannels(column, row, grid, 0, 1, 2, 3);
}

bool TCreaAuto::PlaceIfChannels(int32_t column, int32_t row, TGridData* grid, int32_t kind0, int32_t kind1,
                                int32_t kind2, int32_t kind3) {
    TCella* lnb = nullptr;
    TCella* dish = nullptr;
    // Stops at the first 4-output LNB that has a dish of the same Series. If none has one, lnb
    // ends as the last 4-output LNB in the list, and any dish is taken below.
    for (TCella* c = Components->head; c && !dish; c = c->NextInList) {
        if (c->TypeCode != CodeSat || c->ThroughOutputs != LnbOutputs) continue;
        lnb = c;
        for (TCella* d = Components->head; d && !dish; d = d->NextInList)
            if (d->TypeCode == CodeParabola && d->Series == c->Series) dish = d;
    }
    if (!lnb) {
        Reporter->Report("Non sono stati selezionati LNB adeguati alla centrale IF.");
        return false;
    }
    for (TCella* d = Components->head; d && !dish; d = d->NextInList)
        if (d->TypeCode == CodeParabola) dish = d;

    // Clones the LNB at column x and terminates each through output one row below, so cable runs
    // start at row + 1. It returns null if any placement fails.
    auto placeLnb = [&](int32_t x) -> TSat* {
        auto* placed = dynamic_cast<TSat*>(PlaceClone(lnb, x, row, 0, grid));
        if (!placed) return nullptr;
        for (int32_t i = 0; i < placed->NumThroughOutputs; ++i)
            if (!PlaceTermination(x + i, row + 1, 0, grid)) return nullptr;
        EmptyOutputs(*placed);
        return placed;
    };
    TSat* first = placeLnb(column);
    if (!first) return false;
    // Level and carrier-to-noise come from row 0 of the placed LNB's table and apply to every
    // filled output, including the second LNB's.
    float level = first->Attenuation->Get3(0, SatLevelColumn, BandSlotSat);
    float carrierNoise = first->Attenuation->Get3(0, SatCarrierNoiseColumn, BandSlotSat);
    if (level < 0.0f) level = NoLnbLevel;
    if (carrierNoise < 0.0f) carrierNoise = NoLnbCarrierNoise;
    const int32_t kinds[LnbOutputs] = {kind0, kind1, kind2, kind3};
    for (int32_t o = 0; o < std::min(first->NumThroughOutputs, LnbOutputs); ++o) {
        const int32_t kind = kinds[o];
        // Kind 0 is always filled; kinds 1 to 3 are filled only with the Dp package. Other outputs
        // stay empty.
        if (kind == 0 || (kind >= 1 && kind <= 3 && Settings->Packages[PackageDp]))
            FillOutput(*first, o, kind, level, carrierNoise);
    }
    // The second LNB stands right after the first one's outputs. Its output 1 is at x + 1.
    int32_t x = column + first->NumThroughOutputs;
    if (Settings->Packages[PackageNetSystem]) {
        TSat* second = placeLnb(x);
        if (!second) return false;
        FillOutput(*second, 1, SecondLnbKind, level, carrierNoise);
        x += second->NumThroughOutputs;
    }
    // The dish goes one column past the last LNB output and one row above the LNBs. A new
    // TParabola is used when the list has no dish.
    TCella* placedDish = dish ? PlaceClone(dish, x + 1, row - 1, 0, grid)
                              : PlaceNew(std::make_unique<TParabola>(nullptr, 0, 0, x + 1, row - 1), grid);
    return placedDish != nullptr;
}

// ---------------------------------------------------------------- the head end

bool TCreaAuto::DesignSatIfHeadEnd(int32_t c, int32_t r, TGridData* grid) {
    // Nothing to draw: success, with the grid untouched.
    if (!TapNetwork[1] && !CarriesSat[0]) return true;
    CableTemplate->Owner = grid;
    // Reset here; each layout then sets its own exit.
    ExitColumn[1] = ExitRow[1] = 0;
    ExitKind[1] = 0;

    // The compact unit: one custom cell fed by two LNB outputs.
    const bool compactAllowed = !(CarriesSat[0] && !MixerCell);
    if (compactAllowed && CustomModelCell &&
        (double(CompactUnitLevel) - BackOffSat >= RequiredLevelSat || EntryInputsSat >= 2))
        return PlaceCompactIfUnit(c, r, grid);
    if (ChosenFamily[1] < 0 || ChosenFamily[1] >= FamiliesMax) {
        RefuseSeries(1);
        return false;
    }
    const TFamiglia& family = FamilySat[ChosenFamily[1]];
    int32_t inputs = 0, outputs = 0;
    TCella* amplifier = ChooseIfAmplifier(family, inputs, outputs);
    // Modular families report a missing amplifier themselves, after drawing their modules. The
    // jumper layout needs one before anything is placed.
    if (family.Variant != 0) return PlaceModularIfChain(c, r, grid, family, amplifier, outputs);
    if (!amplifier) {
        Reporter->Report(NoAmplifier);
        return false;
    }
    // Joining runs only once every module is placed, since its cable columns follow the module
    // columns.
    return PlaceJumperIfModules(c, r, grid, family, amplifier, outputs) &&
           JoinJumperIfModules(c, r, grid, family, inputs, outputs);
}

bool TCreaAuto::PlaceCompactIfUnit(int32_t c, int32_t r, TGridData* grid) {
    if (!PlaceClone(CustomModelCell, c, r, 0, grid)) return false;
    // The exit is fixed relative to the unit's cell at (c, r).
    ExitColumn[1] = c + 5;
    ExitRow[1] = r + 5;
    ExitKind[1] = 0;
    // The LNB row is r − 5, so its terminations and the riser starts are on r − 4. The two risers
    // run from LNB outputs 1 and 2 down to row r − 1.
    if (!PlaceIfChannelsInOrder(c + 1, r - 5, grid)) return false;
    SetCableTemplate(Cables[CableRiserSat].get(), static_cast<float>(Settings->LnbHeadEndDistance));
    DrawCableRun(c + 1, r - 4, c + 1, r - 1, r - 1, RunVerticalFirst);
    DrawCableRun(c + 2, r - 4, c + 2, r - 1, r - 2, RunVerticalFirst);
    // The compact path sets family 0 without checking the chosen family.
    ChosenFamily[1] = 0;
    return true;
}

TCella* TCreaAuto::ChooseIfAmplifier(const TFamiglia& family, int32_t& inputs, int32_t& outputs) {
    // The amplifier's shape: a later shape that reaches the level wins.
    const float n0 = RequiredLevelSat;
    // Only when the satellite signal is the head end's sole load is the amplifier held to the
    // required level. Otherwise the need is 0 and no level is asked.
    const bool alone = (EntryInputsTer < 2 || Settings->SeparateDistributions) && EntryInputsSat < 2;
    const float need = alone ? n0 : 0.0f;
    inputs = outputs = 0;
    auto shape = [&](int32_t i, int32_t o) {
        // Each shape that reaches the need overwrites the previous one, so the last qualifying one
        // in call order wins. With a need of 0, every shape whose level is not negative qualifies.
        if (family.H[i - 1][o - 1] >= need) inputs = i, outputs = o;
    };
    shape(3, 4);
    shape(1, 4);
    // One-output shapes are tried unless the satellite feed lacks a mixer cell.
    if (!CarriesSat[0] || MixerCell) {
        shape(3, 1);
        shape(1, 1);
    }
    // A four-output amplifier drops the mixer cell for the rest of the design.
    if (outputs == 4) MixerCell = nullptr;
    if (!inputs) return nullptr;
    TAmplificatoreAt kind(nullptr, 0, 0, 0, 0, inputs, outputs);
    // Truncated to whole units: 100 + 6.5 asks for 106.
    const float level = alone ? static_cast<float>(static_cast<int32_t>(double(n0) + BackOffSat)) : 0.0f;
    return kind.FindByOutputLevel(Components->head, BandSlotSat, level, family.Brand, family.Series);
}

bool TCreaAuto::PlaceJumperIfModules(int32_t c, int32_t r, TGridData* grid, const TFamiglia& family,
                                     TCella* amplifier, int32_t outputs) {
    float consumption = 0.0f;
    // The amplifier stands at (c + 2, r + 4), below the filter row, fed from below.
    if (!PlaceClone(amplifier, c + 2, r + 4, FromBelow, grid)) return false;
    consumption += Draw(*amplifier);
    // A four-output amplifier leaves at its own column, others one column to the left.
    ExitColumn[1] = outputs == 4 ? c + 2 : c + 1;
    ExitRow[1] = r - 1;
    ExitKind[1] = 2;

    TCella* filter = nullptr;
    for (TCella* f = Components->head; f && !filter; f = f->NextInList) {
        // The first matching filter in the list is used. It must have one input, the outer output,
        // the family's brand and series, and cover the IF filter range.
        const TModuloFiltro* m = f->TypeCode == CodeFiltroAT ? FirstModule(*f) : nullptr;
        if (m && f->Inputs == AutoMixOneInput && f->ThroughOutputs == AutoMixOutputOuter &&
            f->Brand == family.Brand && f->Series == family.Series &&
            m->slotLow[ModuleInputSlot] <= IfFilterLow && m->slotHigh[ModuleInputSlot] >= IfFilterHigh)
            filter = f;
    }
    if (!filter) {
        Reporter->Report("Non sono stati selezionati filtri adeguati alla centrale IF.");
        return false;
    }
    if (!PlaceClone(filter, c + 3, r, 0, grid)) return false;
    consumption += Draw(*filter);

    // With Dp, eight converters go at c+6 to c+27, Net System at c+30 and supplies at c+33.
    // Without Dp, Net System stands at c+6.
    const int32_t n = PackageConverterCount(Settings->Packages[PackageDp]);
    int32_t x = c + JumperConvertersColumn;
    for (int32_t k = 0; k < n; ++k, x += ModuleStep) {
        const TTransponder* t = Transponder(PackageConverters[k]);
        if (!SelectConverters(x, r, grid, family.Brand, family.Series, t->Number, t->Low, t->High,
                              consumption))
            return false;
    }
    if (Settings->Packages[PackageNetSystem]) {
        const TTransponder* t = Transponder(NetSystemTransponder);
        if (!SelectConverters(x, r, grid, family.Brand, family.Series, t->Number, t->Low, t->High,
                              consumption))
            return false;
        x += ModuleStep;
    }
    // Supplies go right of the last converter and cover every draw added so far.
    return SelectPowerSupplies(x, r, grid, family.Brand, family.Series, 0, consumption);
}

bool TCreaAuto::JoinJumperIfModules(int32_t c, int32_t r, TGridData* grid, const TFamiglia& family,
                                    int32_t inputs, int32_t outputs) {
    const bool dp = Settings->Packages[PackageDp], netSystem = Settings->Packages[PackageNetSystem];
    const int32_t n = PackageConverterCount(dp);
    // The same column at which PlaceJumperIfModules placed the Net System converter.
    const int32_t netColumn = c + JumperConvertersColumn + ModuleStep * n;
    TCella* jumperCell = nullptr;
    for (TCella* j = Components->head; j && !jumperCell; j = j->NextInList)
        if (j->TypeCode == CodeBridge && j->Brand == family.Brand && j->Series == family.Series)
            jumperCell = j;
    std::unique_ptr<TCella> jumper(jumperCell ? jumperCell->Clone() : nullptr);
    if (!jumper) {
        Reporter->Report("Non sono stati selezionati ponticelli adeguati alla centrale IF.");
        return false;
    }
    // A copy serves as the plain cable piece: the list keeps the article.
    jumper->TypeCode = CodeCable;
    SetCableTemplate(jumper.get(), CableLengthUncounted);

    // The bus under the modules: each module's output feeds the one to its left.
    const int32_t bus = r + 5, top = r - 1;
    // A one-input amplifier is joined from c+1 across c+2. Otherwise the bus starts at c+2 and
    // column c is terminated.
    if (inputs == 1) {
        PlaceCableSegmentEx(c + 1, bus, BendRightTop);
        PlaceCableSegment(c + 2, bus);
    } else {
        PlaceCableSegmentEx(c + 2, bus, BendRightTop);
        if (!PlaceTermination(c, bus, FacingDown, grid)) return false;
    }
    PlaceCableSegmentEx(c + 3, bus, BendLeftTop);
    const int32_t converters = n + (netSystem ? 1 : 0);
    // Each converter's bus joint sits one and two columns left of its module column, joining it to
    // its left neighbour.
    for (int32_t k = 0; k < converters; ++k) {
        PlaceCableSegmentEx(c + 5 + ModuleStep * k, bus, BendRightTop);
        PlaceCableSegmentEx(c + 6 + ModuleStep * k, bus, BendLeftTop);
    }
    if (!PlaceTermination(c + 5 + ModuleStep * converters, bus, FacingDown, grid)) return false;
    // Above: the converters of one LNB output share its line.
    for (int32_t k = 0; k + 3 < n; ++k) {
        PlaceCableSegmentEx(c + 8 + ModuleStep * k, top, BendRightBottom);
        PlaceCableSegmentEx(c + 9 + ModuleStep * k, top, BendLeftBottom);
    }
    if (outputs == 4 && !PlaceTermination(c, top, FromBelow, grid)) return false;
    if (n > 0) {
        if (!PlaceTermination(c + 6, top, FromBelow, grid) ||
            !PlaceTermination(c + 3 * n, top, FromBelow, grid) ||
            !PlaceTermination(c + 3 * n + 3, top, FromBelow, grid))
            return false;
    }
    if (netSystem && !PlaceTermination(netColumn, top, FromBelow, grid)) return false;

    // The first LNB's outputs land on c+10 to c+13 of row r − 7, and the second LNB's output 1 on
    // c+15.
    if (!PlaceIfChannelsInOrder(c + 10, r - 8, grid)) return false;
    SetCableTemplate(Cables[CableRiserSat].get(), static_cast<float>(Settings->LnbHeadEndDistance));
    const int32_t lnbRow = r - 7;
    // LNB output 1 feeds the IF filter at c+3. With Dp, outputs 2 to 4 feed the converters at
    // c+21, c+24 and c+27, one column right of each.
    DrawCableRun(c + 10, lnbRow, c + 4, top, r - 4, RunVerticalFirst);
    if (dp) {
        DrawCableRun(c + 11, lnbRow, c + 3 * n - 1, top, r - 4, RunVerticalFirst);
        DrawCableRun(c + 12, lnbRow, c + 3 * n + 2, top, r - 5, RunVerticalFirst);
        DrawCableRun(c + 13, lnbRow, c + 3 * n + 5, top, r - 6, RunVerticalFirst);
    }
    // With the package converters the rows above are taken: the Net
    // System line turns below them.
    if (netSystem) DrawCableRun(c + 15, lnbRow, netColumn + 2, top, dp ? r - 3 : r - 6, RunVerticalFirst);
    return true;
}

bool TCreaAuto::PlaceModularIfChain(int32_t c, int32_t r, TGridData* grid, const TFamiglia& family,
                                    TCella* amplifier, int32_t outputs) {
    float consumption = 0.0f;
    int32_t v = 0;
    // The chain starts right of room for the largest supply variant of the family; the supplies
    // are drawn from c.
    for (TCella* s = Components->head; s; s = s->NextInList)
        if (s->TypeCode == CodeAlimentatoreSF && s->Brand == family.Brand && s->Series == family.Series)
            v = std::max<int32_t>(v, s->Variant);
    const int32_t X = c + ModuleStep * (v + 1);
    TCanale scratch;
    scratch.freqLow = IfLow;
    scratch.freqHigh = IfHigh;
    // With a code, the fixed article is tried with reports off. If it is missing, the named
    // wideband one-input filter is tried, and that attempt reports any failure.
    auto ifFilter = [&](int32_t x, const AnsiString* code) {
        if (code) {
            // A quiet look for the fixed article: the fallback speaks for both.
            bool found = false;
            {
                const TReporterOff quiet(Reporter);
                found = SelectChannelFiltersByCode(x, r, grid, family.Brand, family.Series, scratch,
                                                   consumption, 1, *code);
            }
            if (found) return true;
        }
        TCanale named(scratch);
        named.name = FormatFloat("#0.##", IfLow) + "-" + FormatFloat("#0.##", IfHigh);
        return SelectChannelFilters(x, r, grid, family.Brand, family.Series, named, consumption, 1);
    };
    auto bandFilter = [&](int32_t x, float low, float high) {
        TCanale band;
        band.freqLow = low;
        band.freqHigh = high;
        band.name = FormatFloat("#0.##", low) + "-" + FormatFloat("#0.##", high);
        // Band filters take three inputs, so the band filters can share one input line.
        return SelectChannelFilters(x, r, grid, family.Brand, family.Series, band, consumption, 3);
    };
    auto converter = [&](int32_t x, int32_t number) {
        const TTransponder* t = Transponder(number);
        return SelectConverters(x, r, grid, family.Brand, family.Series, number, t->Low, t->High,
                                consumption);
    };
    bool modules = ifFilter(X, &IfFilterCodes[0]);
    int32_t k = 1;
    // Each step runs only while all earlier modules succeeded; after a failure, k still advances
    // but nothing more is placed.
    for (const auto& [low, high] :
         {std::pair{1975.0f, 2150.0f}, std::pair{1146.0f, 1569.0f}, std::pair{1800.0f, 1836.0f},
          std::pair{1723.0f, 1759.0f}, std::pair{1848.0f, 1884.0f}})
        modules = modules && bandFilter(X + ModuleStep * k++, low, high);
    modules = modules && ifFilter(X + ModuleStep * k++, &IfFilterCodes[1]);
    // These are exactly the kind-1 transponders, fed by LNB output 1.
    for (int32_t number : {57, 95, 101, 59, 67, 63})
        modules = modules && converter(X + ModuleStep * k++, number);
    modules = modules && ifFilter(X + ModuleStep * k++, nullptr);
    modules = modules && converter(X + ModuleStep * k++, 1);
    modules = modules && ifFilter(X + ModuleStep * k++, nullptr);
    modules = modules && converter(X + ModuleStep * k++, 8);

    const int32_t finalColumn = X + ModuleStep * ChainModules;
    // Checked and placed before the modules' outcome: the amplifier goes in even when a module
    // failed, and then false is returned.
    if (!amplifier) {
        Reporter->Report(NoAmplifier);
        return false;
    }
    if (!PlaceClone(amplifier, finalColumn, r, 0, grid)) return false;
    if (!modules) return false;
    consumption += Draw(*amplifier);
    ExitColumn[1] = outputs == 4 ? finalColumn : finalColumn + 1;
    ExitRow[1] = r + 5;
    ExitKind[1] = 0;
    if (!SelectPowerSupplies(c, r, grid, family.Brand, family.Series, 0, consumption)) return false;
    // Kinds 0, 1, 3, 2 land on columns X+22 to X+25. The runs below send them to the IF filter at
    // X, the one at X+18 before the six converters, and the ones at X+39 and X+45 before
    // converters 1 and 8, each one column right.
    if (!PlaceIfChannels(X + 22, r - 8, grid, 0, 1, 3, 2)) return false;
    SetCableTemplate(Cables[CableRiserSat].get(), static_cast<float>(Settings->LnbHeadEndDistance));
    const int32_t lnbRow = r - 7, top = r - 1;
    DrawCableRun(X + 23, lnbRow, X + 19, top, r - 5, RunVerticalFirst);
    DrawCableRun(X + 24, lnbRow, X + 40, top, r - 5, RunVerticalFirst);
    DrawCableRun(X + 25, lnbRow, X + 46, top, r - 6, RunVerticalFirst);
    DrawCableRun(X + 22, lnbRow, X + 1, top, r - 6, RunVerticalFirst);
    return true;
}
