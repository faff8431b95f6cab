// The inside of an apartment: from its entry anchor on the block's left edge,
// the cable from the staircase and the apartment's own distribution to its
// outlets (one outlet, a line of outlets, a splitter star, a two-level
// splitter tree or a trunk of taps), or the apartment's multiswitch with its
// outlets. Squares are relative to the entry (column x, row y): the lines
// leave upwards from the even outputs and downwards from the odd ones.
#include <algorithm>
#include <array>
#include <vector>

#include "autodesign/drawing_names.h"
#include "autodesign/engine.h"
#include "cells/anchors.h"
#include "cells/cables.h"
#include "cells/cell.h"
#include "cells/splitters.h"
#include "cells/switches.h"
#include "cells/taps.h"
#include "cells/terminations.h"
#include "core/reporter.h"
#include "document/copy_buffer.h"
#include "document/grid.h"

namespace {

// The largest splitter tried for a star; more lines than this never get a star.
constexpr int32_t StarSizeMax = 6;
// Limits passed to SplitIntoAvailableSizes; TrunkTapsMax is also the length of the array of tap
// sizes it fills, read until its first entry that is not positive.
constexpr int32_t TrunkTapsMax = 15;
constexpr int32_t TrunkTapOutputsMax = 10;

const char* const NoApartmentTap =
    "Non esistono derivatori selezionati che siano adeguati agli appartamenti.";
const char* const NoApartmentSwitch =
    "Non sono stati selezionati switch adeguati per gli appartamenti. Gli switch richiesti non devono "
    "alimentare "
    "o trasferire alimentazione ai montanti.";

// Availability tables are indexed by size (number of outputs); a negative or too-large size is
// simply not offered.
bool Offers(std::span<const uint8_t> table, int32_t size) {
    return size >= 0 && static_cast<size_t>(size) < table.size() && table[static_cast<size_t>(size)] != 0;
}

// Starts at index 1, so entry 0 never counts as an offered size.
bool AnyOffered(std::span<const uint8_t> table) {
    for (size_t s = 1; s < table.size(); ++s)
        if (table[s]) return true;
    return false;
}

}  // namespace

// For example, 3 outlets with layout 4 give 3 lines, and 5 outlets with layout 2 give 2.
int32_t TCreaAuto::ApartmentLineCount(int32_t outlets, int32_t layout) {
    // Layouts 1-6 are line counts, never more lines than outlets; 0 and 7
    // give every outlet a line of its own.
    if (layout >= 1 && layout <= DesignLayoutMax - 1) return std::min(layout, outlets);
    return outlets;
}

int32_t TCreaAuto::OutletsOfLine(int32_t outlets, int32_t lines, int32_t line) {
    return lines > 0 ? (outlets + lines - line - 1) / lines : 0;
}

// ---------------------------------------------------------------- one apartment block

