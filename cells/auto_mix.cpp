// Auto-mix modules: the port frame, the box and its placement by the
// arrangements, the chain search of the final amplifiers, port names, the
// module list on file and in copies.
#include "cells/auto_mix.h"

#include <algorithm>
#include <array>
#include <span>

#include "cells/cables.h"
#include "cells/drawing.h"
#include "cells/mouse_info.h"
#include "cells/record.h"
#include "cells/terminations.h"
#include "core/channel_plans.h"
#include "core/file.h"
#include "core/globals.h"
#include "cells/cell_grid.h"

namespace {

// Record versions at which the stored layout changes: from the first, slot names and plans are
// read from the stream; from the second, slot edges are read from the stream instead of being
// taken from the cell's table; from the third, those edges no longer go through
// ConvertOldSentinel; from the fourth, the whole module list is read by Modules->Read.
constexpr int32_t VersionWithPortCounts = V20000;
constexpr int32_t VersionWithRegulationGroups = V40000;
constexpr int32_t VersionWithNewSentinels = V50000;
constexpr int32_t VersionWithModuleList = V60000;

}  // namespace

// Maps a type code to its module kind flag; any other code gives 0, for which ModuleRegulationRows
// returns no rows, so no regulation is copied for such a module.
uint32_t ModuleKindOf(int32_t code) {
    switch (code) {
    case CodeFiltroAT: return ModuleChannelFilter;
    case CodeModulatore: return ModuleModulator;
    case CodeConvertitore: return ModuleConverter;
    case CodeFiltroCAG: return ModuleAutomaticGain;
    default: return 0;
    }
}

// The list starts with one empty module, so Modules->head is set from construction on.
// SetPortCounts must run before Alloc3, because it sets the TableRows and TableColumns that Alloc3
// sizes the table by.
TCellaAutoMix::TCellaAutoMix(TCellGrid* owner, int32_t orientation, int32_t mirrored, int32_t column,
                             int32_t row, int32_t inputArrangement, int32_t outputArrangement)
    : TCella(owner, orientation, mirrored, column, row, inputArrangement, outputArrangement, 0),
      Modules(std::make_unique<TModuliFiltro>()) {
    Modules->Append(std::make_unique<TModuloFiltro>());
    SetPortCounts();
    Attenuation->Alloc3(TableRows, TableColumns, BandSlots);
}

TCellaAutoMix::~TCellaAutoMix() = default;

// The port counts are fixed, apart from the tap outputs, where a negative TapOutputs counts as 0.
// The table rows follow the arrangements: one row for no input or the common line, otherwise the
// arrangement value clamped to 1..2 (a value above 2 gives 2 rows), and the bypass output
// arrangement overrides this with 3 rows.
void TCellaAutoMix::SetPortCounts() {
    NumInputs = AutoMixInputs;
    NumThroughOutputs = AutoMixThroughOutputs;
    NumTapOutputs = std::max<int32_t>(0, TapOutputs);
    NumOutputs = NumTapOutputs + AutoMixThroughOutputs;
    TableRows =
        (Inputs == AutoMixNoInput || Inputs == AutoMixCommonLine) ? 1 : std::clamp<int32_t>(Inputs, 1, 2);
    if (ThroughOutputs == AutoMixOutputBypass) TableRows = 3;
    TableColumns = 7;
    MatrixColumns = 0;
}

// FindChainNeighbour relies on this answer to stop at another module when walking up.
bool TCellaAutoMix::IsAutoMixModule() const { return true; }

// Only the role is filled in, and only while IsAutoMixModule holds.
TCellDescription TCellaAutoMix::Describe() const {
    TCellDescription d;
    if (IsAutoMixModule()) d.Roles = RoleJoinsByJumpers;
    return d;
}

// Nothing is spread on from a module: the stamp stops here.
void TCellaAutoMix::SpreadStamp(uint32_t) {}

// Turning is refused: the call returns false and changes nothing.
bool TCellaAutoMix::Rotate(int32_t) { return false; }

// Only the pointer is stored; the cell does not take ownership of the band system.
void TCellaAutoMix::SetBandSystem(TSistemaBande* system) { BandSystem = system; }

