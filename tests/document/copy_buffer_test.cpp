// The copy buffer: what a copy takes, the five pastes with their target
// rectangles and row rules, a paste as one undo step, signs moved and put
// back in the order the hit test needs, and a grid's copy into another.
#include "document/copy_buffer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "cells/active_filters.h"
#include "cells/record.h"
#include "core/file.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/signs.h"
#include "document/undo.h"
#include "support/test_cells.h"

namespace {

// The cells standing on the grid: the first square of each, with the
// description it was given.
std::map<Square, AnsiString> CellsOn(const TGridData& grid) {
    std::map<Square, AnsiString> found;
    for (int32_t c = 0; c < grid.Columns; ++c)
        for (int32_t r = 0; r < grid.Rows; ++r)
            if (TCella* cell = grid.CellAt(c, r);
                cell && cell->TypeCode != CodeHeadEnd && cell->Column == c && cell->Row == r)
                found[{c, r}] = cell->Description;
    return found;
}

// Both corners are inclusive, so Block(10, 5, 12, 6) holds the 3 × 2 = 6 squares of columns 10-12
// and rows 5-6.
std::set<Square> Block(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::set<Square> squares;
    for (int32_t c = left; c <= right; ++c)
        for (int32_t r = top; r <= bottom; ++r) squares.insert({c, r});
    return squares;
}

class CopyBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count is taken before any cell of the fixture is made, so TearDown demands that
        // every cell made here, on the source, in the buffer or pasted, has been freed again.
        alive = TCellaProva::Alive;
        project.Reset(true);
        // Rows 1-2, columns 1-3: one cell per square, named by its square.
        for (int32_t r = 1; r <= 2; ++r)
            for (int32_t c = 1; c <= 3; ++c) Put(Source(), c, r, "c" + IntToStr(c) + "r" + IntToStr(r));
        // TCellRect reads top row, left column, bottom row, right column: {1, 1, 2, 3} takes rows
        // 1-2 and columns 1-3, all six cells, and later {10, 0, 10, 4} takes row 10 from column 0
        // to 4.
        buffer.Copy(&Source(), TCellRect{1, 1, 2, 3});
    }
    void TearDown() override {
        // The buffer and both grids are emptied before the count is compared; any clone still held
        // by one of them would show as a leak.
        buffer.Clear();
        project.NetworkGrid->Clear();
        project.HeadEndGrid->Clear();
        EXPECT_EQ(TCellaProva::Alive, alive) << "cells leaked or lost";
    }
    TGridData& Source() { return *project.NetworkGrid; }
    // through is how many columns the cell covers from its own square: a cell put at column 1 with
    // through 2 answers CellAt on columns 1 and 2.
    TCellaProva* Put(TGridData& grid, int32_t column, int32_t row, const AnsiString& name,
                     int32_t through = 1) {
        auto cellOwned = std::make_unique<TCellaProva>(nullptr, column, row, 1, through, 0);
        auto* cell = cellOwned.get();
        cell->Description = name;
        // The grid takes ownership; the raw pointer returned stays usable only while the grid
        // holds the cell.
        EXPECT_TRUE(grid.InsertCell(std::move(cellOwned), false, 0)) << name;
        return cell;
    }

    ScopedTestCellClass testClass;
    int alive = 0;
    TProgetto project{nullptr};
    TBufferCopia buffer;
};

