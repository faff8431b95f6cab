// Cable segments: data, record, placement on the grid, the walks along a run,
// the calculation passes and the designer's passes.
#include "cells/cables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/cell_grid.h"
#include "cells/cell_project.h"
#include "cells/checks.h"
#include "cells/pass_links.h"
#include "cells/prototypes.h"
#include "cells/separation_log.h"
#include "core/band_systems.h"
#include "core/channel_list.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/reporter.h"

namespace {

// A segment's attenuation table has one row. Column 0 holds the loss per 100 m for each band slot.
// Column 1 holds the length in metres, which is read and written at band 0 only.
constexpr int32_t CableTableRows = 1;
constexpr int32_t CableTableColumns = 4;
constexpr int32_t ColumnLoss = 0;
constexpr int32_t ColumnLength = 1;

// The run head is found by the run-end search at the drawing step; from
// the calculation step on, the analysis has pointed every other segment's
// input at it.
constexpr int32_t StepDrawing = 1;

// Visits after which a walk, or the run-end search, gives a branch up: a run
// that closes on itself ends.
constexpr int32_t WalkVisitLimit = 4;
// The walk marks are cleared once per walk or search, not once per start direction. Visits made
// from both directions therefore add up on the same segment.
constexpr int32_t SearchVisitLimit = 3;

// Tests the Kind rather than the type code, so a segment that MakeJumper has turned into a bridge
// still counts. A null cell gives false.
bool IsSegment(const TCella* cell) { return cell && cell->Kind == KindCableSegment; }
// PlaceOnGrid uses this to tell whether the line came from another cable or bridge. A line
// arriving from any other cell makes the segment a run head.
bool IsCableCode(int32_t code) { return code == CodeCable || code == CodeBridge; }

// Without a grid, the cell counts as being at the drawing step.
int32_t StepOf(const TCellGrid* grid) {
    if (!grid) return StepDrawing;
    return grid->DetailLevel();
}

// The next square in a direction; false when the step would leave the grid.
bool NextSquare(const TCellGrid& grid, int32_t& column, int32_t& row, TDirection direction) {
    // The step is taken on copies, so column and row are left as they were when the next square
    // would be outside the grid.
    int32_t c = column, r = row;
    StepTowards(direction, c, r);
    if (!grid.Inside(c, r)) return false;
    column = c;
    row = r;
    return true;
}

// Where a walk arriving at a bend in a direction goes on: out across the
// other side the bend joins; false for an arrival across a side it does not join.
bool TurnAtBend(int32_t orientation, TDirection arriving, TDirection& leaving) {
    // For orientation 0, whose bend joins Left and Bottom, an arrival entering across Left leaves
    // across Bottom. An arrival entering across Top or Right is refused.
    const std::array<TSide, 2> sides = BendSides(orientation);
    const TSide entry = EntrySide(arriving);
    if (entry != sides[0] && entry != sides[1]) return false;
    leaving = Leaving(entry == sides[0] ? sides[1] : sides[0]);
    return true;
}

// A straight piece carries a walk that runs along it: orientation 0 is
// vertical, 1 horizontal.
bool RunsAlong(const TCella& straight, TDirection direction) {
    // Orientations 0 and 2 both count as vertical, 1 and 3 as horizontal. So a vertical direction
    // on a piece of orientation 3 gives false.
    return IsVertical(direction) == (straight.Orientation % 2 == 0);
}

// The second cable of the segment's square, or none.
TCella* SquareOverlay(const TCellGrid& grid, const TCella& segment) {
    // Returns the main cell's overlay unless that overlay is the segment itself. A segment that is
    // itself the overlay gets nullptr, not the main cell.
    TCella* main = grid.CellAt(segment.Column, segment.Row);
    TCella* overlay = main ? main->Overlay : nullptr;
    return overlay == &segment ? nullptr : overlay;
}

// Caps the steps of a walk at four visits per square plus 8, so a run that closes on itself still
// ends. Negative grid sizes count as 0. For example, a 10 x 5 grid allows 10*5*4+8 = 208 steps.
size_t WalkBound(const TCellGrid& grid) {
    return static_cast<size_t>(std::max(0, grid.Columns)) * static_cast<size_t>(std::max(0, grid.Rows)) *
               WalkVisitLimit +
           8;
}

// The loss is worked out in double: dB per 100 m times metres over 100. For example, 20 dB/100 m
// over 35 m gives 7 dB.
float Product(float lossPer100, float length) {
    const double loss = 0.01 * static_cast<double>(lossPer100) * static_cast<double>(length);
    return static_cast<float>(loss);
}

}  // namespace