TCellLayout TCellaAutoMix::Layout() const {
    // The box only: which of its sides take lines depends on the line that
    // reaches it (PlaceBox).
    TCellLayout box;
    box.Width = AutoMixWidth;
    box.Height = AutoMixHeight;
    return box;
}

// The base copy runs first; the module lists are paired through TModuliFiltro::Assign only when
// the target is also an auto-mix cell and is not this cell itself.
void TCellaAutoMix::Assign(TCella* target) {
    TCella::Assign(target);
    auto* module = dynamic_cast<TCellaAutoMix*>(target);
    if (module && module != this) TModuliFiltro::Assign(*Modules, *module->Modules);
}

namespace {

// The stage rows of a module that hold its regulation, by its kind: the
// gain's, and a channel filter's tilt (the rest are the module's figures).
std::span<const int32_t> ModuleRegulationRows(uint32_t flags) {
    // The kind flags are tested in this order and the first match wins, so a flag word with
    // several kinds gets the channel filter's rows. A word with no known kind gives an empty span.
    static constexpr int32_t Filter[] = {0, 5};
    static constexpr int32_t AutomaticGain[] = {2};
    static constexpr int32_t Gain[] = {0};
    if (flags & ModuleChannelFilter) return Filter;
    if (flags & ModuleAutomaticGain) return AutomaticGain;
    if (flags & (ModuleModulator | ModuleConverter)) return Gain;
    return {};
}

// A slot is copied only if the typed module gives it something: a name, or an edge other than
// LevelNone. A wholly empty slot leaves the own slot as it was. The slot's name, plan, edges and
// label are copied together.
void TakeModuleFigures(TModuloFiltro& own, const TModuloFiltro& typed) {
    for (int s = 0; s < ModuleSlots; ++s) {
        if (typed.slotName[s].empty() && typed.slotLow[s] == LevelNone && typed.slotHigh[s] == LevelNone)
            continue;
        own.slotPlan[s] = typed.slotPlan[s];
        own.slotName[s] = typed.slotName[s];
        own.slotLow[s] = typed.slotLow[s];
        own.slotHigh[s] = typed.slotHigh[s];
        own.slotLabel[s] = typed.slotLabel[s];
    }
    // Regulation rows are copied only when both modules have a stage table.
    if (!own.stage || !typed.stage) return;
    for (int32_t row : ModuleRegulationRows(typed.flags)) {
        bool given = false;
        // A row counts as given if any band slot in it is not LevelNone. It is then copied whole,
        // LevelNone bands included; a row with no given band leaves the own row untouched.
        for (int b = 0; b < BandSlots; ++b) given = given || typed.stage->Get2(row, b) != LevelNone;
        if (!given) continue;
        for (int b = 0; b < BandSlots; ++b) own.stage->Set2(row, b, typed.stage->Get2(row, b));
    }
}

}  // namespace

// Walks both module lists in step and stops at the end of the shorter one. For example, with 2 own
// modules and 3 typed ones, only the first two pairs are matched, and the third typed module is
// ignored.
void TCellaAutoMix::TakeOwnFigures(const TCella& typed) {
    TCella::TakeOwnFigures(typed);
    const auto* given = dynamic_cast<const TCellaAutoMix*>(&typed);
    if (!given || given == this || !Modules || !given->Modules) return;
    TModuloFiltro* own = Modules->head;
    for (const TModuloFiltro* m = given->Modules->head; m && own; m = m->next, own = own->next)
        TakeModuleFigures(*own, *m);
}

// ---- Records ----

void TCellaAutoMix::RefuseDamagedArrangements() const {
    // Checks the arrangements the cell already holds before any of the record is read, so
    // out-of-range values stop the load with EReadError.
    if (Inputs < 0 || Inputs > AutoMixMaxInputArrangement || ThroughOutputs < 0 ||
        ThroughOutputs > AutoMixMaxOutputArrangement)
        throw EReadError("Disposizione degli ingressi o delle uscite del modulo non valida");
}

