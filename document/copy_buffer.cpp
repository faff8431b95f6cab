#include "document/copy_buffer.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "document/grid.h"
#include "document/signs.h"
#include "document/undo.h"

namespace {

// A sign point moved by a paste; points read from a file may lie anywhere,
// so the sum is taken wide and held to what a point can store.
int32_t Point(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The part of a rectangle that cells of the grid may take.
TCellRect Usable(const TGridData& grid, TCellRect rect) {
    rect.Top = std::max<int32_t>(rect.Top, grid.Kind == GridNetwork ? 1 : 0);
    rect.Left = std::max<int32_t>(rect.Left, 0);
    rect.Bottom = std::min<int32_t>(rect.Bottom, grid.Kind == GridHeadEnd ? grid.Rows - 2 : grid.Rows - 1);
    rect.Right = std::min<int32_t>(rect.Right, grid.Columns - 1);
    return rect;
}

}  // namespace

void OrderSignPoints(TSegnoGrafico& sign) {
    if (sign.Kind == SignLine) {
        if (sign.X1 > sign.X2) {
            std::swap(sign.X1, sign.X2);
            std::swap(sign.Y1, sign.Y2);
        }
        return;
    }
    if (sign.X1 > sign.X2) std::swap(sign.X1, sign.X2);
    if (sign.Y1 > sign.Y2) std::swap(sign.Y1, sign.Y2);
}

TBufferCopia::TBufferCopia() = default;

TBufferCopia::~TBufferCopia() = default;

void TBufferCopia::Clear() {
    cells_.clear();
    signs_.clear();
    Source = nullptr;
    Rect = TCellRect{0, 0, -1, -1};
    signsOnly_ = false;
}

void TBufferCopia::Copy(TGridData* grid, const TCellRect& rect) {
    Clear();
    if (!grid) return;
    Source = grid;
    Rect = TCellRect{std::max<int32_t>(0, rect.Top), std::max<int32_t>(0, rect.Left),
                     std::min<int32_t>(grid->Rows - 1, rect.Bottom),
                     std::min<int32_t>(grid->Columns - 1, rect.Right)};
    // A cell over several squares is met once per square; one clone of it
    // is enough for a paste to leave one copy. The terminal belongs to its
    // grid and is never copied.
    std::unordered_set<const TCella*> seen;
    auto take = [&](TCella* cell) {
        if (!cell || cell->TypeCode == CodeHeadEnd || !seen.insert(cell).second) return;
        std::unique_ptr<TCella> clone(cell->Clone());
        if (!clone) return;
        clone->Owner = nullptr;  // the buffer may outlive the grid copied from
        cells_.push_back(std::move(clone));
    };
    for (int32_t c = Rect.Left; c <= Rect.Right; ++c)
        for (int32_t r = Rect.Top; r <= Rect.Bottom; ++r)
            if (TCella* cell = grid->CellAt(c, r)) {
                take(cell);
                take(cell->Overlay);
            }
    if (Rect.Left > Rect.Right || Rect.Top > Rect.Bottom) return;
    for (TSegnoGrafico* sign = grid->Signs->head; sign; sign = sign->Next)
        if (sign->HitTest(Rect.Top, Rect.Left, Rect.Bottom, Rect.Right)) {
            signs_.emplace_back(sign->Clone());
            signs_.back()->Grid = nullptr;
            signs_.back()->Next = nullptr;
        }
}

void TBufferCopia::CopySigns(TGridData* grid, const std::vector<TSegnoGrafico*>& signs) {
    Clear();
    if (!grid) return;
    Source = grid;
    signsOnly_ = true;
    // The squares the signs' points fall on, held to the grid: a paste puts
    // the first of them at the square it is asked for.
    auto square = [](int32_t pixel) {
        return pixel >= 0 ? pixel / SquarePixels : -((-int64_t{pixel} + SquarePixels - 1) / SquarePixels);
    };
    int64_t top = grid->Rows, left = grid->Columns, bottom = -1, right = -1;
    for (TSegnoGrafico* sign : signs) {
        if (!sign || sign->Grid != grid) continue;
        signs_.emplace_back(sign->Clone());
        signs_.back()->Grid = nullptr;
        signs_.back()->Next = nullptr;
        left = std::min<int64_t>(left, square(std::min(sign->X1, sign->X2)));
        right = std::max<int64_t>(right, square(std::max(sign->X1, sign->X2)));
        top = std::min<int64_t>(top, square(std::min(sign->Y1, sign->Y2)));
        bottom = std::max<int64_t>(bottom, square(std::max(sign->Y1, sign->Y2)));
    }
    if (signs_.empty()) return;
    Rect = TCellRect{static_cast<int32_t>(std::clamp<int64_t>(top, 0, grid->Rows - 1)),
                     static_cast<int32_t>(std::clamp<int64_t>(left, 0, grid->Columns - 1)),
                     static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, grid->Rows - 1)),
                     static_cast<int32_t>(std::clamp<int64_t>(right, 0, grid->Columns - 1))};
}