// ---------------------------------------------------------------- TNCavo

TNCavo::TNCavo(TCellGrid* owner, int32_t orientation, int32_t mirrored, int32_t column, int32_t row,
               uint8_t bend, int32_t colour)
    : TCella(owner, orientation, mirrored, column, row, 1, 1, 0), Bend(bend), Colour(colour), RunEnd(0) {
    // A new segment starts as a plain cable and is not a run head (RunEnd 0).
    TypeCode = CodeCable;
    Kind = KindCableSegment;
    SetPortCounts();
    Attenuation->Alloc3(CableTableRows, CableTableColumns, BandSlots);
}

TNCavo::~TNCavo() = default;

TCellDescription TNCavo::Describe() const {
    TCellDescription d;
    d.TypeName = "Cavo ";
    d.Roles = RoleCableSegment;
    TDataSheet& sheet = d.Sheet;
    sheet.Use = TSheetUse::Form;
    sheet.RowCaptions[0] = "Attenuazione  [dB/100m]";
    sheet.RowCaptions[1] = "Lunghezza  [m]";
    // Bit 1 (value 2) marks the length column as the segment's own. The loss column is not marked
    // this way.
    sheet.OwnColumns = 1u << ColumnLength;
    sheet.ShowCommercial = false;
    if (IsBridge()) {
        d.ShortLetters = "K";
        d.Counter = BridgeCounter;
        sheet.Name = "Ponte ";
        sheet.PortRows = 0;
        sheet.ShowSignals = false;
        sheet.ShowBandRows = false;
    } else {
        d.Roles |= RoleGivesWay | RoleIdleNeedsNoData;
        // A cable whose length is marked as uncounted gets the short letters "*" and no category
        // counter.
        if (PassAttenuation() == CableLengthUncounted) {
            d.ShortLetters = "*";
        } else {
            d.ShortLetters = "C";
            d.Counter = CableCounter;
        }
        sheet.Name = "Cavo ";
        sheet.PortRows = 2;
        sheet.ShowAuxArticles = false;
    }
    return d;
}

// Switches a cell between cable and bridge type codes. The category follows only when it is still
// the default of the old kind, so a category set by hand is kept.
void MakeJumper(TCella& segment, bool jumper) {
    if (jumper) {
        if (segment.TypeCode == CodeCable && segment.Category == CablesCategory)
            segment.Category = JumpersCategory;
        segment.TypeCode = CodeBridge;
    } else {
        if (segment.TypeCode == CodeBridge && segment.Category == JumpersCategory)
            segment.Category = CablesCategory;
        segment.TypeCode = CodeCable;
    }
}

// Returns the length column in metres at band 0, not a loss.
float TNCavo::PassAttenuation() const { return Attenuation->Get3(0, ColumnLength, 0); }

void TNCavo::SetLength(float metres) { Attenuation->Set3(0, ColumnLength, 0, metres); }

// True for the uncounted-length marker, or for a real length of zero or more.
bool TNCavo::LengthGiven() const {
    const float length = PassAttenuation();
    return length == CableLengthUncounted || (IsRealLevel(length) && length >= 0.0f);
}

float TNCavo::LossPer100(int32_t band) const { return Attenuation->Get3(0, ColumnLoss, band); }

// The checks run in this order. A blocked loss wins over everything. An uncounted length gives 0.
// A non-real loss or length gives LevelNone. A negative product, from a negative length, gives
// LevelNone. For example, 20 dB/100 m over 50 m gives 10 dB.
float TNCavo::SegmentLoss(int32_t band) const {
    const float a = LossPer100(band);
    const float length = PassAttenuation();
    if (a == LevelBlocked) return LevelBlocked;
    if (length == CableLengthUncounted) return 0.0f;
    if (!IsRealLevel(a) || !IsRealLevel(length)) return LevelNone;
    const float loss = Product(a, length);
    return loss < 0.0f ? LevelNone : loss;
}