// Records from the module-list version on carry the whole list. If the list read is empty, a
// default module is appended so that head stays set. Older records go through LoadOldModule.
void TCellaAutoMix::Load(TStream& stream, int32_t version) {
    RefuseDamagedArrangements();
    TCella::Load(stream, version);
    if (version >= VersionWithModuleList) {
        Modules->Read(stream, version);
        if (!Modules->head) Modules->Append(std::make_unique<TModuloFiltro>());
        return;
    }
    LoadOldModule(stream, version);
}

// Older records keep the module's slots after the cell record, and before
// 40000 their edges in the cell's own table.
void TCellaAutoMix::LoadOldModule(TStream& stream, int32_t version) {
    // Any modules already held are dropped, and the old record fills a single fresh module.
    Modules->Clear();
    Modules->Append(std::make_unique<TModuloFiltro>());
    TModuloFiltro& m = *Modules->head;
    // Reads a value from row 0 of the table and clears it to LevelNone, so an old edge moved into
    // the module does not also stay behind as a table value.
    auto take = [this](int32_t column, int32_t band) {
        const float v = Attenuation->Get3(0, column, band);
        Attenuation->Set3(0, column, band, LevelNone);
        return v;
    };
    // From this version on, each slot's name and plan are stored in the stream, with the name read
    // through chunked::ReadString at ModuleSlotNameChars + 1.
    if (version >= VersionWithPortCounts) {
        for (int32_t i = 0; i < ModuleSlots; ++i) {
            m.slotName[i] = chunked::ReadString(stream, ModuleSlotNameChars + 1);
            m.slotPlan[i] = ReadPlanReference(stream);
        }
    } else {
        // Before this version the arrangements were not stored. A modulator gets no input and
        // every other kind gets the common line, and SetPortCounts then recomputes the table rows
        // from these arrangements.
        Inputs = TypeCode == CodeModulatore ? AutoMixNoInput : AutoMixCommonLine;
        ThroughOutputs = AutoMixOutputOuter;
        SetPortCounts();
        // The names by the edges kept in the table, in the Italian plan.
        const int32_t places[ModuleSlots][2] = {{0, 0}, {0, 6}, {1, 6}};
        for (int32_t i = 0; i < ModuleSlots; ++i) {
            const float low = Attenuation->Get3(0, places[i][0], places[i][1]);
            const float high = Attenuation->Get3(0, places[i][0], places[i][1] + 1);
            m.slotName[i].clear();
            m.slotPlan[i] = nullptr;
            // A slot gets a name only when a row of the Italian plan matches both of its edges
            // exactly, as floats compared with ==. With no match, the name stays empty and the
            // plan null.
            const TCanalizzazione* plan = CanalizzazioneItalia;
            for (int r = 0; plan && r < plan->Count(); ++r)
                if (plan->Row(r).lowEdge == low && plan->Row(r).highEdge == high) {
                    m.slotName[i] = plan->Row(r).channelName;
                    m.slotPlan[i] = CanalizzazioneItalia;
                    break;
                }
        }
    }
    // Newer records store each slot's low and high edge as floats. Records older than the
    // new-sentinel version have their edges converted by ConvertOldSentinel.
    if (version >= VersionWithRegulationGroups) {
        for (int32_t i = 0; i < ModuleSlots; ++i) {
            m.slotLow[i] = ReadF32(stream);
            m.slotHigh[i] = ReadF32(stream);
            if (version < VersionWithNewSentinels) {
                m.slotLow[i] = ConvertOldSentinel(m.slotLow[i]);
                m.slotHigh[i] = ConvertOldSentinel(m.slotHigh[i]);
            }
        }
    } else {
        // Before regulation groups existed, the edges lived in the cell's own table, at places
        // that depend on the type. A channel filter or converter first copies column 0 band 0 into
        // column 4, and an automatic-gain filter copies column 2 band 0 into column 5. Other codes
        // move nothing.
        switch (TypeCode) {
        case CodeFiltroAT:
        case CodeConvertitore:
            Attenuation->Set3(0, 4, 0, Attenuation->Get3(0, 0, 0));
            m.slotLow[1] = take(0, 6);
            m.slotHigh[1] = take(0, 7);
            if (TypeCode == CodeConvertitore) {
                m.slotLow[2] = take(1, 6);
                m.slotHigh[2] = take(1, 7);
            }
            break;
        case CodeModulatore:
            m.slotLow[0] = take(0, 0);
            m.slotHigh[0] = take(0, 1);
            break;
        case CodeFiltroCAG:
            Attenuation->Set3(0, 5, 0, Attenuation->Get3(0, 2, 0));
            m.slotLow[1] = take(0, 6);
            m.slotHigh[1] = take(0, 7);
            break;
        default: break;
        }
    }
    // The kind flags are set from the type code on every old path, whatever the version.
    m.flags = ModuleKindOf(TypeCode);
}

