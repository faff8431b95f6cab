// A block pasted from "Modifica", as a person does it: the block dragged
// over with the mouse, "Copia", a click where it goes, then "Incolla",
// "Incolla speculare" or "Incolla ruotato" and a turn. Every cell of the
// block, one square or many, comes to cover the image of its squares, and
// the connectivity analysis finds the copy joined as the block was. A block
// holding a cell that cannot turn so, or that would not land whole on the
// grid, is refused with a message and the drawing stays as it was.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_form.h"
#include "cells/active_filters.h"
#include "cells/anchors.h"
#include "cells/cables.h"
#include "cells/mixers.h"
#include "cells/outlets.h"
#include "cells/switches.h"
#include "cells/taps.h"
#include "cells/terminations.h"
#include "document/copy_buffer.h"
#include "document/grid.h"
#include "document/project.h"
#include "document/undo.h"
#include "platform/comctrls.h"
#include "qt/designed_project.h"
#include "qt/menu_clicks.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

using qttest::Settle;
using qttest::WidgetOf;

namespace {

enum class TTurn { Plain, Mirrored, Quarter, Half, ThreeQuarters };

const char* TurnName(TTurn turn) {
    switch (turn) {
    case TTurn::Plain: return "plain";
    case TTurn::Mirrored: return "mirrored";
    case TTurn::Quarter: return "90";
    case TTurn::Half: return "180";
    case TTurn::ThreeQuarters: return "270";
    }
    return "";
}

// Where the turn takes square (column, row) of the block b when the copy's
// first square is (C, R): worked out from the picture of the turn, apart
// from the program's own sums.
std::pair<int32_t, int32_t> Image(TTurn turn, const TCellRect& b, int32_t C, int32_t R, int32_t column,
                                  int32_t row) {
    const int32_t x = column - b.Left, y = row - b.Top;        // offsets in the block
    const int32_t w = b.Right - b.Left, h = b.Bottom - b.Top;  // its last offsets
    switch (turn) {
    case TTurn::Plain: return {C + x, R + y};
    case TTurn::Mirrored: return {C + (w - x), R + y};
    case TTurn::Quarter: return {C + (h - y), R + x};  // clockwise: the left side goes up
    case TTurn::Half: return {C + (w - x), R + (h - y)};
    case TTurn::ThreeQuarters: return {C + y, R + (w - x)};
    }
    return {0, 0};
}

TCellRect ImageRect(TTurn turn, const TCellRect& b, int32_t C, int32_t R, const TCellRect& r) {
    const auto [c1, r1] = Image(turn, b, C, R, r.Left, r.Top);
    const auto [c2, r2] = Image(turn, b, C, R, r.Right, r.Bottom);
    return TCellRect{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

bool IsCable(const TCella* cell) { return cell && cell->HasRole(RoleCableSegment); }

// Every cell standing on the grid with its squares, the cable crossing
// another's square too: a command that changed nothing leaves the same cells
// on the same squares.
std::set<std::pair<const TCella*, std::tuple<int32_t, int32_t, int32_t, int32_t>>> CellsOn(
    const TGridData& grid) {
    std::set<std::pair<const TCella*, std::tuple<int32_t, int32_t, int32_t, int32_t>>> cells;
    for (int32_t c = 0; c < grid.Columns; ++c)
        for (int32_t r = 0; r < grid.Rows; ++r)
            for (const TCella* cell = grid.CellAt(c, r); cell; cell = cell->Overlay) {
                const TCellRect s = cell->GetGridRect();
                cells.insert({cell, {s.Top, s.Left, s.Bottom, s.Right}});
            }
    return cells;
}

// A rect as a sortable key.
using TKey = std::tuple<int32_t, int32_t, int32_t, int32_t>;
TKey Key(const TCellRect& r) { return {r.Top, r.Left, r.Bottom, r.Right}; }

// What the connectivity analysis makes of the cells standing on a rectangle
// of a grid, alone on a grid of their own: per cell (by its squares) its
// type code, and for a component each output's next component past the
// cables (by its squares) with the port it enters by.
struct TDrawingFound {
    bool analysed = false;
    std::map<TKey, int32_t> cells;  // squares -> type code
    // (component's squares, output, next component's squares, its port)
    std::set<std::tuple<TKey, int32_t, TKey, int32_t>> links;
};

TDrawingFound Analyse(TGridData& grid, const TCellRect& area) {
    TDrawingFound found;
    TBufferCopia buffer;
    buffer.Copy(&grid, area);
    TGridData alone(nullptr, grid.Columns, grid.Rows, grid.Kind);
    buffer.Paste(&alone, area.Left, area.Top, false);
    found.analysed = alone.Analyse(false);
    std::set<const TCella*> seen;
    for (int32_t c = area.Left; c <= area.Right; ++c)
        for (int32_t r = area.Top; r <= area.Bottom; ++r)
            for (TCella* cell = alone.CellAt(c, r); cell; cell = cell->Overlay) {
                if (!seen.insert(cell).second) continue;
                found.cells[Key(cell->GetGridRect())] = cell->TypeCode;
                if (IsCable(cell)) continue;
                for (size_t k = 0; k < cell->OutputCell.size(); ++k) {
                    TCella* next = cell->OutputCell[k];
                    int32_t port = cell->OutputPort[k];
                    for (int guard = 0; IsCable(next) && guard < 200; ++guard) {
                        port = next->OutputCell.empty() ? -1 : next->OutputPort[0];
                        next = next->OutputCell.empty() ? nullptr : next->OutputCell[0];
                    }
                    if (next)
                        found.links.insert({Key(cell->GetGridRect()), static_cast<int32_t>(k),
                                            Key(next->GetGridRect()), port});
                }
            }
    return found;
}

TKey ImageKey(TTurn turn, const TCellRect& b, int32_t C, int32_t R, const TKey& k) {
    const auto [top, left, bottom, right] = k;
    return Key(ImageRect(turn, b, C, R, TCellRect{top, left, bottom, right}));
}

// The person at the main window.
class QtRotatedPaste : public ::testing::Test {
protected:
    void SetUp() override {
        bar = started.bar;
        ASSERT_NE(bar, nullptr);
    }

    TAntenne& Form() { return started.form; }
    TDrawWindow* Window() { return Form().DrawWindow; }

    void ShowPage(const char* page) {
        TTabControl* tabs = Form().TabControl;
        const int index = tabs->Tabs->IndexOf(page);
        ASSERT_GE(index, 0) << page;
        const TRect tab = tabs->TabRect(index);
        qttest::Click(WidgetOf(tabs), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(qttest::WaitUntil([&] { return Form().SelectedPage() == page; })) << page;
        Settle();
    }

    QPoint Middle(int32_t column, int32_t row) {
        const TRect r = Window()->CellRect(column, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* view = WidgetOf(Window());
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        Settle();
    }
    // The block dragged over with the left button, from its first square to its last.
    void DragOver(const TCellRect& block) {
        Send(QEvent::MouseButtonPress, Middle(block.Left, block.Top), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, Middle(block.Right, block.Bottom), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, Middle(block.Right, block.Bottom), Qt::LeftButton, Qt::NoButton);
    }
    void ClickSquare(int32_t column, int32_t row) {
        QTest::mouseClick(WidgetOf(Window()), Qt::LeftButton, {}, Middle(column, row));
        Settle();
    }
    // A square of the view clicked, then the arrow keys pressed until the
    // cursor stands on (column, row), the view scrolling along.
    void WalkTo(int32_t column, int32_t row) {
        ClickSquare(Window()->LeftCol + 1, Window()->TopRow + 1);
        QWidget* view = WidgetOf(Window());
        for (int i = 0; i < 200 && Window()->Col != column; ++i)
            QTest::keyClick(view, Window()->Col < column ? Qt::Key_Right : Qt::Key_Left);
        for (int i = 0; i < 200 && Window()->Row != row; ++i)
            QTest::keyClick(view, Window()->Row < row ? Qt::Key_Down : Qt::Key_Up);
        Settle();
        ASSERT_EQ(Window()->Selection.Get(), (TGridRect{column, row, column, row}));
    }

    // "Modifica", then each item of the path in the menu that shows it.
    void ChooseFromEditMenu(const std::vector<QString>& path) {
        qttest::ChooseFromMenu(bar, "&Modifica", path);
    }
    void Paste(TTurn turn) {
        switch (turn) {
        case TTurn::Plain: ChooseFromEditMenu({"&Incolla"}); break;
        case TTurn::Mirrored: ChooseFromEditMenu({"Incolla &speculare"}); break;
        case TTurn::Quarter: ChooseFromEditMenu({"Incolla &ruotato", "90°"}); break;
        case TTurn::Half: ChooseFromEditMenu({"Incolla &ruotato", "180°"}); break;
        case TTurn::ThreeQuarters: ChooseFromEditMenu({"Incolla &ruotato", "270°"}); break;
        }
    }

    // The drawing on grid's block dragged over and copied with "Copia"
    // (the view scrolled back to it first); what the analysis finds of it.
    TDrawingFound CopyBlock(TGridData& grid, const TCellRect& block) {
        const TDrawingFound before = Analyse(grid, block);
        EXPECT_TRUE(before.analysed) << "the block as drawn is joined";
        WalkTo(block.Left, block.Top);
        DragOver(block);
        EXPECT_TRUE(Window()->Selection.Get() ==
                    (TGridRect{block.Left, block.Top, block.Right, block.Bottom}));
        ChooseFromEditMenu({"&Copia"});
        return before;
    }

    // The drawing on grid's block copied with the mouse and "Copia", then
    // pasted with each turn at (C, R) of the shown grid: analysed, and
    // taken away again with "Annulla incolla".
    void PasteEachTurn(TGridData& grid, const TCellRect& block, int32_t C, int32_t R,
                       std::initializer_list<TTurn> turns) {
        const TDrawingFound before = CopyBlock(grid, block);
        ASSERT_TRUE(before.analysed);
        for (TTurn turn : turns) {
            SCOPED_TRACE(TurnName(turn));
            PasteAndExpect(grid, before, block, turn, C, R);
        }
    }

    // The copied block pasted with the turn at (C, R), with no message, and
    // found there (see ExpectPasted).
    void PasteAndExpect(TGridData& grid, const TDrawingFound& before, const TCellRect& block, TTurn turn,
                        int32_t C, int32_t R) {
        WalkTo(C, R);
        qttest::TBoxAnswers boxes("OK");
        Paste(turn);
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
        ExpectPasted(grid, before, block, turn, C, R);
    }

    // The copied block pasted with the turn at (C, R) and refused with that
    // message: the same cells on the same squares, the undo list as it was.
    void ExpectRefused(TGridData& grid, TTurn turn, int32_t C, int32_t R, const std::string& message) {
        const auto drawn = CellsOn(grid);
        const AnsiString undoCaption = grid.UndoList->GetMenuCaption();
        const int32_t undoCount = grid.UndoList->Count();
        WalkTo(C, R);
        qttest::TBoxAnswers boxes("OK");
        Paste(turn);
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{message});
        EXPECT_TRUE(CellsOn(grid) == drawn) << "the drawing changed";
        EXPECT_EQ(grid.UndoList->GetMenuCaption(), undoCaption);
        EXPECT_EQ(grid.UndoList->Count(), undoCount);
    }

    // The copy of the block found by the analysis with its first square at
    // (C, R), every cell covering the image of its squares and joined as in
    // the block; then taken away again with "Annulla incolla".
    void ExpectPasted(TGridData& grid, const TDrawingFound& before, const TCellRect& block, TTurn turn,
                      int32_t C, int32_t R) {
        const TCellRect whole = ImageRect(turn, block, C, R, block);
        const TDrawingFound after = Analyse(grid, whole);
        EXPECT_TRUE(after.analysed) << "the copy is joined";
        // Every cell in place, turned or mirrored, covering the image of its squares.
        std::map<TKey, int32_t> expected;
        for (const auto& [squares, type] : before.cells)
            expected[ImageKey(turn, block, C, R, squares)] = type;
        EXPECT_EQ(after.cells, expected);
        // Joined as in the block: the same next component on each output
        // (a mirror numbers a wide cell's outputs the other way round).
        auto joins = [&](const TDrawingFound& found, bool image) {
            std::set<std::tuple<TKey, int32_t, TKey, int32_t>> seen;
            for (auto [from, output, to, port] : found.links) {
                if (image) {
                    from = ImageKey(turn, block, C, R, from);
                    to = ImageKey(turn, block, C, R, to);
                }
                if (turn == TTurn::Mirrored) output = port = 0;
                seen.insert({from, output, to, port});
            }
            return seen;
        };
        EXPECT_FALSE(before.links.empty());
        EXPECT_EQ(joins(after, false), joins(before, true));
        const QImage shot = WidgetOf(&Form())->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(
            qttest::Artefact(std::string("rotated-paste-") + (grid.Kind == GridNetwork ? "rete-" : "testa-") +
                             TurnName(turn) + "-" + std::to_string(C) + "-" + std::to_string(R) + ".png"))));
        // One undo takes the paste away.
        EXPECT_EQ(grid.UndoList->GetMenuCaption(), "&Annulla incolla");
        ChooseFromEditMenu({"&Annulla incolla"});
        EXPECT_TRUE(Analyse(grid, whole).cells.empty());
    }

    qttest::TStartedProgram started;
    QMenuBar* bar = nullptr;
};

template <class Cell, class... Args>
TCella* Put(TGridData& grid, Args... args) {
    auto owned = std::make_unique<Cell>(&grid, args...);
    TCella* cell = owned.get();
    cell->Described = 1;
    EXPECT_TRUE(grid.InsertCell(std::move(owned), false, 0)) << cell->GetTypeName();
    return cell;
}

// Straight cable pieces: 0 up and down, 1 across; bends by the sides they
// join: 0 left and bottom, 1 left and top, 2 top and right, 3 right and bottom.
void Cable(TGridData& grid, int32_t column, int32_t row, int32_t orientation, bool bend = false) {
    Put<TNCavo>(grid, orientation, 0, column, row, static_cast<uint8_t>(bend ? 1 : 0), 0);
}

}  // namespace

// "Rete": an entry point feeding a tap of four outlets over two squares,
// closed by a termination.
TEST_F(QtRotatedPaste, RotatedPasteKeepsModulesOnRete) {
    TGridData& grid = *Form().CurrentProject->NetworkGrid;
    DrawTwoTaps(*Form().CurrentProject);
    ShowPage(PageRete);
    const int32_t c = Window()->LeftCol + 1, r = Window()->TopRow + 5;
    Put<TAncoraI>(grid, 0, 0, c + 1, r);
    Put<TDerivatore>(grid, 0, 0, c + 1, r + 1, 1, 4);
    for (int32_t y : {r + 1, r + 2}) {
        Put<TPresaD>(grid, 3, 0, c + 2, y, CodeEndOutlet, 1);
        Put<TPresaD>(grid, 1, 0, c, y, CodeEndOutlet, 1);
    }
    Put<TChiusura>(grid, 0, 0, c + 1, r + 3, 1);
    ASSERT_EQ(grid.CellAt(c + 1, r + 2), grid.CellAt(c + 1, r + 1)) << "the tap covers two squares";
    Window()->Invalidate();
    PasteEachTurn(grid, TCellRect{r, c, r + 3, c + 2}, c + 6, r,
                  {TTurn::Quarter, TTurn::Half, TTurn::ThreeQuarters, TTurn::Mirrored});
}

// "Testa": entry points on the three inputs of a mixer over three squares by
// three, an exit point under its output.
TEST_F(QtRotatedPaste, RotatedPasteKeepsModulesOnTesta) {
    TGridData& grid = *Form().CurrentProject->HeadEndGrid;
    ShowPage(PageTesta);
    const int32_t c = Window()->LeftCol + 1, r = Window()->TopRow + 1;
    for (int32_t k = 0; k < 3; ++k) Put<TAncoraI>(grid, 0, 0, c + k, r);
    Put<TMiscelatore>(grid, 0, 0, c, r + 1, 3);
    Put<TAncoraO>(grid, 0, 0, c + 1, r + 4);
    ASSERT_EQ(grid.CellAt(c + 2, r + 3), grid.CellAt(c, r + 1)) << "the mixer covers nine squares";
    Window()->Invalidate();
    PasteEachTurn(grid, TCellRect{r, c, r + 4, c + 2}, c + 6, r,
                  {TTurn::Quarter, TTurn::Half, TTurn::ThreeQuarters, TTurn::Mirrored});
}

// A head end's block from (c, r): an entry point, a corner cable, an active
// filter of three squares by five, the bent cable from it to a mixer of two
// inputs, whose other input comes from a second entry point, and the exit
// point under the mixer. The block's squares, five by nine.
TCellRect DrawFilterBlock(TGridData& grid, int32_t c, int32_t r) {
    Put<TAncoraI>(grid, 0, 0, c, r);
    Cable(grid, c, r + 1, 2, true);      // from above, on to the right
    Cable(grid, c + 1, r + 1, 1);        // across
    Cable(grid, c + 2, r + 1, 0, true);  // from the left, down into the filter
    TCella* filter = Put<TFiltroAT>(grid, 0, 0, c + 1, r + 2, AutoMixOneInput, AutoMixOutputCentre);
    Cable(grid, c + 2, r + 7, 2, true);  // from the filter, on to the mixer
    Put<TMiscelatore>(grid, 0, 0, c + 3, r + 7, 2);
    Put<TAncoraI>(grid, 0, 0, c + 4, r + 6);
    Cable(grid, c + 4, r + 7, 1, true);  // from above, into the mixer's right
    Put<TAncoraO>(grid, 0, 0, c + 3, r + 8);
    EXPECT_EQ(grid.CellAt(c + 3, r + 6), filter) << "the filter covers fifteen squares";
    return TCellRect{r, c, r + 8, c + 4};
}

// A network's block from (c, r): a multiswitch over four squares by two
// with its four risers from entry points above, the last one brought round
// by two bent cables, and its four outlets at its sides, two of them along
// a cable. The block's squares, eight by four; the multiswitch's last row is
// the block's.
TCellRect DrawMultiswitchBlock(TGridData& grid, int32_t c, int32_t r) {
    for (int32_t k = 0; k < 3; ++k) {
        Put<TAncoraI>(grid, 0, 0, c + 2 + k, r);
        Cable(grid, c + 2 + k, r + 1, 0);  // a riser down into input k
    }
    Put<TAncoraI>(grid, 0, 0, c + 6, r);
    Cable(grid, c + 6, r + 1, 1, true);  // from above, on to the left
    Cable(grid, c + 5, r + 1, 3, true);  // from the right, down into input 3
    auto owned = std::make_unique<TSwitchN>(&grid, 0, 0, c + 2, r + 2, CodeSwitchN, 4, 4);
    TSwitch* multiswitch = owned.get();
    multiswitch->Variant = 1;  // the user outputs at its sides, right, left, right, left
    multiswitch->SetPortCounts();
    multiswitch->Described = 1;
    EXPECT_TRUE(grid.InsertCell(std::move(owned), false, 0));
    Put<TPresaD>(grid, 3, 0, c + 6, r + 2, CodeEndOutlet, 1);
    Put<TPresaD>(grid, 1, 0, c + 1, r + 2, CodeEndOutlet, 1);
    Cable(grid, c + 6, r + 3, 1);
    Put<TPresaD>(grid, 3, 0, c + 7, r + 3, CodeEndOutlet, 1);
    Cable(grid, c + 1, r + 3, 1);
    Put<TPresaD>(grid, 1, 0, c, r + 3, CodeEndOutlet, 1);
    EXPECT_EQ(grid.CellAt(c + 5, r + 3), multiswitch) << "the multiswitch covers eight squares";
    return TCellRect{r, c, r + 3, c + 7};
}

// "Testa": a corner cable, an active filter of three squares by five and the
// cable to a mixer. The filter turns no way: each turned paste is refused
// with a message that names it, and the drawing stays as it was; mirrored,
// the block is pasted whole and joined.
TEST_F(QtRotatedPaste, RotatedPasteKeepsModulesRefusesAFilterThatCannotTurn) {
    TGridData& grid = *Form().CurrentProject->HeadEndGrid;
    ShowPage(PageTesta);
    const TCellRect block = DrawFilterBlock(grid, Window()->LeftCol + 1, Window()->TopRow + 1);
    Window()->Invalidate();
    const int32_t C = block.Left + 6, R = block.Top;

    CopyBlock(grid, block);
    for (TTurn turn : {TTurn::Quarter, TTurn::Half, TTurn::ThreeQuarters}) {
        SCOPED_TRACE(TurnName(turn));
        ExpectRefused(
            grid, turn, C, R,
            "Il blocco non è stato incollato: il componente Filtro attivo non si può ruotare così.");
    }
    PasteEachTurn(grid, block, C, R, {TTurn::Mirrored});
}

// "Rete" and "Testa": a block holding a module over several squares, cables
// and bent cables, pasted with "Incolla" where it would not land whole: one
// column past the right edge, with the module across the right edge, with
// the module past the bottom, and on "Testa" onto the terminal's row. Each
// paste is refused with a message, and the drawing and the undo list stay
// as they were. Against both edges at once the block fits and is pasted
// whole, joined as drawn; on "Rete" a paste on the first row, from the
// square's popup, goes whole to the row below.
TEST_F(QtRotatedPaste, PastePastTheEdgeRefused) {
    const std::string refused =
        "Il blocco non è stato incollato: in questa posizione uscirebbe dallo schema.";
    struct Sheet {
        const char* page;
        TGridData* grid;
        TCellRect (*draw)(TGridData&, int32_t, int32_t);
        int32_t moduleRight, moduleBottom;  // the module's last column and row in the block
        int32_t lastRow;                    // the last row a cell may take
    };
    TProgetto& project = *Form().CurrentProject;
    const Sheet sheets[] = {
        {PageRete, project.NetworkGrid, DrawMultiswitchBlock, 5, 3, project.NetworkGrid->Rows - 1},
        {PageTesta, project.HeadEndGrid, DrawFilterBlock, 3, 6, project.HeadEndGrid->Rows - 2},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.page);
        TGridData& grid = *sheet.grid;
        ShowPage(sheet.page);
        const TCellRect block = sheet.draw(grid, Window()->LeftCol + 1, Window()->TopRow + 1);
        Window()->Invalidate();
        const int32_t width = block.Right - block.Left + 1, height = block.Bottom - block.Top + 1;
        const int32_t lastColumn = grid.Columns - 1;
        const TDrawingFound before = CopyBlock(grid, block);
        ASSERT_TRUE(before.analysed);
        // Where the block's first square goes.
        const struct {
            const char* what;
            int32_t column, row;
        } past[] = {
            {"one column past the right edge", lastColumn - width + 2, 5},
            {"the module across the right edge", lastColumn - sheet.moduleRight + 1, 5},
            {"the module past the bottom", 10, sheet.lastRow - sheet.moduleBottom + 1},
            {"one row past the bottom", 10, sheet.lastRow - height + 2},
        };
        for (const auto& p : past) {
            SCOPED_TRACE(p.what);
            ExpectRefused(grid, TTurn::Plain, p.column, p.row, refused);
        }
        PasteAndExpect(grid, before, block, TTurn::Plain, lastColumn - width + 1, sheet.lastRow - height + 1);
        if (grid.Kind != GridNetwork) continue;

        // The popup of a square of the network's first row: the block goes
        // to the row below.
        const int32_t C = block.Right + 3;
        for (int32_t c = C; c < C + width; ++c)
            ASSERT_EQ(grid.CellAt(c, 0), nullptr) << "the first row is free above the paste";
        WalkTo(C, 0);  // the first row in view, then the cursor on the row below
        WalkTo(C, 1);
        qttest::TBoxAnswers boxes("OK");
        qttest::ChooseFromPopup(WidgetOf(Window()), Middle(C, 0), "&Incolla");
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
        EXPECT_EQ(Window()->Selection.Get(), (TGridRect{C, 0, C, 0})) << "pasted at the square clicked";
        ExpectPasted(grid, before, block, TTurn::Plain, C, 1);
    }
}
