// The joins of a staircase's assembly: an exit anchor and its partner, taken
// before the blocks move, are joined by a run only while both still stand on
// the grid. The moves and the runs drawn between the joins free the cells
// they cover, and a cell made afterwards may take the very address a freed
// one had: a join finds its ends by their identity, and a lost end makes a
// lost join, counted as the assembly counts one.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "autodesign/engine.h"
#include "cells/anchors.h"
#include "cells/cables.h"
#include "document/grid.h"
#include "support/globals_fixture.h"

namespace {

constexpr int32_t Column = 4, ExitRow = 3, EntryRow = 9;
constexpr int32_t FacingDown = 0;

// What happens to one end of the join, and when.
enum class TLoss { None, RemadeInPlace, CoveredByCable, CoveredTwice };
enum class TWhen { BeforeTheEndsAreFound, BeforeTheJoin };

class StaircaseJoinsTest : public GlobalsTest {
protected:
    StaircaseJoinsTest() : engine(&globals.Reporter()), grid(nullptr, 12, 14, GridWork) {
        globals.Reporter().SetTarget(nullptr);
        engine.CableTemplate->Owner = &grid;
        grid.InsertCell(std::make_unique<TAncoraO>(nullptr, FacingDown, 0, Column, ExitRow), false, 0);
        grid.InsertCell(std::make_unique<TAncoraI>(nullptr, FacingDown, 0, Column, EntryRow), false, 0);
    }
    TCella* Exit() const { return grid.CellAt(Column, ExitRow); }
    TCella* Entry() const { return grid.CellAt(Column, EntryRow); }

    // The cell freed and a new anchor of its kind made in the very storage it
    // had, as an allocator may do, and put on the same square: the same
    // address, another cell.
    TCella* RemakeInPlace(TCella* cell) {
        const bool entry = cell->TypeCode == CodeEntryAnchor;
        const int32_t column = cell->Column, row = cell->Row;
        TCella* storage = grid.TakeOutCell(cell).release();
        storage->~TCella();
        TCella* made = entry ? static_cast<TCella*>(new (storage) TAncoraI(nullptr, FacingDown, 0, column, row))
                             : static_cast<TCella*>(new (storage) TAncoraO(nullptr, FacingDown, 0, column, row));
        EXPECT_EQ(made, cell);
        grid.InsertCell(std::unique_ptr<TCella>(made), false, 0);
        return made;
    }
    // A cable drawn over the cell, which is freed: its square is read before.
    TCella* Cover(TCella* cell) {
        const int32_t column = cell->Column, row = cell->Row;
        grid.InsertCell(std::make_unique<TNCavo>(nullptr, 0, 0, column, row, 0, 0), false, 0);
        return grid.CellAt(column, row);
    }
    TCella* Lose(TLoss loss, TCella* cell) {
        switch (loss) {
        case TLoss::None: return cell;
        case TLoss::RemadeInPlace: return RemakeInPlace(cell);
        case TLoss::CoveredByCable: return Cover(cell);
        // The second run's cable is made once the anchor is freed: it may
        // take the address the anchor left.
        case TLoss::CoveredTwice: return Cover(Cover(cell));
        }
        return cell;
    }