// Writes the base record and then the module list, the same order Load reads for records from the
// module-list version on.
void TCellaAutoMix::Save(TStream& stream, int32_t version) {
    TCella::Save(stream, version);
    Modules->Write(stream, version);
}

// ---- Placement ----

TSide TCellaAutoMix::LocalSide(int32_t gridSide) const { return Transform().Undo(SideOf(gridSide)); }

// Walks from the given square in the given direction along cable segments. The walk answers true
// when it meets an auto-mix module while going up, or an amplifier of code CodeAmplificatoreAt
// that faces back along the walk or whose square is already visited. An empty square, any other
// cell, or a cable not lying along the walk ends the walk with false.
bool TCellaAutoMix::FindChainNeighbour(int32_t column, int32_t row, TDirection direction) const {
    if (!Owner) return false;
    // A run of cable cannot be longer than the grid has squares.
    for (int32_t steps = 0; steps < Owner->Columns * Owner->Rows; ++steps) {
        TCella* cell = Owner->CellAt(column, row);
        if (!cell) return false;
        // A module met while walking any other way is not a match; it fails the cable test below
        // and the walk ends with false.
        if (cell->IsAutoMixModule() && direction == TDirection::Up) return true;
        if (cell->TypeCode == CodeAmplificatoreAt) {
            const TSquareAnalysis* square = Owner->AnalysisAt(column, row);
            return cell->Orientation == DirectionNumber(Reverse(direction)) || (square && square->Visited);
        }
        // A cable is followed the way its segment runs.
        const int32_t axis = DirectionNumber(direction) % 2;
        auto* cable = dynamic_cast<TNCavo*>(cell);
        if (cable && !cable->Bend && (cable->Orientation % 2) != axis && cell->Overlay)
            cable = dynamic_cast<TNCavo*>(cell->Overlay);
        if (!cable || cable->Kind != KindCableSegment) return false;
        // A bend must be entered across one of its two sides, and the walk turns to leave by the
        // other.
        if (cable->Bend) {
            // The line goes on across the bend's other side.
            const std::array<TSide, 2> sides = BendSides(cable->Orientation);
            const TSide entered = EntrySide(direction);
            if (entered != sides[0] && entered != sides[1]) return false;
            direction = Leaving(entered == sides[0] ? sides[1] : sides[0]);
        } else if ((cable->Orientation % 2) != axis) {
            return false;
        }
        StepTowards(direction, column, row);
    }
    return false;
}

// Looks at the square just below the bottom row (y = AutoMixHeight) under each outer column, and
// answers true if either holds a cell.
bool TCellaAutoMix::CellBelowOuterSquare() const {
    if (!Owner) return false;
    for (int32_t x : {0, AutoMixWidth - 1}) {
        int32_t c = 0, r = 0;
        FrameToGrid(c, r, x, AutoMixHeight);
        if (Owner->Inside(c, r) && Owner->CellAt(c, r)) return true;
    }
    return false;
}

