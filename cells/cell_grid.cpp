/*
 * Implements the grid's bounds checks, reference lookup and maker hook. A reference resolves to
 * its square's cell or to the overlay crossing that square, and an index keyed by serial does the
 * same lookup after cells move. Grids are made through a maker that must be set before any grid is
 * asked for.
 */
#include "cells/cell_grid.h"

#include <algorithm>
#include <stdexcept>

#include "cells/cell_project.h"

TCellProject* ProgettoInCaricamento = nullptr;

namespace {
TCellGridMaker GridMaker = nullptr;
}  // namespace

TCellGrid::TCellGrid(int32_t columns, int32_t rows, int32_t kind)
    : Columns(std::max<int32_t>(0, columns)), Rows(std::max<int32_t>(0, rows)), Kind(kind) {
    // Negative sizes were clamped to 0 above, so the product cannot wrap; a 0 by 5 grid holds no
    // squares.
    cells_.assign(static_cast<size_t>(Columns) * static_cast<size_t>(Rows), nullptr);
}

TCellGrid::~TCellGrid() = default;

bool TCellGrid::InsideUsableArea(const TCellRect& r) const {
    int32_t firstRow = 0, lastRow = Rows - 1;
    // A network grid keeps its first row off limits and a head-end grid its last; with Rows 10, a
    // network rectangle may use rows 1 to 9.
    if (Kind == GridNetwork)
        firstRow = 1;
    else if (Kind == GridHeadEnd)
        lastRow = Rows - 2;
    return r.Left >= 0 && r.Right < Columns && r.Left <= r.Right && r.Top >= firstRow &&
           r.Bottom <= lastRow && r.Top <= r.Bottom;
}

TCella* TCellGrid::CellAt(const TCellRef& ref) const {
    if (!ref) return nullptr;
    TCella* there = CellAt(ref.Column, ref.Row);
    if (ref.Is(there)) return there;
    // A reference that does not match the square's own cell may still name the overlay crossing
    // that square.
    return there && ref.Is(there->Overlay) ? there->Overlay : nullptr;
}

TCellIndex::TCellIndex(const TCellGrid& grid) {
    for (int32_t c = 0; c < grid.Columns; ++c)
        for (int32_t r = 0; r < grid.Rows; ++r)
            if (TCella* cell = grid.CellAt(c, r)) {
                cells_.emplace(cell->Serial(), cell);
                // Overlays are indexed beside their cell; emplace keeps the first entry when a
                // serial repeats.
                if (cell->Overlay) cells_.emplace(cell->Overlay->Serial(), cell->Overlay);
            }
}

TCella* TCellIndex::Find(const TCellRef& ref) const {
    const auto there = cells_.find(ref.Serial);
    return there != cells_.end() && ref.Is(there->second) ? there->second : nullptr;
}

bool TCellGrid::AreaFreeFor(const TCellRect& r, const TCella* standing) const {
    if (!InsideUsableArea(r)) return false;
    for (int32_t c = r.Left; c <= r.Right; ++c)
        for (int32_t row = r.Top; row <= r.Bottom; ++row)
            if (const TCella* there = CellAt(c, row); there && there != standing) return false;
    return true;
}

int32_t TCellGrid::DetailLevel() const {
    const TCellProject* project = CellProject();
    return project ? project->DetailStep() : Step;
}

void SetCellGridMaker(TCellGridMaker maker) { GridMaker = maker; }

std::unique_ptr<TCellGrid> MakeCellGrid(int32_t columns, int32_t rows, int32_t kind) {
    if (!GridMaker) throw std::logic_error("no maker of cell grids is named");
    return GridMaker(columns, rows, kind);
}