// Unlike SegmentLoss, this has no blocked-loss case and does not refuse a negative product. The
// designer's passes use it.
float TNCavo::DesignLoss(int32_t band) const {
    const float length = PassAttenuation();
    if (length == CableLengthUncounted) return 0.0f;
    const float a = LossPer100(band);
    if (!IsRealLevel(a) || !IsRealLevel(length)) return LevelNone;
    return Product(a, length);
}

// ---- Record ----

void TNCavo::Load(TStream& stream, int32_t version) {
    // The order of fields must match Save: the base record, then the bend byte, then the colour as
    // int32.
    TCella::Load(stream, version);
    Bend = ReadU8(stream);
    Colour = ReadI32(stream);
}

void TNCavo::Save(TStream& stream, int32_t version) {
    TCella::Save(stream, version);
    WriteU8(stream, Bend);
    WriteI32(stream, Colour);
}

void TNCavo::SetBandSystem(TSistemaBande* system) {
    // Losses per 100 m are converted band by band from the old system to the new one before the
    // reference changes. The length is left alone. With no old system, or the same system, only
    // the reference is stored.
    if (BandSystem && system && BandSystem != system) {
        float loss[BandSlots];
        for (int32_t b = 0; b < BandSlots; ++b) loss[b] = LossPer100(b);
        BandSystem->LevelsByBand(*system, loss);
        for (int32_t b = 0; b < BandSlots; ++b) Attenuation->Set3(0, ColumnLoss, b, loss[b]);
    }
    BandSystem = system;
}

// ---- Placement ----

std::array<TSide, 2> BendSides(int32_t orientation) {
    // clang-format off
    static constexpr std::array<TSide, 2> sides[4] = {
        {TSide::Left, TSide::Bottom}, {TSide::Left, TSide::Top},
        {TSide::Top, TSide::Right},   {TSide::Right, TSide::Bottom}};
    // clang-format on
    return sides[((orientation % 4) + 4) % 4];
}

// Clearing RunEnd means the run head is chosen afresh by the next placement.
void TNCavo::AllocLinks() {
    TCella::AllocLinks();
    RunEnd = 0;
}

// A bend takes its input at the bottom and passes it on at the left. A straight piece takes it at
// the top and passes it on at the bottom.
TCellLayout TNCavo::Layout() const {
    TCellLayout layout;
    if (Bend)
        layout.Ports = {{TPortKind::Input, 0, 0, 0, TSide::Bottom},
                        {TPortKind::Through, 0, 0, 0, TSide::Left}};
    else
        layout.Ports = {{TPortKind::Input, 0, 0, 0, TSide::Top},
                        {TPortKind::Through, 0, 0, 0, TSide::Bottom}};
    return layout;
}

bool TNCavo::PlaceOnGrid(const TNextCell& record, TQNextCell& queue) {
    if (!Owner) return true;
    TSquareAnalysis* square = Owner->AnalysisAt(Column, Row);
    // A square already marked as visited is not placed again. This stops a line that loops back
    // through a segment.
    if (square && square->Visited) return true;
    // A vertical line through a crossing runs on the second cable.
    if (record.Side % 2 == 0 && Overlay) return Overlay->PlaceOnGrid(record, queue);

    // A line arriving from a cell that is neither a cable nor a bridge makes this segment the head
    // of its run.
    if (!IsCableCode(record.TypeCode)) RunEnd = 1;
    // The side of the piece's own frame the line arrives on.
    const TSide entry = SideOf(record.Side - Orientation);
    // The termination need of the arriving line is handed on unchanged to the port this segment
    // links.
    const uint8_t needsTermination = record.NeedsTermination;
    if (!Bend) {
        // The entry side is counted in the piece's own frame. A straight piece links only when the
        // line arrives at its top or bottom, and it links the port on the opposite side.
        if (entry == TSide::Top || entry == TSide::Bottom) {
            MarkGridCell(Column, Row, entry, 0, 0);
            LinkPortAt(Column, Row, 0, Opposite(entry), needsTermination, 0, queue);
        }
        if (square) {
            // Spare[0] and Spare[1]: the square was passed vertically and horizontally.
            square->Spare[record.Side % 2 == 0 ? 0 : 1] = 1;
            TCella* main = Owner->CellAt(Column, Row);
            const bool crossing = main && main->Overlay;
            if (!crossing || (square->Spare[0] && square->Spare[1])) square->Visited = 1;
        }
    } else {
        // A bend links Bottom to Left and Left to Bottom. An arrival on any other side only marks
        // the square as visited.
        if (entry == TSide::Bottom) {
            MarkGridCell(Column, Row, TSide::Bottom, 0, 0);
            LinkPortAt(Column, Row, 0, TSide::Left, needsTermination, 0, queue);
        } else if (entry == TSide::Left) {
            MarkGridCell(Column, Row, TSide::Left, 0, 0);
            LinkPortAt(Column, Row, 0, TSide::Bottom, needsTermination, 0, queue);
        }
        if (square) square->Visited = 1;
    }
    return true;
}