bool TCreaAuto::PlaceApartments(int32_t s, int32_t f, int32_t a) {
    const TScala& staircase = Settings->Building->Staircases[s];
    const TAppartamento& record = staircase.Floors[f].Apartments[a];
    auto& block = ApartmentBlock[s][f][a];
    // Runs on the block left by an earlier call, before either branch below replaces it.
    ForgetBlockLinks(block.get());
    // An earlier apartment of the staircase with the same record is copied rather than drawn
    // again.
    if (CopyEqualApartment(s, f, a)) return true;

    // Grid 0 takes the terrestrial part and grid 1 the satellite one; both are reused and emptied
    // on each call.
    TGridData* ter = WorkGrids[0].get();
    TGridData* sat = WorkGrids[1].get();
    ter->Clear();
    sat->Clear();
    // Both parts are drawn with their entry at column 0 and this row; lines may reach above it, so
    // the entry's row in the block is worked out below from the used area.
    constexpr int32_t EntryRow = 25;
    // The satellite grid receives both the tap distribution and the multiswitch; each of the three
    // calls returns true when its part is not wanted, and the first failure skips the rest.
    if (!PlaceApartmentTaps(ter, 0, 0, EntryRow, record.TerrOutlets, record.TerrLayout, record.OutletSpacing,
                            record.ApartmentDistance) ||
        !PlaceApartmentTaps(sat, 1, 0, EntryRow, record.SatOutlets, record.SatLayout, record.OutletSpacing,
                            record.ApartmentDistance) ||
        !PlaceApartmentSwitch(sat, 0, EntryRow, record.SatOutlets, record.SatLayout, record.OutletSpacing,
                              record.ApartmentDistance))
        return false;

    // The two parts stacked, the terrestrial one on top.
    const TCellRect A = ter->GetUsedArea(), B = sat->GetUsedArea();
    // An empty grid reports a used area whose Right is less than its Left.
    const bool hasA = A.Right >= A.Left, hasB = B.Right >= B.Left;
    // Widths count from column 0, where the entry is, because the blocks are moved from column 0;
    // heights count only the used rows.
    const int32_t widthA = hasA ? A.Right + 1 : 0, heightA = hasA ? A.Bottom - A.Top + 1 : 0;
    const int32_t widthB = hasB ? B.Right + 1 : 0, heightB = hasB ? B.Bottom - B.Top + 1 : 0;
    // The spacing between the two parts applies only when both exist.
    const int32_t gap = hasA && hasB ? Settings->APDistAptTs : 0;
    block = std::make_unique<TGridData>(nullptr, std::max({widthA, widthB, 1}),
                                        std::max(heightA + gap + heightB, 1), GridWork);
    // -1 marks a part with no entry in the block.
    int32_t* rows = ApartmentInputRow[s][f][a];
    rows[0] = rows[1] = -1;
    if (hasA) {
        TGridData::MoveBlock(ter, TCellRect{A.Top, 0, A.Bottom, A.Right}, block.get(), 0, 0, false);
        // For example, a terrestrial part whose top used row is 20 has its entry at block row 5.
        rows[0] = EntryRow - A.Top;
    }
    if (hasB) {
        TGridData::MoveBlock(sat, TCellRect{B.Top, 0, B.Bottom, B.Right}, block.get(), 0, heightA + gap,
                             false);
        // For example, with heightA 11, a gap of 2 and B.Top 22, the satellite entry is at row 11
        // + 2 + 3 = 16.
        rows[1] = heightA + gap + EntryRow - B.Top;
    }
    if (!block->Analyse(false)) {
        // The three indices are joined with no separator.
        Report("Non riesco a posizionare i componenti. Appartamento " + IntToStr(s) + IntToStr(f) +
               IntToStr(a));
        return false;
    }
    return true;
}