    TCreaAuto engine;
    TGridData grid;
};

TEST_F(StaircaseJoinsTest, JoinsNeverTakeAFreedCell) {
    struct TCase {
        TLoss exit, entry;
        TWhen when;
    };
    // clang-format off
    const TCase cases[] = {
        {TLoss::RemadeInPlace,  TLoss::None,           TWhen::BeforeTheJoin},
        {TLoss::None,           TLoss::RemadeInPlace,  TWhen::BeforeTheJoin},
        {TLoss::RemadeInPlace,  TLoss::None,           TWhen::BeforeTheEndsAreFound},
        {TLoss::None,           TLoss::RemadeInPlace,  TWhen::BeforeTheEndsAreFound},
        {TLoss::CoveredByCable, TLoss::None,           TWhen::BeforeTheJoin},
        {TLoss::None,           TLoss::CoveredByCable, TWhen::BeforeTheJoin},
        {TLoss::CoveredByCable, TLoss::None,           TWhen::BeforeTheEndsAreFound},
        {TLoss::CoveredTwice,   TLoss::None,           TWhen::BeforeTheJoin},
        {TLoss::None,           TLoss::CoveredTwice,   TWhen::BeforeTheJoin},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "exit " << int(c.exit) << ", entry " << int(c.entry) << ", when "
                                        << int(c.when));
        grid.Clear();
        grid.RefusedInsertions = grid.DisplacedCells = 0;
        grid.InsertCell(std::make_unique<TAncoraO>(nullptr, FacingDown, 0, Column, ExitRow), false, 0);
        grid.InsertCell(std::make_unique<TAncoraI>(nullptr, FacingDown, 0, Column, EntryRow), false, 0);
        // The link as the assembly reads it from a floor block, before any move.
        const std::vector<TCreaAuto::TAnchorLink> links{{Exit(), Entry(), 0, 0}};
        const bool early = c.when == TWhen::BeforeTheEndsAreFound;
        TCella* exit = Exit();
        TCella* entry = Entry();
        if (early) {
            exit = Lose(c.exit, exit);
            entry = Lose(c.entry, entry);
        }
        const std::vector<TCreaAuto::TJoinEnds> ends = TCreaAuto::JoinEnds(grid, links, 0, true);
        if (!early) {
            ASSERT_EQ(ends.size(), 1u);
            exit = Lose(c.exit, exit);
            entry = Lose(c.entry, entry);
            const int32_t displaced = grid.DisplacedCells;
            engine.JoinEnd(grid, ends[0], engine.Cables[CableRiserTer].get(), 0);
            EXPECT_EQ(grid.DisplacedCells, displaced + 1) << "the lost join is counted";
        } else {
            EXPECT_TRUE(ends.empty());
            EXPECT_EQ(grid.RefusedInsertions, 1) << "the lost link is counted";
        }
        // The cells standing where the ends stood are left as they are:
        // neither linked nor covered by a run.
        for (int32_t row = ExitRow + 1; row < EntryRow; ++row) EXPECT_EQ(grid.CellAt(Column, row), nullptr) << row;
        auto covered = [](TLoss loss) { return loss == TLoss::CoveredByCable || loss == TLoss::CoveredTwice; };
        const int32_t exitKind = covered(c.exit) ? CodeCable : CodeExitAnchor;
        const int32_t entryKind = covered(c.entry) ? CodeCable : CodeEntryAnchor;
        const bool standing = Exit() == exit && Exit()->TypeCode == exitKind && Entry() == entry &&
                              Entry()->TypeCode == entryKind;
        if (!standing) {
            ADD_FAILURE() << "the cells where the ends stood were taken by the join";
            continue;
        }
        for (TCella* cell : {exit, entry}) {
            for (const TCella* linked : cell->OutputCell) EXPECT_EQ(linked, nullptr);
            for (const TCella* linked : cell->InputCell) EXPECT_EQ(linked, nullptr);
        }
    }
}

TEST_F(StaircaseJoinsTest, BothEndsStandingAreJoinedByTheRun) {
    const std::vector<TCreaAuto::TAnchorLink> links{{Exit(), Entry(), 0, 0}};
    const std::vector<TCreaAuto::TJoinEnds> ends = TCreaAuto::JoinEnds(grid, links, 0, true);
    ASSERT_EQ(ends.size(), 1u);
    engine.JoinEnd(grid, ends[0], engine.Cables[CableRiserTer].get(), 0);
    // The run covers the two anchors, as a run between joined anchors does.
    for (int32_t row = ExitRow; row <= EntryRow; ++row) {
        const TCella* there = grid.CellAt(Column, row);
        ASSERT_NE(there, nullptr) << row;
        EXPECT_EQ(there->TypeCode, CodeCable) << row;
    }
    EXPECT_EQ(grid.RefusedInsertions, 0);
    EXPECT_EQ(grid.DisplacedCells, 0);
}

}  // namespace