bool TNCavo::IsRunHead() const { return RunEnd != 0; }
void TNCavo::SetRunHead(bool head) { RunEnd = head ? 1 : 0; }
bool TNCavo::KeepsOffRunHead() const { return false; }

// Only bends change. Orientations 0 and 3 swap, as do 1 and 2. For example, the Left-Bottom bend
// (0) becomes the Bottom-Right bend (3).
bool TNCavo::Mirror() {
    if (Bend) {
        static constexpr int32_t mirrored[4] = {3, 2, 1, 0};
        Orientation = mirrored[((Orientation % 4) + 4) % 4];
    }
    return true;
}

bool TNCavo::Rotate(int32_t n) {
    // n may be negative. A straight piece is then reduced to 0 or 1. For example, orientation 1
    // turned by 2 gives 3, which becomes 1.
    Orientation = ((Orientation + n) % 4 + 4) % 4;
    if (!Bend) Orientation %= 2;
    return true;
}

// Only straight pieces can share a square, which is how a crossing is made.
bool TNCavo::CanOverlapCell() const { return Bend == 0; }

// ---- Walks along a run ----

std::array<TDirection, 2> TNCavo::StartDirections() const {
    // A straight piece starts walks both ways along its axis. A bend starts walks as if the line
    // arrived across each of its two sides, so each walk leaves across the other side.
    const int32_t o = ((Orientation % 4) + 4) % 4;
    if (!Bend) {
        if (o % 2 == 1) return {TDirection::Right, TDirection::Left};
        return {TDirection::Down, TDirection::Up};
    }
    // A walk starts at the bend as if it arrived across each of its sides.
    const std::array<TSide, 2> sides = BendSides(o);
    return {Entering(sides[0]), Entering(sides[1])};
}

// Walks the run from this segment in both start directions, or in the one given, applying the mode
// to each segment it passes. A non-segment cell is crossed through its overlay. A straight segment
// lying across the walk hands the walk to the other cable of its square.
void TNCavo::WalkRun(TWalkMode mode, float length, int32_t colour, std::optional<TDirection> only) {
    if (!Owner) return;
    TCellGrid& grid = *Owner;
    grid.ClearWalkMarks();
    std::array<TDirection, 2> directions = StartDirections();
    int count = 2;
    // Notify passes a single direction, so a length is spread only one way from the segment.
    if (only) {
        directions[0] = *only;
        count = 1;
    }
    const size_t bound = WalkBound(grid);
    for (int k = 0; k < count; ++k) {
        std::vector<TNCavo*> visited;
        TCella* cell = this;
        TDirection dir = directions[k];
        for (size_t steps = 0; cell && steps < bound; ++steps) {
            if (!IsSegment(cell)) {
                cell = cell->Overlay;
                continue;
            }
            auto* seg = static_cast<TNCavo*>(cell);
            // A segment met for the fourth time ends this direction of the walk. The marks of the
            // first direction count here too.
            if (++seg->WalkMark >= WalkVisitLimit) break;
            if (!seg->Bend && !RunsAlong(*seg, dir)) {
                cell = SquareOverlay(grid, *seg);
                continue;
            }
            switch (mode) {
            case TWalkMode::Colour: seg->Colour = colour; break;
            case TWalkMode::Length:
                // The length is set only on segments marked Described.
                if (seg->Described) seg->SetLength(length);
                break;
            case TWalkMode::Repaint: break;
            }
            visited.push_back(seg);
            if (seg->Bend) {
                TDirection leaving = dir;
                // A walk that meets a bend across a side the bend does not join stops there.
                if (!TurnAtBend(seg->Orientation, dir, leaving)) break;
                dir = leaving;
            }
            int32_t c = seg->Column, r = seg->Row;
            if (!NextSquare(grid, c, r, dir)) break;
            cell = grid.CellAt(c, r);
        }
        // Each segment is repainted once the walk has gone past it.
        for (auto it = visited.rbegin(); it != visited.rend(); ++it) (*it)->InvalidateArea();
    }
}