// Marks the box's squares as visited and registers where lines wait and leave: the top row by the
// input arrangement, the middle rows by marking alone, and the bottom row by the output
// arrangement. A row whose first square is already visited is skipped, so when the line reaches
// the box again from another side, a later call fills in only what is left.
void TCellaAutoMix::PlaceBox(const TNextCell& record, TQNextCell& queue, bool finalAmplifier) {
    auto at = [this](int32_t x, int32_t y, int32_t& c, int32_t& r) { FrameToGrid(c, r, x, y); };
    auto square = [this, &at](int32_t x, int32_t y) -> TSquareAnalysis* {
        int32_t c = 0, r = 0;
        at(x, y, c, r);
        return Owner ? Owner->AnalysisAt(c, r) : nullptr;
    };
    auto markRow = [&square](int32_t y) {
        for (int32_t x = 0; x < AutoMixWidth; ++x)
            if (TSquareAnalysis* s = square(x, y)) s->Visited = 1;
    };
    // A line waits on a side of a box square; a line leaves a box square in
    // a direction of the box.
    auto wait = [this, &at](int32_t x, int32_t y, TSide side, int32_t input, uint8_t open) {
        int32_t c = 0, r = 0;
        at(x, y, c, r);
        MarkGridCell(c, r, side, input, open);
    };
    auto leave = [this, &at, &queue](int32_t x, int32_t y, int32_t output, TDirection direction,
                                     uint8_t open) {
        int32_t c = 0, r = 0;
        at(x, y, c, r);
        LinkPortAt(c, r, output, ExitSide(direction), 0, open, queue);
    };
    // Whether the line came across a side of the box (not at its start).
    const bool started = record.Side >= SideStart;
    const TSide side = started ? TSide::Top : LocalSide(record.Side);
    auto cameAcross = [started, side](TSide s) { return !started && side == s; };
    const int32_t inputs = InputArrangement(), outputs = OutputArrangement();

    // The top row, unless it is taken or the common line's row comes later.
    const TSquareAnalysis* anchor = square(0, 0);
    // The top row waits when a common-line box was reached across its bottom; a later call places
    // it.
    if (!(anchor && anchor->Visited) && !(inputs == AutoMixCommonLine && cameAcross(TSide::Bottom))) {
        markRow(0);
        // In the framed variant, a single input waits on top of the middle square. Any other input
        // arrangement waits on the left of the first square, as AutoMixBelowInput for code
        // CodeAmplificatoreAt and as input 0 otherwise. The common output always leaves to the
        // right.
        if (Variant == AutoMixFramedVariant) {
            if (inputs == AutoMixOneInput)
                wait(1, 0, TSide::Top, 0, 0);
            else
                wait(0, 0, TSide::Left, TypeCode == CodeAmplificatoreAt ? AutoMixBelowInput : 0, 1);
            leave(2, 0, AutoMixCommonOutput, TDirection::Right, 1);
        } else if (inputs == AutoMixOneInput) {
            wait(1, 0, TSide::Top, 0, 0);
        } else if (inputs == AutoMixTwoInputs) {
            wait(0, 0, TSide::Top, 0, 0);
            wait(2, 0, TSide::Top, 1, 0);
        } else if (inputs == AutoMixCommonLine && finalAmplifier && !cameAcross(TSide::Top)) {
            // Each corner links on to a chained neighbour, else waits for the line.
            struct TCorner {
                int32_t x;
                TDirection direction;
                TSide waitSide;
            };
            const TCorner corners[2] = {{0, TDirection::Left, TSide::Left},
                                        {2, TDirection::Right, TSide::Right}};
            for (int32_t k = 0; k < 2; ++k) {
                const auto [x, direction, waitSide] = corners[k];
                int32_t c = 0, r = 0;
                at(x, 0, c, r);
                const TDirection d = Transform().Apply(direction);
                StepTowards(d, c, r);
                if (FindChainNeighbour(c, r, d))
                    leave(x, 0, AutoMixCommonOutput, direction, 1);
                else
                    wait(x, 0, waitSide, k, 1);
            }
        } else if (inputs == AutoMixCommonLine && cameAcross(TSide::Top)) {
            // A line brought down from above (the jumpers over a row of
            // modules, or the bus under a turned final) enters at the corner
            // it reaches and goes on up from the other one.
            int32_t localColumn = 0, localRow = 0;
            LocalToGrid(localColumn, localRow, record.Column, record.Row);
            // A square offset of at least AutoMixWidth - 1 picks the right corner; anything else
            // picks the left. For example, an offset of 0 enters at square 0, and the line leaves
            // up from square AutoMixWidth - 1.
            const int32_t entry = localColumn - Column >= AutoMixWidth - 1 ? AutoMixWidth - 1 : 0;
            wait(entry, 0, TSide::Top, 0, 0);
            leave(AutoMixWidth - 1 - entry, 0, AutoMixCommonOutput, TDirection::Up, 1);
        } else if (inputs == AutoMixCommonLine) {
            // The line enters at the corner it came from and goes on from the other.
            const bool fromRight = cameAcross(TSide::Right);
            wait(fromRight ? 2 : 0, 0, fromRight ? TSide::Right : TSide::Left, 0, 0);
            leave(fromRight ? 0 : 2, 0, AutoMixCommonOutput, fromRight ? TDirection::Left : TDirection::Right,
                  1);
        }
    }
    // The middle rows take no lines and are always marked.
    for (int32_t y = 1; y < AutoMixHeight - 1; ++y) markRow(y);

    const int32_t bottom = AutoMixHeight - 1;
    const TSquareAnalysis* bottomAnchor = square(0, bottom);
    if (bottomAnchor && bottomAnchor->Visited) return;
    // Only the first termination found, turned like the box (the box's orientation for a final
    // amplifier, otherwise 0), counts. Its square is marked, it is recorded as the below input's
    // cell at port 0 when InputCell has room, and the own output leaves down from the opposite
    // outer square.
    if (outputs == AutoMixOutputOuter) {
        // A termination standing below an outer square closes input 2.
        const int32_t turned = finalAmplifier ? Orientation : 0;
        for (int32_t x : {0, AutoMixWidth - 1}) {
            int32_t c = 0, r = 0;
            at(x, bottom + 1, c, r);
            TCella* below = Owner ? Owner->CellAt(c, r) : nullptr;
            if (!below || below->TypeCode != CodeTermination || below->Orientation != turned) continue;
            if (TSquareAnalysis* s = Owner->AnalysisAt(c, r)) s->Visited = 1;
            if (InputCell.size() > static_cast<size_t>(AutoMixBelowInput)) {
                InputCell[AutoMixBelowInput] = below;
                InputPort[AutoMixBelowInput] = 0;
            }
            leave(AutoMixWidth - 1 - x, bottom, AutoMixOwnOutput, TDirection::Down, 0);
            markRow(bottom);
            return;
        }
        // No ports are registered on this path.
        if (!cameAcross(TSide::Bottom)) {
            // A framed module hands its line on inside the frame: with nothing
            // below that could still feed it, its own output stays unused and
            // its bottom row is taken as it is. Otherwise the cell below comes
            // later.
            if (Variant == AutoMixFramedVariant && !CellBelowOuterSquare()) markRow(bottom);
            return;
        }
        // When reached across the bottom, the line waits at the corner it reached as the below
        // input, and the own output leaves down from the other corner.
        markRow(bottom);
        int32_t localColumn = 0, localRow = 0;
        LocalToGrid(localColumn, localRow, record.Column, record.Row);
        const int32_t entry = localColumn - Column >= AutoMixWidth - 1 ? AutoMixWidth - 1 : 0;
        wait(entry, bottom, TSide::Bottom, AutoMixBelowInput, 0);
        leave(AutoMixWidth - 1 - entry, bottom, AutoMixOwnOutput, TDirection::Down, 0);
        return;
    }
    markRow(bottom);
    // A bypass waits under the left corner and the output leaves from the right corner; the centre
    // arrangement leaves from the middle square.
    if (outputs == AutoMixOutputBypass) {
        wait(0, bottom, TSide::Bottom, AutoMixBypassInput, 0);
        leave(AutoMixWidth - 1, bottom, AutoMixOwnOutput, TDirection::Down, 0);
    } else {
        leave(1, bottom, AutoMixOwnOutput, TDirection::Down, 0);
    }
}