TCellRect TBufferCopia::TargetRect(const TGridData* target, TTurn turn, int32_t column, int32_t row) const {
    const bool across = turn == TTurn::Quarter || turn == TTurn::ThreeQuarters;
    const int64_t height = across ? Rect.Right - Rect.Left : Rect.Bottom - Rect.Top;
    const int64_t width = across ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left;
    TCellRect at;
    at.Bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{row} + height, target->Rows - 1));
    at.Right = static_cast<int32_t>(std::min<int64_t>(int64_t{column} + width, target->Columns - 1));
    at.Top = std::max<int32_t>(0, row);
    at.Left = std::max<int32_t>(0, column);
    // The terminal's row stays free.
    if (target->Kind == GridNetwork && at.Top == 0) at.Top = 1;
    if (target->Kind == GridHeadEnd && at.Bottom == target->Rows - 1) at.Bottom = target->Rows - 2;
    return at;
}

TCellRect TBufferCopia::WholeTargetRect(const TGridData* target, TTurn turn, int32_t column,
                                        int32_t row) const {
    const bool across = turn == TTurn::Quarter || turn == TTurn::ThreeQuarters;
    const int64_t height = across ? Rect.Right - Rect.Left : Rect.Bottom - Rect.Top;
    const int64_t width = across ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left;
    TCellRect at;
    at.Top = std::max<int32_t>(0, row);
    at.Left = std::max<int32_t>(0, column);
    if (target->Kind == GridNetwork && at.Top == 0) at.Top = 1;
    // Past the grid's end the rectangle only names squares no cell may take.
    at.Bottom = static_cast<int32_t>(std::min<int64_t>(at.Top + height, std::numeric_limits<int32_t>::max()));
    at.Right = static_cast<int32_t>(std::min<int64_t>(at.Left + width, std::numeric_limits<int32_t>::max()));
    return at;
}