void TNCavo::MarkCableRun(int32_t colour) { WalkRun(TWalkMode::Colour, 0.0f, colour, std::nullopt); }

void TNCavo::Notify(float length, TDirection direction) { WalkRun(TWalkMode::Length, length, 0, direction); }

void TNCavo::Invalidate() { WalkRun(TWalkMode::Repaint, 0.0f, 0, std::nullopt); }

// Searches both directions for the segment flagged as run head and returns the first one found. It
// returns nullptr when neither direction reaches a head.
TNCavo* TNCavo::FindRunEnd() {
    if (!Owner) return nullptr;
    TCellGrid& grid = *Owner;
    grid.ClearWalkMarks();
    const size_t bound = WalkBound(grid);
    for (TDirection start : StartDirections()) {
        TCella* cell = this;
        TDirection dir = start;
        for (size_t steps = 0; cell && steps < bound; ++steps) {
            if (!IsSegment(cell)) {
                cell = cell->Overlay;
                continue;
            }
            auto* seg = static_cast<TNCavo*>(cell);
            // A vertical walk at a square with an overlay goes on along the second cable, as
            // PlaceOnGrid routes vertical lines. This happens before the visit is counted.
            if (IsVertical(dir) && seg->Overlay) {
                cell = seg->Overlay;
                continue;
            }
            // A segment met for the third time ends this direction of the search.
            if (++seg->WalkMark >= SearchVisitLimit) break;
            if (seg->Bend) {
                if (seg->RunEnd) return seg;
                TDirection leaving = dir;
                if (!TurnAtBend(seg->Orientation, dir, leaving)) break;
                dir = leaving;
            } else if (RunsAlong(*seg, dir)) {
                if (seg->RunEnd) return seg;
            } else {
                // A straight piece lying across the search direction hands it to the square's
                // overlay.
                cell = seg->Overlay;
                continue;
            }
            int32_t c = seg->Column, r = seg->Row;
            if (!NextSquare(grid, c, r, dir)) break;
            cell = grid.CellAt(c, r);
        }
    }
    return nullptr;
}

// A head returns itself. At the drawing step the run is searched. After that, the cell on input 0
// is the head, since the analysis points every other segment's input at it. The result is nullptr
// when that cell is not a segment.
TNCavo* TNCavo::GetRunHead() {
    if (!Owner || RunEnd) return this;
    if (StepOf(Owner) == StepDrawing) return FindRunEnd();
    TCella* up = InputNeighbour(*this, 0);
    return IsSegment(up) ? static_cast<TNCavo*>(up) : nullptr;
}

// ---- Data ----

TCella* TNCavo::GetPrototype() const { return FindPrototype({IsBridge() ? CodeBridge : CodeCable, 0, 0, 0}); }

// Bridges and uncounted lengths always pass. A given length needs band losses that pass
// CheckBands: no blocked or repeated values, and at least one band. A missing length is reported.
bool TNCavo::CheckData(const AnsiString& prefix) {
    if (IsBridge()) return true;
    const float length = PassAttenuation();
    if (length == CableLengthUncounted) return true;
    if (IsRealLevel(length) && length >= 0.0f) {
        float loss[BandSlots];
        for (int32_t b = 0; b < BandSlots; ++b) loss[b] = LossPer100(b);
        return CheckBands(*this, loss, BandsRefuseBlocked | BandsRefuseRepeat | BandsNeedOne, prefix);
    }
    if (GestoreErrori) GestoreErrori->Report(prefix + "La lunghezza del cavo non è stata specificata.");
    return false;
}

// Assign copies the caller's data into its argument. Here the stored model goes onto the run head,
// and the whole run is then repainted.
void TNCavo::TakeLastUsed() {
    TNCavo* head = GetRunHead();
    TCella* prototype = GetPrototype();
    if (!head || !prototype) return;
    prototype->Assign(head);
    head->Invalidate();
}

// This is the reverse of TakeLastUsed: the run head's data becomes the stored model.
void TNCavo::StoreAsLastUsed() {
    TNCavo* head = GetRunHead();
    TCella* prototype = GetPrototype();
    if (!head || !prototype) return;
    head->Assign(prototype);
}