// A module placed on its own is never treated as a final amplifier, and placement always reports
// success.
bool TCellaAutoMix::PlaceOnGrid(const TNextCell& record, TQNextCell& queue) {
    PlaceBox(record, queue, false);
    return true;
}

// ---- Names ----

void TCellaAutoMix::GetPortName(TInfoMousePos& position) {
    // Everything is cleared first, so a square with no port answers -1 and an empty name.
    position.Input = position.TapOutput = position.ThroughOutput = -1;
    position.PortName = AnsiString();
    const TCellRect box = GetGridRect();
    int32_t column = position.Column, row = position.Row;
    // Any non-zero orientation mirrors the point through the box's centre on both axes. For
    // example, with box.Left 10 and a width of 3, column 10 maps to 2*10+3-1-10 = 12.
    if (Orientation != 0) {
        column = 2 * box.Left + AutoMixWidth - 1 - column;
        row = 2 * box.Top + AutoMixHeight - 1 - row;
    }
    const int32_t k = column - box.Left;
    if (k < 0 || k >= AutoMixWidth) return;
    if (row == box.Top) {
        switch (InputArrangement()) {
        case AutoMixOneInput:
            if (k == 1) {
                position.Input = 0;
                position.PortName = "ingresso";
            }
            break;
        case AutoMixTwoInputs:
            if (k != 1) {
                position.Input = k == 0 ? 0 : 1;
                position.PortName = "ingresso " + IntToStr(position.Input + 1);
            }
            break;
        // At the corners, the common line reports as the through output, named as an input,
        // matching PlaceBox, where the line both waits and leaves at corners.
        case AutoMixCommonLine:
            if (k != 1) {
                position.ThroughOutput = AutoMixCommonOutput;
                position.PortName = "ingresso";
            }
            break;
        default: break;
        }
    } else if (row == box.Top + AutoMixHeight - 1) {
        switch (OutputArrangement()) {
        case AutoMixOutputCentre:
            if (k == 1) {
                position.ThroughOutput = AutoMixOwnOutput;
                position.PortName = "uscita";
            }
            break;
        // Every square of the bottom row names the own output, whichever corner the line took.
        case AutoMixOutputOuter:
            position.ThroughOutput = AutoMixOwnOutput;
            position.PortName = "uscita";
            break;
        case AutoMixOutputBypass:
            if (k == 0) {
                position.Input = AutoMixBypassInput;
                position.PortName = "bypass";
            } else if (k == 2) {
                position.ThroughOutput = AutoMixOwnOutput;
                position.PortName = "uscita";
            }
            break;
        default: break;
        }
    }
}