TEST_F(CopyBufferTest, PastesFillTheirTargetRectangles) {
    using Paste = TBufferCopia::TPasteOutcome (TBufferCopia::*)(TGridData*, int32_t, int32_t, bool);
    // Pasting at (10, 5), the 3 × 2 block keeps its shape when plain, mirrored or turned a half,
    // and stands 2 wide and 3 high when turned a quarter or three quarters; a quarter turn sends
    // (1, 1) to the far column of the top row, (11, 5), and three quarters to the bottom of the
    // near column, (10, 7).
    struct Case {
        const char* what;
        Paste paste;
        int32_t column, row;
        std::set<Square> squares;
        Square topLeftCell;  // where the copy of the cell from (1, 1) lands
    };
    // clang-format off
    const Case cases[] = {
        {"plain", &TBufferCopia::Paste, 10, 5, Block(10, 5, 12, 6), {10, 5}},
        {"mirrored", &TBufferCopia::PasteMirrored, 10, 5, Block(10, 5, 12, 6), {12, 5}},
        {"quarter turn", &TBufferCopia::PasteRotated90, 10, 5, Block(10, 5, 11, 7), {11, 5}},
        {"half turn", &TBufferCopia::PasteRotated180, 10, 5, Block(10, 5, 12, 6), {12, 6}},
        {"three quarters", &TBufferCopia::PasteRotated270, 10, 5, Block(10, 5, 11, 7), {10, 7}},
        {"row 0 starts at row 1", &TBufferCopia::Paste, 10, 0, Block(10, 1, 12, 2), {10, 1}},
        {"against the right edge", &TBufferCopia::Paste, 72, 5, Block(72, 5, 74, 6), {72, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh 75 × 75 grid for each case; column 72 is the last left edge at which three
        // columns still fit, since 72-74 are the last three.
        TGridData target(nullptr, 75, 75, GridNetwork);
        (buffer.*c.paste)(&target, c.column, c.row, false);
        EXPECT_EQ(Occupied(target), c.squares) << c.what;
        EXPECT_EQ(CellsOn(target)[c.topLeftCell], "c1r1") << c.what;
        // The last argument false records nothing, so no undo step may appear.
        EXPECT_EQ(target.UndoList->Count(), 0) << c.what;
    }
    // The buffer keeps its clones and the source is untouched.
    EXPECT_EQ(buffer.CellCount(), 6);
    EXPECT_EQ(Occupied(Source()), Block(1, 1, 3, 2));
}

// The program's own copies between grids keep what fits: cut at the right
// edge, and one row short of a head end's last row.
TEST_F(CopyBufferTest, PasteWhatFitsCutsTheBlock) {
    TGridData target(nullptr, 75, 75, GridNetwork);
    // Only columns 73 and 74 fit on 75 columns, so the block's third column is dropped and the
    // rest stays where a plain paste would put it.
    buffer.PasteWhatFits(&target, 73, 5);
    EXPECT_EQ(Occupied(target), Block(73, 5, 74, 6));
    EXPECT_EQ(CellsOn(target)[(Square{73, 5})], "c1r1");
    EXPECT_EQ(target.UndoList->Count(), 0);
    target.Clear();

    TGridData& headEnd = *project.HeadEndGrid;
    const int32_t rows = headEnd.Rows;
    // Starting two rows above the end, only row rows - 2 is kept; the cells that would land on the
    // last row are refused.
    buffer.PasteWhatFits(&headEnd, 10, rows - 2);
    EXPECT_EQ(Occupied(headEnd), Block(10, rows - 2, 12, rows - 2));
    // Six cells on the source, six clones in the buffer and three on the head end's row; the four
    // pasted on the first target went with its Clear.
    EXPECT_EQ(TCellaProva::Alive, alive + 6 + 3 + 6) << "the cells of the last row were refused";
}

TEST_F(CopyBufferTest, EachPasteIsACopyAndAWideCellComesOnce) {
    TGridData target(nullptr, 75, 75, GridNetwork);
    buffer.Paste(&target, 10, 5, false);
    buffer.Paste(&target, 20, 5, false);
    // Two pastes of six give twelve distinct cells, so the second paste made new clones.
    EXPECT_EQ(CellsOn(target).size(), 12u);

    // A cell over two squares is one clone, pasted once each time.
    Put(Source(), 1, 10, "wide", 2);
    // Row 10 from column 0 to 4 holds only the wide cell, which the buffer keeps as a single clone
    // over both its squares.
    buffer.Copy(&Source(), TCellRect{10, 0, 10, 4});
    EXPECT_EQ(buffer.CellCount(), 1);
    buffer.Paste(&target, 30, 10, false);
    buffer.Paste(&target, 40, 10, false);
    EXPECT_EQ(target.CellAt(31, 10), target.CellAt(32, 10));
    EXPECT_EQ(target.CellAt(41, 10), target.CellAt(42, 10));
    EXPECT_NE(target.CellAt(31, 10), target.CellAt(41, 10));
    // The twelve cells from before plus one wide clone from each of the two new pastes.
    EXPECT_EQ(CellsOn(target).size(), 14u);

    // The terminal is never copied.
    buffer.Copy(&Source(), Source().GetFullArea());
    // The six cells and the wide one; the grid's terminal is left out even though the full area
    // covers it.
    EXPECT_EQ(buffer.CellCount(), 7);
}

// The cell's own turn and mirror lay its squares over the image of the
// squares it was copied from.
TEST_F(CopyBufferTest, AWideCellCoversTheImageOfItsSquares) {
    using Paste = TBufferCopia::TPasteOutcome (TBufferCopia::*)(TGridData*, int32_t, int32_t, bool);
    struct Case {
        const char* what;
        Paste paste;
        std::set<Square> squares;
    };
    // clang-format off
    const Case cases[] = {
        {"plain", &TBufferCopia::Paste, Block(10, 5, 12, 5)},
        {"mirrored", &TBufferCopia::PasteMirrored, Block(10, 5, 12, 5)},
        {"quarter turn", &TBufferCopia::PasteRotated90, Block(11, 5, 11, 7)},
        {"half turn", &TBufferCopia::PasteRotated180, Block(10, 6, 12, 6)},
        {"three quarters", &TBufferCopia::PasteRotated270, Block(10, 5, 10, 7)},
    };
    // clang-format on
    Put(Source(), 1, 1, "wide", 3);
    buffer.Copy(&Source(), TCellRect{1, 1, 2, 3});
    // The wide cell lies along the copy's top row, so each paste lays it where that row goes: a
    // quarter turn stands it in column 11, the column (1, 1) went to in the first test, and a half
    // turn lays it on row 6.
    for (const Case& c : cases) {
        TGridData target(nullptr, 75, 75, GridNetwork);
        (buffer.*c.paste)(&target, 10, 5, false);
        std::set<Square> wide;
        for (const Square& s : Occupied(target))
            if (target.CellAt(s.first, s.second)->Description == "wide") wide.insert(s);
        EXPECT_EQ(wide, c.squares) << c.what;
    }
}

// Every paste goes whole or not at all: a cell whose own turn cannot lay it
// over the image of its squares, or a cell that would leave the usable
// area, refuses the block, and the target stays as it was with nothing
// recorded. Empty squares of the block may fall off the grid.
TEST_F(CopyBufferTest, EveryPasteGoesWholeOrNotAtAll) {
    using Paste = TBufferCopia::TPasteOutcome (TBufferCopia::*)(TGridData*, int32_t, int32_t, bool);
    using Refusal = TBufferCopia::TRefusal;
    struct Case {
        const char* what;
        int32_t kind;
        TCellRect copied;
        bool filter;  // an active filter, which never turns, stands in the block
        Paste paste;
        int32_t column, row;
        Refusal refusal;
    };
    // last is the last column and row index of a default grid; each edge case below lands the
    // block one or two squares past it.
    const int32_t last = GridDefaultSize - 1;
    // clang-format off
    const Case cases[] = {
        {"filter turned a quarter", GridHeadEnd, {1, 1, 5, 3}, true, &TBufferCopia::PasteRotated90, 10, 5, Refusal::CannotTurn},
        {"filter turned a half", GridHeadEnd, {1, 1, 5, 3}, true, &TBufferCopia::PasteRotated180, 10, 5, Refusal::CannotTurn},
        {"filter turned three quarters", GridHeadEnd, {1, 1, 5, 3}, true, &TBufferCopia::PasteRotated270, 10, 5, Refusal::CannotTurn},
        {"filter mirrored", GridHeadEnd, {1, 1, 5, 3}, true, &TBufferCopia::PasteMirrored, 10, 5, Refusal::None},
        {"past the right edge", GridNetwork, {1, 1, 2, 3}, false, &TBufferCopia::PasteRotated90, last, 5, Refusal::OutsideGrid},
        {"past the bottom", GridNetwork, {1, 1, 2, 3}, false, &TBufferCopia::PasteRotated270, 10, last - 1, Refusal::OutsideGrid},
        {"onto the terminal's row", GridHeadEnd, {1, 1, 2, 3}, false, &TBufferCopia::PasteRotated180, 10, last - 1, Refusal::OutsideGrid},
        {"mirrored past the edge", GridNetwork, {1, 1, 2, 3}, false, &TBufferCopia::PasteMirrored, last - 1, 5, Refusal::OutsideGrid},
        {"empty squares off the grid", GridNetwork, {1, 1, 2, 5}, false, &TBufferCopia::PasteRotated90, 10, last - 2, Refusal::None},
        {"plain past the right edge", GridNetwork, {1, 1, 2, 3}, false, &TBufferCopia::Paste, last - 1, 5, Refusal::OutsideGrid},
        {"plain past the bottom", GridNetwork, {1, 1, 2, 3}, false, &TBufferCopia::Paste, 10, last, Refusal::OutsideGrid},
        {"plain onto the terminal's row", GridHeadEnd, {1, 1, 2, 3}, false, &TBufferCopia::Paste, 10, last - 1, Refusal::OutsideGrid},
        {"plain, empty squares off the grid", GridNetwork, {1, 1, 2, 5}, false, &TBufferCopia::Paste, last - 2, 5, Refusal::None},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridData source(nullptr, GridDefaultSize, GridDefaultSize, c.kind);
        for (int32_t r = 1; r <= 2; ++r)
            for (int32_t col = 1; col <= 3; ++col) Put(source, col, r, "c");
        bool filter = false;
        if (c.filter) {
            auto owned =
                std::make_unique<TFiltroAT>(&source, 0, 0, 1, 1, AutoMixOneInput, AutoMixOutputCentre);
            ASSERT_TRUE(source.InsertCell(std::move(owned), false, 0));
            filter = true;
        }
        TBufferCopia copy;
        copy.Copy(&source, c.copied);
        TGridData target(nullptr, GridDefaultSize, GridDefaultSize, c.kind);
        // A cell already standing on the target gives the before-set something to compare; a
        // refused paste must leave it and every other square as they were.
        Put(target, last - 1, 5, "there before");
        const std::set<Square> before = Occupied(target);
        // Pastes here are recorded, so a refusal must also be seen to leave the undo list empty.
        const TBufferCopia::TPasteOutcome outcome = (copy.*c.paste)(&target, c.column, c.row, true);
        EXPECT_EQ(outcome.Refusal, c.refusal);
        if (c.refusal == Refusal::None) {
            EXPECT_NE(Occupied(target), before);
            // An accepted paste is recorded as one step with the paste caption.
            EXPECT_EQ(target.UndoList->GetMenuCaption(), "&Annulla incolla");
            continue;
        }
        EXPECT_EQ(Occupied(target), before);
        EXPECT_EQ(target.Signs->Count(), 0);
        EXPECT_TRUE(target.UndoList->Empty());
        // With the filter in the block, the outcome names the filter as the cell that refused.
        EXPECT_EQ(outcome.Cell, filter ? "Filtro attivo" : "");
        // Cleared before the next case so that leftover cells do not survive into TearDown's
        // count.
        copy.Clear();
        target.Clear();
        source.Clear();
    }
}

TEST_F(CopyBufferTest, APasteIsOneUndoStep) {
    TGridData target(nullptr, 75, 75, GridNetwork);
    TCellaProva* a = Put(target, 10, 5, "a");
    TCellaProva* b = Put(target, 11, 5, "b");
    // An earlier step to fall back to, which shows that undoing the paste stops at this marker.
    target.UndoList->PushMarker(0, CaptionDelete);
    buffer.Copy(&Source(), TCellRect{1, 1, 1, 3});  // three cells
    // The pasted row covers a and b at (10, 5) and (11, 5), so the paste both removes cells and
    // inserts them.
    buffer.Paste(&target, 10, 5, true);
    EXPECT_EQ(target.UndoList->GetMenuCaption(), "&Annulla incolla");
    // Five records in one group, matching the two cells displaced plus the three pasted.
    EXPECT_EQ(target.UndoList->Record(0).GroupCount, 5);
    EXPECT_EQ(CellsOn(target),
              (std::map<Square, AnsiString>{{{10, 5}, "c1r1"}, {{11, 5}, "c2r1"}, {{12, 5}, "c3r1"}}));

    target.UndoList->Undo();
    EXPECT_EQ(CellsOn(target), (std::map<Square, AnsiString>{{{10, 5}, "a"}, {{11, 5}, "b"}}));
    // Undo returns the very cells that were displaced, not copies of them.
    EXPECT_EQ(target.CellAt(10, 5), a);
    EXPECT_EQ(target.CellAt(11, 5), b);
    EXPECT_EQ(target.UndoList->GetMenuCaption(), "&Annulla elimina");
}

// A mirrored line worked by hand: LC = 11, so x' = 545 - x and y' = y + 168.
TEST_F(CopyBufferTest, TransformedSignsKeepTheirPointsInHitTestOrder) {
    TGridData target(nullptr, 75, 75, GridNetwork);
    ASSERT_TRUE(Source().AddSign(MakeSign(&Source(), SignLine, 42, 50, 100, 60), false, 0));
    buffer.Copy(&Source(), TCellRect{1, 1, 1, 2});
    ASSERT_EQ(buffer.SignCount(), 1);
    buffer.PasteMirrored(&target, 10, 5, false);
    ASSERT_EQ(target.Signs->Count(), 1);
    const TSegnoGrafico& line = *target.Signs->head;
    // With x' = 545 - x, (42, 50) goes to (503, 218) and (100, 60) to (445, 228); the ends are
    // then swapped so the lesser x comes first, keeping each point's y with it.
    EXPECT_EQ((std::vector<int32_t>{line.X1, line.Y1, line.X2, line.Y2}),
              (std::vector<int32_t>{445, 228, 503, 218}));
    EXPECT_EQ(line.Grid, &target);
    EXPECT_TRUE(line.HitTest(5, 10, 5, 10));
    // The mirrored line is found from the square its cell went to.
    EXPECT_FALSE(target.SignsAt(10, 5).empty());

    // A box turned a quarter: corners least first, on the square its cell went to.
    TGridData turned(nullptr, 75, 75, GridNetwork);
    ASSERT_TRUE(Source().AddSign(MakeSign(&Source(), SignRectangle, 42, 42, 83, 83), false, 0));
    buffer.Copy(&Source(), TCellRect{1, 1, 2, 3});
    buffer.PasteRotated90(&turned, 10, 5, false);
    // The second copy also takes the line, so the list holds two signs and the box is the one
    // after the head.
    const TSegnoGrafico* box = turned.Signs->head->Next;
    ASSERT_NE(box, nullptr);
    // The box keeps its 41-unit sides and has its corners put least first after the turn.
    EXPECT_EQ((std::vector<int32_t>{box->X1, box->Y1, box->X2, box->Y2}),
              (std::vector<int32_t>{462, 210, 503, 251}));
    EXPECT_EQ(CellsOn(turned)[(Square{11, 5})], "c1r1");

    // Undoing a recorded paste takes the pasted signs away again.
    buffer.Paste(&target, 30, 30, true);
    // The recorded paste at (30, 30) adds both signs of the buffer to the one already there.
    EXPECT_EQ(target.Signs->Count(), 3);
    target.UndoList->Undo();
    EXPECT_EQ(target.Signs->Count(), 1);
}

TEST_F(CopyBufferTest, OrderSignPointsByKind) {
    // A line swaps its two points whole so the lesser x comes first; a rectangle or a text takes
    // the least and greatest of each coordinate on its own: (100, 5)-(10, 50) becomes (10,
    // 5)-(100, 50).
    struct Case {
        int32_t kind, x1, y1, x2, y2;
        std::vector<int32_t> ordered;
    };
    // clang-format off
    const Case cases[] = {
        {SignLine, 100, 5, 10, 50, {10, 50, 100, 5}},
        {SignLine, 10, 50, 100, 5, {10, 50, 100, 5}},
        {SignRectangle, 100, 50, 10, 5, {10, 5, 100, 50}},
        {SignText, 100, 5, 10, 50, {10, 5, 100, 50}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TSegnoGrafico sign(nullptr);
        sign.Kind = c.kind;
        sign.X1 = c.x1;
        sign.Y1 = c.y1;
        sign.X2 = c.x2;
        sign.Y2 = c.y2;
        OrderSignPoints(sign);
        EXPECT_EQ((std::vector<int32_t>{sign.X1, sign.Y1, sign.X2, sign.Y2}), c.ordered) << c.kind;
    }
}

TEST_F(CopyBufferTest, CopyToMakesAnExactCopyWithItsOwnTerminal) {
    TGridData& grid = Source();
    Put(grid, 20, 10, "wide", 3);
    // Two cells on the same square (30, 12); down is inserted before across, and the copy must
    // give back the one whose Orientation is 0 at that square.
    auto acrossOwned = std::make_unique<TCellaProva>(nullptr, 30, 12, 1, 1, 0, true, 1);
    auto* across = acrossOwned.get();
    auto downOwned = std::make_unique<TCellaProva>(nullptr, 30, 12, 1, 1, 0, true, 0);
    auto* down = downOwned.get();
    ASSERT_TRUE(grid.InsertCell(std::move(downOwned), false, 0));
    ASSERT_TRUE(grid.InsertCell(std::move(acrossOwned), false, 0));
    ASSERT_TRUE(grid.AddSign(MakeSign(&grid, SignText, 100, 100, 300, 120), false, 0));
    // A line with a point at negative x, so the byte comparison also covers a sign that starts
    // left of the grid.
    ASSERT_TRUE(grid.AddSign(MakeSign(&grid, SignLine, -20, 400, 200, 380), false, 0));

    TGridData copy(nullptr, 10, 10, GridNetwork);
    // The target's own buffer is filled first, to show that CopyTo leaves it alone.
    copy.CopyBuffer->Copy(&grid, TCellRect{1, 1, 2, 3});
    grid.CopyTo(copy);
    TMemoryStream original, copied;
    grid.Save(original, RecordVersion);
    copy.Save(copied, RecordVersion);
    // Equal saved bytes show that cells, signs and their order all came across.
    EXPECT_EQ(original.Bytes(), copied.Bytes());
    ASSERT_NE(copy.Anchor, nullptr);
    // The copy has its own terminal object of the terminal's type, not a pointer to the source's.
    EXPECT_NE(copy.Anchor, grid.Anchor);
    EXPECT_EQ(copy.Anchor->TypeCode, CodeHeadEnd);
    EXPECT_EQ(copy.CellAt(30, 12)->Overlay->Orientation, 0);
    EXPECT_EQ(copy.CopyBuffer->CellCount(), 6) << "the target's own buffer is left alone";
}

}  // namespace