void TNCavo::CopyDataToSameKind(uint8_t flag) {
    // The run's data sits on its head, so the copy is made from the head. Nothing happens when no
    // head is found.
    if (TNCavo* head = GetRunHead()) head->TCella::CopyDataToSameKind(flag);
}

std::unique_ptr<TCella> TNCavo::Clone() {
    std::unique_ptr<TCella> copy = TCella::Clone();
    // Bend and colour are set on the copy only when the copy is a segment.
    if (auto* segment = dynamic_cast<TNCavo*>(copy.get())) {
        segment->Bend = Bend;
        segment->Colour = Colour;
    }
    return copy;
}

// Only a run head that is a cable needs a description.
bool TNCavo::NeedsNoDescription() const { return RunEnd == 0 || IsBridge(); }

bool TNCavo::AllowsAutoChoice() const {
    // A segment that is not a head never blocks the automatic choice. A head needs to be
    // Described, and also to be a bridge or have its length given.
    if (RunEnd == 0) return true;
    return Described != 0 && (IsBridge() || LengthGiven());
}

AnsiString TNCavo::ReportHeading() const { return IsBridge() ? "Ponte " : "Cavo "; }

// ---- Level passes ----

void TNCavo::ComputeRequiredLevels(TBandLimits minLevels, TBandLimits maxLevels, uint32_t stamp) {
    // The stamp stops revisits. The levels are reset before the early return, so the last segment
    // of a line ends with cleared levels. The downstream cell is worked out first, then each
    // band's input window is taken from its window at our port plus this segment's loss.
    if (!EnterPass(stamp)) return;
    ResetInputLevels();
    TCella* next = OutputNeighbour(*this, 0);
    if (!next) return;
    next->ComputeRequiredLevels(minLevels, maxLevels, stamp);
    const int32_t port = OutputNeighbourPort(*this, 0);
    const int32_t bands = CalculationBandCount();
    for (int32_t b = 0; b < bands; ++b)
        if (const TFinestra* d = WindowAt(next->InputLevels, port, b))
            CombineForward(InputLevels[0][static_cast<size_t>(b)], *d, SegmentLoss(b), false);
}

void TNCavo::ComputeSignalLevels(uint32_t stamp) {
    // Signal levels go from input 0 to the single output, losing SegmentLoss per band.
    SignalFromInput0(*this, stamp, 0, 1, [this](int32_t, int32_t b) { return SegmentLoss(b); });
}

// ---- Channel pass ----

void TNCavo::ComputeChannels(int32_t flags, int32_t, uint32_t stamp) {
    if (!EnterPass(stamp)) return;
    ResetChannelLists();
    const TListaCanali* arriving = ChannelsArrivingOn(0, flags, stamp);
    TListaCanali* out = OutputList(*this, 0);
    if (!arriving || !out) return;
    const float length = PassAttenuation();
    // A bridge, or a run of uncounted length, passes every channel on unchanged.
    if (IsBridge() || length == CableLengthUncounted) {
        TListaCanali::AddAll(*arriving, *out);
        return;
    }
    // Every channel loses the run's loss of its band scaled by the square
    // root of its centre frequency over the band's reference frequency.
    const AnsiString code = GetShortCode();
    TInseritoreCanali inserter(*out);
    for (const TCanale* ch = arriving->head; ch; ch = ch->next) {
        // A channel whose band lies outside the band slots gets LevelNone as its loss and is
        // reported as not handled.
        const bool inBand = ch->band >= 0 && ch->band < BandSlots;
        const float a = inBand ? LossPer100(ch->band) : LevelNone;
        if (IsRealLevel(a) && IsRealLevel(length) && length >= 0.0f) {
            double factor = 1.0;
            const TSistemaBande* system = SistemaBandeCorrente;
            if (system && ch->band < static_cast<int32_t>(system->bands.size())) {
                const double reference = system->bands[static_cast<size_t>(ch->band)].reference;
                const double centre = ch->CentreFrequency();
                // For example, 20 dB/100 m over 50 m, with a centre of 200 against a reference of
                // 50, gives a factor of 2 and a 20 dB loss.
                if (reference > 0.0 && centre > 0.0) factor = std::sqrt(centre / reference);
            }
            const float loss =
                static_cast<float>(factor * static_cast<double>(a) * static_cast<double>(length) * 0.01);
            TCanale passed;
            passed.AssignThroughStage(*ch, loss, 0.0f, 0.0f, 0.0f);
            inserter.Insert(passed);
        } else if (length == CableLengthNone) {
            if (GestoreErrori)
                GestoreErrori->Report(code + ": non è stata specificata la lunghezza del cavo.");
        } else if (a != LevelBlocked) {
            if (GestoreErrori) GestoreErrori->Report(code + ": canale " + ch->name + " non gestito.");
        }
    }
}