TBufferCopia::TPasteOutcome TBufferCopia::Place(const TGridData* target, TTurn turn, const TCellRect& at,
                                                bool whole, TPlaced& placed) const {
    const int32_t r0 = Rect.Top, c0 = Rect.Left;
    const int64_t R = at.Top, C = at.Left, LR = at.Bottom, LC = at.Right;
    // Where the turn takes a square of the block.
    auto image = [&](int64_t column, int64_t row, int64_t& toColumn, int64_t& toRow) {
        switch (turn) {
        case TTurn::Plain:
            toColumn = column + (C - c0);
            toRow = row + (R - r0);
            break;
        case TTurn::Mirrored:
            toColumn = (c0 + LC) - column;
            toRow = row + (R - r0);
            break;
        case TTurn::Quarter:
            toColumn = (r0 + LC) - row;
            toRow = column + (R - c0);
            break;
        case TTurn::Half:
            toColumn = (c0 + LC) - column;
            toRow = (r0 + LR) - row;
            break;
        case TTurn::ThreeQuarters:
            toColumn = row + (C - r0);
            toRow = (c0 + LR) - column;
            break;
        }
    };
    auto narrow = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    auto refused = [](TRefusal why, const TCella* cell = nullptr) {
        TPasteOutcome outcome;
        outcome.Refusal = why;
        // A copy keeps no number: the cell is named by its kind.
        if (cell) outcome.Cell = Trim(cell->GetTypeName());
        return outcome;
    };
    for (const auto& clone : cells_) {
        std::unique_ptr<TCella> cell(clone->Clone());
        if (!cell) continue;
        // The squares the cell covered, as the target grid sizes it (a
        // supply is a block on a head end only), and their image. A turned
        // cell goes to the grid with that owner, so that the grid takes it in
        // by the same shape.
        cell->Owner = const_cast<TGridData*>(target);
        const TCellRect from = cell->GetGridRect();
        int64_t c1 = 0, w1 = 0, c2 = 0, w2 = 0;
        image(from.Left, from.Top, c1, w1);
        image(from.Right, from.Bottom, c2, w2);
        const TCellRect onto{narrow(std::min(w1, w2)), narrow(std::min(c1, c2)), narrow(std::max(w1, w2)),
                             narrow(std::max(c1, c2))};
        // The new place of its anchor first; the cell's own mirror or turn
        // then sets its orientation and ports about it.
        int64_t column = 0, row = 0;
        image(clone->Column, clone->Row, column, row);
        cell->Column = narrow(column);
        cell->Row = narrow(row);
        bool turned = true;
        switch (turn) {
        case TTurn::Plain: break;
        case TTurn::Mirrored: turned = cell->Mirror(); break;
        case TTurn::Quarter: turned = cell->Rotate(1); break;
        case TTurn::Half: turned = cell->Rotate(2); break;
        case TTurn::ThreeQuarters: turned = cell->Rotate(3); break;
        }
        // A plain paste hands the grid its cells as it always has, ownerless,
        // and the grid takes them in by that shape.
        if (turn == TTurn::Plain) cell->Owner = nullptr;
        if (whole) {
            // A cell that does not turn, or whose squares do not follow its
            // turn, would stand apart from the neighbours it was joined to.
            if (turn != TTurn::Plain && (!turned || cell->GetGridRect() != onto))
                return refused(TRefusal::CannotTurn, clone.get());
            if (!target->InsideUsableArea(cell->GetGridRect())) return refused(TRefusal::OutsideGrid);
        }
        placed.Cells.push_back(std::move(cell));
    }
    const int64_t S = SquarePixels, edge = SquarePixels - 1;
    const int64_t width = int64_t{target->Columns} * S, height = int64_t{target->Rows} * S;
    auto onGrid = [&](int64_t x, int64_t y) { return x >= 0 && x < width && y >= 0 && y < height; };
    for (const auto& clone : signs_) {
        std::unique_ptr<TSegnoGrafico> sign = clone->Clone();
        auto move = [&](int32_t& x, int32_t& y) {
            const int64_t px = x, py = y;
            switch (turn) {
            case TTurn::Plain:
                x = Point(px + (C - c0) * S);
                y = Point(py + (R - r0) * S);
                break;
            case TTurn::Mirrored:
                x = Point((c0 + LC) * S + edge - px);
                y = Point(py + (R - r0) * S);
                break;
            case TTurn::Quarter:
                x = Point((r0 + LC) * S + edge - py);
                y = Point(px + (R - c0) * S);
                break;
            case TTurn::Half:
                x = Point((c0 + LC) * S + edge - px);
                y = Point((r0 + LR) * S + edge - py);
                break;
            case TTurn::ThreeQuarters:
                x = Point(py + (C - r0) * S);
                y = Point((c0 + LR) * S + edge - px);
                break;
            }
        };
        move(sign->X1, sign->Y1);
        move(sign->X2, sign->Y2);
        // The hit test wants a line's ends by x and a box least corner first:
        // a sign left otherwise could no longer be selected or deleted.
        OrderSignPoints(*sign);
        // The grid keeps a sign with an end on it (TGridData::AddSign).
        if (whole && !onGrid(sign->X1, sign->Y1) && !onGrid(sign->X2, sign->Y2))
            return refused(TRefusal::OutsideGrid);
        placed.Signs.push_back(std::move(sign));
    }
    return TPasteOutcome{};
}

