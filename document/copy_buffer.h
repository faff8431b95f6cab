#pragma once
// TBufferCopia: the copy buffer of a grid. It keeps clones of the cells and
// graphic signs of a rectangle and pastes them into a grid, plainly,
// mirrored left to right, or turned clockwise by one, two or three quarters.
// A paste first empties the squares it covers; recording, the whole paste is
// one undo step captioned "&Annulla incolla". The buffer keeps its clones, so
// the same content can be pasted again.
#include <cstdint>
#include <memory>
#include <vector>

#include "cells/cell.h"

class TGridData;
class TSegnoGrafico;

class TBufferCopia {
public:
    TBufferCopia();
    ~TBufferCopia();
    TBufferCopia(const TBufferCopia&) = delete;
    TBufferCopia& operator=(const TBufferCopia&) = delete;

    // Replaces the content with clones of what stands on the rectangle of
    // grid (cut to the grid): each cell once, however many squares of the
    // rectangle it covers, with the cell crossing it; never the head-end
    // terminal. Signs whose hit test accepts the rectangle are copied too.
    void Copy(TGridData* grid, const TCellRect& rect);
    // Replaces the content with clones of the given signs of grid alone, no
    // cell; Rect becomes the squares they cross. A paste of such content
    // lays the signs over the drawing and empties no square.
    void CopySigns(TGridData* grid, const std::vector<TSegnoGrafico*>& signs);

    // Why a paste left the grid as it was: a cell of the block that its own
    // mirror or turn cannot lay over the image of its squares (one that never
    // turns, or whose squares stay upright), or a cell or sign that would
    // fall outside the usable area of the grid.
    enum class TRefusal { None, CannotTurn, OutsideGrid };
    struct TPasteOutcome {
        TRefusal Refusal = TRefusal::None;
        AnsiString Cell;  // the type name of the cell that cannot turn
        bool Done() const { return Refusal == TRefusal::None; }
    };

    // Pastes with the buffer's first square at (column, row) of target; on a
    // network grid the block starts at row 1 at the earliest. The block goes
    // whole or not at all: when a cell or sign would leave the grid's usable
    // area (a head-end grid's last row is the terminal's), nothing changes
    // and the outcome says so. Empty squares of the block may fall off.
    TPasteOutcome Paste(TGridData* target, int32_t column, int32_t row, bool recordUndo);
    // The same with the block mirrored left to right, or turned clockwise:
    // every cell, whatever its size, covers the image of the squares it was
    // copied from, turned or mirrored itself so that its ports meet the
    // images of its neighbours; a cell that cannot be placed so refuses the
    // block too.
    TPasteOutcome PasteMirrored(TGridData* target, int32_t column, int32_t row, bool recordUndo);
    TPasteOutcome PasteRotated90(TGridData* target, int32_t column, int32_t row, bool recordUndo);
    TPasteOutcome PasteRotated180(TGridData* target, int32_t column, int32_t row, bool recordUndo);
    TPasteOutcome PasteRotated270(TGridData* target, int32_t column, int32_t row, bool recordUndo);

    // A plain paste without undo that keeps what fits: the target rectangle
    // is cut to the grid's usable area and each cell or sign falling outside
    // it is left out alone (the program's own copies between grids, which
    // may cut a drawing to a smaller grid).
    void PasteWhatFits(TGridData* target, int32_t column, int32_t row);

    // Puts the content back exactly where it was copied from, into a grid of
    // the same size, without emptying anything and without undo (a grid's
    // copy into another grid).
    void PasteInPlace(TGridData* target);

    void Clear();
    bool Empty() const { return cells_.empty() && signs_.empty(); }
    int CellCount() const { return static_cast<int>(cells_.size()); }
    int SignCount() const { return static_cast<int>(signs_.size()); }

    // The grid copied from (never read through) and the copied rectangle.
    const TGridData* Source = nullptr;
    TCellRect Rect{0, 0, -1, -1};

private:
    enum class TTurn { Plain, Mirrored, Quarter, Half, ThreeQuarters };
    // The target rectangle of a paste that keeps what fits at (column, row),
    // cut to the grid and kept off the terminal's row.
    TCellRect TargetRect(const TGridData* target, TTurn turn, int32_t column, int32_t row) const;
    // The whole image of the block for a paste at (column, row), turned as
    // asked: it starts at that square (on a network grid at row 1 at the
    // earliest), and is not cut.
    TCellRect WholeTargetRect(const TGridData* target, TTurn turn, int32_t column, int32_t row) const;
    // The new cells and signs of a paste, before any enters the grid.
    struct TPlaced {
        std::vector<std::unique_ptr<TCella>> Cells;
        std::vector<std::unique_ptr<TSegnoGrafico>> Signs;
    };
    // The clones and signs placed by the turn on the target rectangle at.
    // With whole, a cell or sign that cannot be placed as the turn asks
    // ends the planning with the outcome's reason.
    TPasteOutcome Place(const TGridData* target, TTurn turn, const TCellRect& at, bool whole,
                        TPlaced& placed) const;
    // Puts what Place made on the grid; how many went in.
    static int Insert(TGridData* target, TPlaced& placed, bool recordUndo);
    // A paste planned whole (refused as a block) or keeping what fits.
    TPasteOutcome PasteTurned(TGridData* target, TTurn turn, int32_t column, int32_t row, bool recordUndo,
                              bool whole);

    std::vector<std::unique_ptr<TCella>> cells_;
    std::vector<std::unique_ptr<TSegnoGrafico>> signs_;
    bool signsOnly_ = false;  // made by CopySigns
};

// Puts a sign's points in the order the hit test expects: a line's ends by
// x, a rectangle's or a text's box least corner first.
void OrderSignPoints(TSegnoGrafico& sign);