// ---- Outlet separation ----

void TNCavo::AcceptSeparation(int32_t port, int32_t band, float value, float limit) {
    // Keeps the lowest value per band. A value that is not below the stored best, or that reaches
    // the limit, is ignored and goes no further.
    if (band < 0 || band >= BandSlots || !IsRealLevel(value)) return;
    const float stored = SeparationBest[band];
    if (IsRealLevel(stored) && value >= stored) return;
    if (value >= limit) return;
    separation_log::NoteWrite(this);
    SeparationBest[band] = value;
    PushSeparation(port, band, limit);
}

float TNCavo::SeparationLoss(int32_t band) const {
    return IsRealLevel(LossPer100(band)) ? DesignLoss(band) : LevelNone;
}

// Adds this segment's design loss. A value that came in at or above PortInputBase goes downstream,
// tagged as the next cell's input port. Any other value goes upstream.
void TNCavo::PushSeparation(int32_t port, int32_t band, float limit) {
    if (band < 0 || band >= BandSlots) return;
    const float value = LevelSum(SeparationBest[band], SeparationLoss(band));
    if (!IsRealLevel(value)) return;
    if (port >= PortInputBase) {
        if (TCella* next = OutputNeighbour(*this, 0))
            next->AcceptSeparation(OutputNeighbourPort(*this, 0) + PortInputBase, band, value, limit);
    } else if (TCella* up = InputNeighbour(*this, 0)) {
        up->AcceptSeparation(InputNeighbourPort(*this, 0), band, value, limit);
    }
}

// ---- Designer's passes ----

void TNCavo::ReachFromNeighbour() {
    // For each band, the reach window is the next cell's window at our output port shifted by this
    // segment's design loss.
    TCella* next = OutputNeighbour(*this, 0);
    if (!next) return;
    const int32_t port = OutputNeighbourPort(*this, 0);
    for (int32_t b = 0; b < BandSlots; ++b) {
        const TFinestra* r = WindowAt(next->ReachLevels, port, b);
        if (!r) continue;
        const float loss = DesignLoss(b);
        ReachLevels[0][static_cast<size_t>(b)] = TFinestra{LevelSum(r->Min, loss), LevelSum(r->Max, loss)};
    }
}

// Only the run head hands the choice downstream and takes its reach. Other segments only advance
// the progress bar. A failure further down returns false at once.
bool TNCavo::ChooseModel(TCella* candidates, int32_t mode, uint32_t stamp, TProgressBar* progress,
                         int32_t band, int32_t further) {
    if (!ReachLevels.Allocated()) ResetAuxLevels();
    if (!EnterPass(stamp)) return true;
    if (RunEnd) {
        if (TCella* next = OutputNeighbour(*this, 0)) {
            // The target handed on is a whole level, as the operation carries it.
            const float loss = DesignLoss(band);
            // The target is lowered by the loss and rounded. For example, a target of 30 with a
            // loss of 7.4 becomes lround(22.6), which is 23.
            const int32_t target =
                IsRealLevel(loss) ? static_cast<int32_t>(std::lround(static_cast<double>(further) - loss))
                                  : further;
            if (!next->ChooseModel(candidates, mode, stamp, progress, band, target)) return false;
        }
        ReachFromNeighbour();
    }
    AdvanceProgress(progress);
    return true;
}

// Only the run head passes the value on, lowered by its design loss. When the loss is not real,
// the loss marker itself is handed on in its place.
void TNCavo::EvaluateModel(TCella* candidates, int32_t mode, float value, uint32_t stamp, int32_t band) {
    if (!EnterPass(stamp)) return;
    if (!RunEnd) return;
    if (!ReachLevels.Allocated()) ResetAuxLevels();
    if (TCella* next = OutputNeighbour(*this, 0)) {
        const float loss = DesignLoss(band);
        next->EvaluateModel(candidates, mode, IsRealLevel(loss) ? LevelSum(value, -loss) : loss, stamp, band);
    }
    ReachFromNeighbour();
}