// ---- Symbol: a box inset in the frame, a stub at every port ----

void TCellaAutoMix::DrawSymbol(TCanvas* canvas, int32_t column, int32_t row, int32_t x, int32_t y,
                               int32_t zoom) {
    // BeginSymbol sets SymbolState, whose W and H size everything drawn below.
    BeginSymbol(canvas, column, row, x, y, zoom);
    const int32_t w = SymbolState.W, h = SymbolState.H;
    constexpr int32_t Inset = 5;
    SymRectangle(Inset, Inset, w - Inset, h - Inset);
    if (Variant == AutoMixFramedVariant) SymRectangle(Inset + 2, Inset + 2, w - Inset - 2, h - Inset - 2);
    auto stub = [this](int32_t sx, int32_t y0, int32_t y1) {
        SymMoveTo(sx, y0);
        SymLineTo(sx, y1);
    };
    const int32_t left = 10, centre = w / 2, right = w - 10;
    switch (InputArrangement()) {
    case AutoMixOneInput: stub(centre, 0, Inset); break;
    case AutoMixTwoInputs:
        stub(left, 0, Inset);
        stub(right, 0, Inset);
        break;
    // The common line is drawn across the full width at height 10, and both corner stubs run from
    // the top edge down to it rather than to the inset.
    case AutoMixCommonLine:
        // The line runs across the box and leaves it at both top corners,
        // where the jumper or the cable from above meets it.
        SymMoveTo(0, 10);
        SymLineTo(w, 10);
        stub(left, 0, 10);
        stub(right, 0, 10);
        break;
    default: break;
    }
    switch (OutputArrangement()) {
    case AutoMixOutputCentre: stub(centre, h - Inset, h); break;
    // The outer and bypass arrangements draw alike, with a stub under each outer corner.
    case AutoMixOutputOuter:
    case AutoMixOutputBypass:
        stub(left, h - Inset, h);
        stub(right, h - Inset, h);
        break;
    default: break;
    }
}