bool TCreaAuto::CopyEqualApartment(int32_t s, int32_t f, int32_t a) {
    const TScala& staircase = Settings->Building->Staircases[s];
    const TAppartamento& record = staircase.Floors[f].Apartments[a];
    // These six fields decide equality; apartments that agree on them are given the same block.
    auto equal = [&record](const TAppartamento& other) {
        return other.TerrOutlets == record.TerrOutlets && other.SatOutlets == record.SatOutlets &&
               other.TerrLayout == record.TerrLayout && other.SatLayout == record.SatLayout &&
               other.OutletSpacing == record.OutletSpacing &&
               other.ApartmentDistance == record.ApartmentDistance;
    };
    // The earlier apartments of the staircase: the floors below, then this floor's.
    for (int32_t g = 0; g <= f; ++g) {
        // On lower floors every recorded apartment counts, clamped to the table's range; on this
        // floor only those before a.
        const int32_t count =
            g < f ? std::clamp(staircase.Floors[g].ApartmentCount, 0, DesignApartmentsMax) : a;
        for (int32_t b = 0; b < count; ++b) {
            TGridData* match = ApartmentBlock[s][g][b].get();
            // Only an apartment already drawn and equal to this one is used, and the first one
            // found wins.
            if (!match || !equal(staircase.Floors[g].Apartments[b])) continue;
            auto& buffer = ApartmentCopy[s][g][b];
            // The copy buffer belongs to the source apartment and is filled once, then reused by
            // every later match.
            if (!buffer) buffer = std::make_unique<TBufferCopia>();
            if (buffer->Empty()) buffer->Copy(match, match->GetFullArea());
            auto& block = ApartmentBlock[s][f][a];
            // The new block has the matched block's size and takes its entry rows, so the riser
            // connects at the same places.
            block = std::make_unique<TGridData>(nullptr, match->Columns, match->Rows, GridWork);
            buffer->PasteWhatFits(block.get(), 0, 0);
            ApartmentInputRow[s][f][a][0] = ApartmentInputRow[s][g][b][0];
            ApartmentInputRow[s][f][a][1] = ApartmentInputRow[s][g][b][1];
            block->Analyse(false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- cells and templates

bool TCreaAuto::PlaceNew(TGridData* grid, std::unique_ptr<TCella> cell) {
    // Place gives back null once the cell is placed, so null here means success; a null cell
    // counts as a failure.
    if (!cell) return false;
    return Place(grid, std::move(cell)) == nullptr;
}

bool TCreaAuto::PlaceClone(TGridData* grid, TCella* prototype, int32_t column, int32_t row,
                           int32_t orientation) {
    if (!prototype) return false;
    std::unique_ptr<TCella> cell(prototype->Clone());
    if (!cell) return false;
    cell->Column = column;
    cell->Row = row;
    cell->Orientation = orientation;
    return PlaceNew(grid, std::move(cell));
}

bool TCreaAuto::PlaceTermination(TGridData* grid, int32_t column, int32_t row, int32_t orientation) {
    return PlaceNew(grid, std::make_unique<TChiusura>(nullptr, orientation, 0, column, row, 1));
}

// ---------------------------------------------------------------- one line leaving an output

bool TCreaAuto::PlaceApartmentLine(TGridData* grid, int role, bool dc, int32_t column, int32_t y, bool above,
                                   int32_t outlets, int32_t& up, int32_t& down) {
    // up and down hold the topmost and bottommost rows reached by lines so far; a line of n
    // outlets needs 3 * n rows.
    const int32_t step = above ? -1 : 1;
    const int32_t length = 3 * outlets;
    // A line goes straight when it has fewer than three outlets, or when it ends no more than two
    // rows past the edge already reached on its side. Example above: with up = y and 4 outlets (12
    // rows), y - 2 <= y - 12 fails, so the line bends at row y - 2 and up becomes y - 2; the next
    // such line bends at y - 4.
    const bool straight = outlets < 3 || (above ? up - 2 <= y - length : length + y <= down + 2);
    if (straight) {
        // The line goes straight up or down from the output.
        PlaceCableSegmentV(column, y + step);
        if (above) {
            // The edge moves one row beyond the end of the straight line.
            up = std::min(up, y - length - 1);
            return PlaceOutletColumnUp(column, y - 2, outlets, grid, role, dc);
        }
        down = std::max(down, length + y + 1);
        return PlaceOutletColumnDown(column, y + 2, outlets, grid, role, dc);
    }
    // A long line turns right beyond the lines drawn so far.
    int32_t& edge = above ? up : down;
    // The bend row is two rows past the current edge and becomes the new edge.
    edge += 2 * step;
    for (int32_t r = y + step; r != edge; r += step) PlaceCableSegmentV(column, r);
    PlaceCableSegmentEx(column, edge, above ? BendRightBottom : BendRightTop);
    return PlaceOutletRowRight(column + 1, edge, outlets, grid, role, dc);
}

// ---------------------------------------------------------------- the distribution of one kind

bool TCreaAuto::PlaceApartmentTaps(TGridData* grid, int kind, int32_t x, int32_t y, int32_t outlets,
                                   int32_t layout, int32_t spacing, int32_t distance) {
    // A kind without a tap network draws nothing and succeeds.
    if (kind < 0 || kind >= SignalKinds || !TapNetwork[kind]) return true;
    // The satellite part takes the second network colour only when a terrestrial tap network also
    // exists.
    const int32_t colour = kind == 1 && TapNetwork[0] ? NetworkColour[1] : NetworkColour[0];
    // When TapSAvail[1] offers any size, a single outlet is not given a direct outlet.
    const bool otherTapKind = AnyOffered(TapSAvail[1]);
    return ChooseApartmentTaps(grid, kind, x, y, outlets, layout, spacing, distance, colour, otherTapKind,
                               SplitterAvail[1], TapAvail[1], false);
}

bool TCreaAuto::ChooseApartmentTaps(TGridData* grid, int kind, int32_t x, int32_t y, int32_t outlets,
                                    int32_t layout, int32_t spacing, int32_t distance, int32_t colour,
                                    bool otherTapKind, std::span<const uint8_t> splitters,
                                    std::span<const uint8_t> taps, bool dc) {
    // A part without outlets draws nothing: no anchor hangs on the riser for it.
    if (outlets <= 0 || !grid) return true;
    // The three outlet choices for this role may be null; each use below checks the one it needs.
    const int role = kind == 0 ? RoleTer : (dc ? RoleSatDc : RoleSat);
    TCella* direct = OutletChoice[OutletDirect][role];
    TCella* through = OutletChoice[OutletThrough][role];
    TCella* terminal = OutletChoice[OutletTerminal][role];
    TNCavo* staircaseCable = Cables[kind == 0 ? CableStaircaseTer : CableStaircaseSat].get();
    TNCavo* apartmentCable = Cables[kind == 0 ? CableApartmentTer : CableApartmentSat].get();

    const int32_t lines = ApartmentLineCount(outlets, layout);
    auto outletsOf = [&](int32_t line) { return OutletsOfLine(outlets, lines, line); };

    // The cable template points at this grid before any cable is placed; the entry is an anchor at
    // (x, y) followed by the staircase cable, its length the apartment distance.
    CableTemplate->Owner = grid;
    SetCableTemplateEx(staircaseCable, static_cast<float>(distance), colour);
    PlaceNew(grid, std::make_unique<TAncoraI>(nullptr, FacingRight, 0, x, y));
    PlaceCableSegment(x + 1, y);

    // One line: a direct outlet, or a line of outlets.
    if (lines == 1) {
        if (!otherTapKind && outletsOf(0) == 1 && direct)
            return PlaceClone(grid, direct, x + 2, y, FacingRight);
        SetCableTemplateEx(apartmentCable, static_cast<float>(spacing), colour);
        return PlaceOutletRowRight(x + 2, y, outletsOf(0), grid, role, dc);
    }

    const bool outletsForLines = through || (terminal && outletsOf(0) == 1);
    // A star of one splitter: its smallest size that takes every line.
    int32_t star = 0;
    // The smallest offered splitter from the line count up to StarSizeMax: with 3 lines and sizes
    // 4 and 6 offered, the star has 4 outputs.
    if (lines < DesignLayoutMax && outletsForLines)
        for (int32_t k = lines; k <= StarSizeMax && !star; ++k)
            if (Offers(splitters, k)) star = k;
    if (star) {
        SetCableTemplateEx(apartmentCable, static_cast<float>(spacing), colour);
        const int32_t X = x + 2;
        PlaceNew(grid, std::make_unique<TDivisore>(nullptr, FacingRight, 0, X, y, 1, star));
        bool placed = true;
        int32_t up = y, down = y;
        // Outputs are taken in pairs, one column per pair, even ones above and odd ones below,
        // from the rightmost down, so each bending line passes outside those already drawn. A star
        // of 4 uses columns X + 1 and X; a star of 5 uses them too, its output 4 going right from
        // X + 2.
        for (int32_t o = 2 * (star / 2) - 1; o >= 0; --o) {
            const int32_t column = X + o / 2;
            const bool above = o % 2 == 0;
            // Outputs beyond the line count are terminated on their feed square.
            if (o >= lines) {
                PlaceTermination(grid, column, above ? y - 1 : y + 1, above ? FromBelow : FacingDown);
                continue;
            }
            // After a failed line the others are still cabled, without outlets.
            if (placed) placed = PlaceApartmentLine(grid, role, dc, column, y, above, outletsOf(o), up, down);
        }
        if (star % 2 != 0) {
            // The last output of an odd star leaves to the right.
            const int32_t o = star - 1;
            const int32_t column = X + o / 2;
            if (o < lines) {
                PlaceCableSegment(column, y);
                if (placed) placed = PlaceOutletRowRight(column + 1, y, outletsOf(o), grid, role, dc);
            } else {
                PlaceTermination(grid, column, y, FacingRight);
            }
        }
        return placed;
    }

    // Four lines of a two-level tree of two-output splitters.
    if (lines == 4 && outletsForLines && Offers(splitters, 2)) {
        // The joins between the splitters use the staircase cable at the component cable length;
        // the outlet lines switch to the apartment cable below.
        SetCableTemplateEx(staircaseCable, Settings->APLungCavoComp, colour);
        // The first splitter at (x + 2, y) feeds splitters at rows y - 2 and y + 2 through bends;
        // their outputs leave on rows y - 3, y - 1, y + 1 and y + 3.
        PlaceNew(grid, std::make_unique<TDivisore>(nullptr, FacingRight, 0, x + 2, y, 1, 2));
        PlaceCableSegmentV(x + 2, y - 1);
        PlaceCableSegmentEx(x + 2, y - 2, BendRightBottom);
        PlaceCableSegmentV(x + 2, y + 1);
        PlaceCableSegmentEx(x + 2, y + 2, BendRightTop);
        PlaceNew(grid, std::make_unique<TDivisore>(nullptr, FacingRight, 0, x + 3, y - 2, 1, 2));
        PlaceNew(grid, std::make_unique<TDivisore>(nullptr, FacingRight, 0, x + 3, y + 2, 1, 2));
        SetCableTemplateEx(apartmentCable, static_cast<float>(spacing), colour);
        const int32_t rows[4] = {y - 3, y - 1, y + 1, y + 3};
        bool placed = true;
        for (int32_t line = 0; line < 4; ++line) {
            PlaceCableSegmentEx(x + 3, rows[line], line % 2 == 0 ? BendRightBottom : BendRightTop);
            PlaceCableSegment(x + 4, rows[line]);
            if (placed) placed = PlaceOutletRowRight(x + 5, rows[line], outletsOf(line), grid, role, dc);
        }
        return placed;
    }

    // A trunk of taps.
    if (!AnyOffered(taps)) {
        Report(NoApartmentTap);
        return false;
    }
    std::array<int32_t, TrunkTapsMax> sizes{};
    // Unused sizes stay at zero, which ends the loop below.
    SplitIntoAvailableSizes(lines, sizes, taps, TrunkTapsMax, TrunkTapOutputsMax);
    SetCableTemplateEx(staircaseCable, Settings->APLungCavoComp, colour);
    struct TTrunkTap {
        int32_t column, outputs, first;  // first: the number of its output 0 among all outputs
    };
    std::vector<TTrunkTap> trunk;
    int32_t X = x, numbered = 0;
    for (int32_t n : sizes) {
        if (n <= 0) break;
        // Every tap after the first is joined by two cable squares; the first follows the entry's
        // cable at x + 1.
        if (!trunk.empty()) {
            PlaceCableSegment(X, y);
            PlaceCableSegment(X + 1, y);
        }
        PlaceNew(grid, std::make_unique<TDerivatore>(nullptr, FacingRight, 0, X + 2, y, 1, n));
        trunk.push_back({X + 2, n, numbered});
        numbered += n;
        // Each tap takes (n + 1) / 2 columns for its output pairs plus two for the join: a
        // 4-output tap at X + 2 puts the next one at X + 6.
        X += (n + 1) / 2 + 2;
    }
    // The trunk ends in a termination after the last tap.
    PlaceTermination(grid, X, y, FacingRight);
    SetCableTemplateEx(apartmentCable, static_cast<float>(spacing), colour);
    // With one outlet per line and a direct outlet available, each output gets a direct outlet
    // beyond its feed square and no line.
    const bool singleOutlets = outletsOf(0) == 1 && direct;
    bool placed = true;
    int32_t up = y, down = y;
    // The last tap and its highest output come first, as in the star, so lines that bend stack
    // outside the earlier ones.
    for (auto tap = trunk.rbegin(); tap != trunk.rend(); ++tap)
        for (int32_t o = tap->outputs - 1; o >= 0; --o) {
            const int32_t line = tap->first + o;
            const int32_t column = tap->column + o / 2;
            const bool above = o % 2 == 0;
            const int32_t feed = above ? y - 1 : y + 1;
            if (line >= lines) {
                PlaceTermination(grid, column, feed, above ? FromBelow : FacingDown);
            } else if (singleOutlets) {
                PlaceCableSegmentV(column, feed);
                PlaceClone(grid, direct, column, above ? y - 2 : y + 2, above ? FromBelow : FacingDown);
            } else if (placed) {
                // After a failed line, the remaining outputs are left without lines.
                placed = PlaceApartmentLine(grid, role, dc, column, y, above, outletsOf(line), up, down);
            }
        }
    return placed;
}

// ---------------------------------------------------------------- the apartment's multiswitch

bool TCreaAuto::PlaceApartmentSwitch(TGridData* grid, int32_t x, int32_t y, int32_t outlets, int32_t layout,
                                     int32_t spacing, int32_t distance) {
    // Nothing is drawn without a satellite multiswitch.
    if (!MultiswitchSat || !grid) return true;
    TCella* direct = OutletChoice[OutletDirect][RoleSatDc];
    auto reportNoOutlet = [&] {
        Report(OutletNotFoundMessage(MessageDirect, OutletConnectorIndex(OutletShape[1], OutletShape[3]),
                                     true, TerOnMultiswitch != 0, true));
        return false;
    };
    TNCavo* staircaseCable = Cables[CableStaircaseSat].get();
    CableTemplate->Owner = grid;

    if (!MultiswitchStaircase && !MultiswitchRadial) {
        // The multiswitch stands in the apartment.
        if (!direct) return reportNoOutlet();
        // The switch takes one input per line of LineCount[1].
        const int32_t lines = LineCount[1];
        int32_t inputs = lines, code = 0, size = 0;
        // Looks for a switch with exactly in inputs, trying the RadialSwitchUnpoweredAvail table
        // before SwitchUnpoweredAvail, each from the smallest output count that takes every outlet
        // (at least one); it records the first code and size found.
        auto find = [&](int32_t in) {
            for (auto [c, table] : {std::pair{CodeSwitchN, &RadialSwitchUnpoweredAvail},
                                    std::pair{CodeSwitch, &SwitchUnpoweredAvail}}) {
                if (in < 0 || in >= AvailInputs) return false;
                for (int32_t o = std::max(outlets, 1); o < AvailSwitchOutputs; ++o)
                    if ((*table)[in][o]) {
                        code = c;
                        size = o;
                        return true;
                    }
            }
            return false;
        };
        // An even input count with no switch may use one with an extra input: 2 lines and only
        // 3-input switches give 3 inputs, the extra one spare.
        if (!find(inputs) && inputs % 2 == 0 && find(inputs + 1)) ++inputs;
        if (!code) {
            Report(NoApartmentSwitch);
            return false;
        }
        // Each line gets an anchor on its own row from y down, with the staircase cable of its
        // kind and colour; lines beyond the line tables count as satellite with colour 0.
        for (int32_t i = 0; i < lines; ++i) {
            const bool terrestrial = i < LineTableSize && LineIsTerrestrial[i];
            SetCableTemplateEx(Cables[terrestrial ? CableStaircaseTer : CableStaircaseSat].get(),
                               static_cast<float>(distance), i < LineTableSize ? LineColour[i] : 0);
            PlaceNew(grid, std::make_unique<TAncoraI>(nullptr, FacingRight, 0, x, y + i));
            PlaceCableSegment(x + 1, y + i);
        }
        const bool spare = inputs > lines;
        if (spare) PlaceTermination(grid, x + 1, y - 1, 1);
        SetCableTemplate(Cables[CableApartmentSat].get(), static_cast<float>(spacing));
        const int32_t column = x + 2;
        // The switch's row is its bottom input, so its inputs span rows row - inputs + 1 to row:
        // with 2 lines and a spare input, row is y + 1 and the spare lies at y - 1, where the
        // termination above sits.
        const int32_t row = y + inputs - 1 - (spare ? 1 : 0);
        std::unique_ptr<TCella> made;
        if (code == CodeSwitchN)
            made =
                std::make_unique<TSwitchN>(nullptr, FacingRight, 0, column, row, CodeSwitchN, inputs, size);
        else
            made = std::make_unique<TSwitch>(nullptr, FacingRight, 0, column, row, CodeSwitch, inputs, size);
        if (code == CodeSwitchN) made->Variant = 1;
        PlaceNew(grid, std::move(made));
        // Only a CodeSwitch gets its through outputs terminated, one per input row, just right of
        // its (size + 1) / 2 columns.
        if (code == CodeSwitch)
            for (int32_t j = 0; j < inputs; ++j)
                PlaceTermination(grid, column + (size + 1) / 2, row - j, FacingRight);
        // Outputs go in pairs per column: even ones above the top input, odd ones below the
        // switch; those past the outlet count are terminated.
        for (int32_t o = 0; o < size; ++o) {
            const bool above = o % 2 == 0;
            const int32_t c = column + o / 2;
            const int32_t r = above ? row - inputs : row + 1;
            if (o < outlets) {
                PlaceCableSegmentV(c, r);
                PlaceClone(grid, direct, c, above ? r - 1 : r + 1, above ? FromBelow : FacingDown);
            } else {
                PlaceTermination(grid, c, r, above ? FromBelow : FacingDown);
            }
        }
        return true;
    }

    // The distribution then uses the DC availability tables, the RoleSatDc outlets and colour 0.
    if (MultiswitchStaircase || layout != DesignLayoutMax) {
        // The outlets of a multiswitch line pass the receivers' supply up to it.
        return ChooseApartmentTaps(grid, 1, x, y, outlets, layout, spacing, distance, 0, false,
                                   SplitterDcAvail[1], TapDcAvail[1], true);
    }

    // Radial with single outlets: every outlet has its own cable from the switch.
    if (!direct) return reportNoOutlet();
    // Outlet i sits on row y + i: anchor at x, cable at x + 1 with the apartment distance, and a
    // direct outlet at x + 2.
    SetCableTemplate(staircaseCable, static_cast<float>(distance));
    for (int32_t i = 0; i < outlets; ++i) {
        PlaceNew(grid, std::make_unique<TAncoraI>(nullptr, FacingRight, 0, x, y + i));
        PlaceCableSegment(x + 1, y + i);
        PlaceClone(grid, direct, x + 2, y + i, FacingRight);
    }
    return true;
}