int TBufferCopia::Insert(TGridData* target, TPlaced& placed, bool recordUndo) {
    int count = 0;
    for (auto& cell : placed.Cells)
        if (target->InsertCell(std::move(cell), recordUndo, CaptionInsertion)) ++count;
    for (auto& sign : placed.Signs)
        if (target->AddSign(std::move(sign), recordUndo, CaptionInsertion)) ++count;
    return count;
}

TBufferCopia::TPasteOutcome TBufferCopia::PasteTurned(TGridData* target, TTurn turn, int32_t column,
                                                      int32_t row, bool recordUndo, bool whole) {
    if (!target || !Source) return TPasteOutcome{};
    // A whole paste is planned before anything is touched, so that a
    // refused one leaves the grid as it was.
    const TCellRect at =
        whole ? WholeTargetRect(target, turn, column, row) : TargetRect(target, turn, column, row);
    TPlaced placed;
    const TPasteOutcome outcome = Place(target, turn, at, whole, placed);
    if (!outcome.Done()) return outcome;
    {
        // One undo takes the whole paste back.
        const TUndoStep step(recordUndo ? target->UndoList.get() : nullptr, TUndoStep::TEnd::Marker,
                             CaptionPaste);
        // Signs copied alone are laid over what is drawn there.
        if (!signsOnly_) target->RemoveCellsIn(Usable(*target, at), recordUndo, CaptionRemoval);
        Insert(target, placed, recordUndo);
    }
    target->SetModified(ModAll);
    return outcome;
}

TBufferCopia::TPasteOutcome TBufferCopia::Paste(TGridData* target, int32_t column, int32_t row,
                                                bool recordUndo) {
    return PasteTurned(target, TTurn::Plain, column, row, recordUndo, true);
}

void TBufferCopia::PasteWhatFits(TGridData* target, int32_t column, int32_t row) {
    PasteTurned(target, TTurn::Plain, column, row, false, false);
}

TBufferCopia::TPasteOutcome TBufferCopia::PasteMirrored(TGridData* target, int32_t column, int32_t row,
                                                        bool recordUndo) {
    return PasteTurned(target, TTurn::Mirrored, column, row, recordUndo, true);
}

TBufferCopia::TPasteOutcome TBufferCopia::PasteRotated90(TGridData* target, int32_t column, int32_t row,
                                                         bool recordUndo) {
    return PasteTurned(target, TTurn::Quarter, column, row, recordUndo, true);
}

TBufferCopia::TPasteOutcome TBufferCopia::PasteRotated180(TGridData* target, int32_t column, int32_t row,
                                                          bool recordUndo) {
    return PasteTurned(target, TTurn::Half, column, row, recordUndo, true);
}

TBufferCopia::TPasteOutcome TBufferCopia::PasteRotated270(TGridData* target, int32_t column, int32_t row,
                                                          bool recordUndo) {
    return PasteTurned(target, TTurn::ThreeQuarters, column, row, recordUndo, true);
}

void TBufferCopia::PasteInPlace(TGridData* target) {
    if (!target || !Source) return;
    TPlaced placed;
    Place(target, TTurn::Plain, Rect, false, placed);
    Insert(target, placed, false);
}
