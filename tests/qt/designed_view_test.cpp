// The drawing of a building the wizard designs, seen as a person sees it:
// zoomed out and back in with the keyboard, the same squares come back.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "core/cell_codes.h"
#include "document/grid.h"
#include "document/project.h"
#include "qt/designed_project.h"
#include "qt/drawing_steps.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

namespace {

using namespace qttest;

// A multiswitch design on "Rete", scrolled to its middle: Ctrl+I twice
// (42 -> 21 -> 15), Ctrl+O twice (15 -> 21 -> 42). The squares at the top
// left are those of the start, and the drawing looks as it did, pixel for
// pixel. Screenshots: zoom-back-before.png, zoom-back-15.png, zoom-back-after.png.
TEST(QtDesignedView, ZoomingOutAndBackInShowsTheSameDrawing) {
    ScopedProgram program;
    TAntenne* form = StartDesigned(program, 4, 8);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->CurrentProject->Step, 2);
    ClickTab(*form, "Rete");
    ASSERT_TRUE(form->IsPageSelected("Rete"));
    TDrawWindow* window = form->DrawWindow;
    ASSERT_EQ(window->DefaultColWidth.Get(), 42);
    ASSERT_EQ(window->Grid(), form->CurrentProject->NetworkGrid);
    QWidget* grid = WidgetOf(window);
    ASSERT_NE(grid, nullptr);
    const int32_t left = window->LeftCol, top = window->TopRow;
    const QImage before = grid->grab().toImage();
    ASSERT_TRUE(before.save(QString::fromStdString(Artefact("zoom-back-before.png"))));

    grid->setFocus();
    Settle();
    for (int size : {21, 15}) {
        QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(window->DefaultColWidth.Get(), size);
    }
    ASSERT_TRUE(grid->grab().toImage().save(QString::fromStdString(Artefact("zoom-back-15.png"))));
    // At 15 the grid's last squares may hold the view back, never further
    // than they must: the starting square is in view.
    EXPECT_LE(window->LeftCol.Get(), left);
    EXPECT_GT(window->LeftCol + window->VisibleColCount(), left);
    EXPECT_LE(window->TopRow.Get(), top);
    for (int size : {21, 42}) {
        QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(window->DefaultColWidth.Get(), size);
    }
    EXPECT_EQ(window->LeftCol.Get(), left);
    EXPECT_EQ(window->TopRow.Get(), top);
    QImage after = grid->grab().toImage();
    ASSERT_TRUE(after.save(QString::fromStdString(Artefact("zoom-back-after.png"))));
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// The square at the top left of the drawing shown, and whether a cell of
// its grid shows on it.
struct TView {
    int32_t left, top;
};
TView ViewOf(const TDrawWindow* window) { return {window->LeftCol.Get(), window->TopRow.Get()}; }
bool DrawingInView(TDrawWindow* window) {
    for (TCella* c = window->Grid()->Anchor; c; c = c->NextCell)
        if (c->TypeCode != CodeHeadEnd && !window->CellRect(c->Column, c->Row).IsEmpty()) return true;
    return false;
}

void Zoom(TDrawWindow* window, Qt::Key key, std::initializer_list<int> sizes) {
    QWidget* grid = WidgetOf(window);
    grid->setFocus();
    Settle();
    for (int size : sizes) {
        QTest::keyClick(grid, key, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(window->DefaultColWidth.Get(), size);
    }
}

}  // namespace

// In the drawing step, each page keeps its own square at the top left
// through the zooms made on the other: "Rete" shown scrolled towards its
// right-hand squares, "Testa" shown; on "Testa" Ctrl+I twice, then "Rete",
// Ctrl+O twice: "Rete" shows the squares it showed before, its drawing in
// view; "Testa" too. Screenshots: zoom-pages-rete.png, zoom-pages-testa.png.
TEST(QtDesignedView, ZoomKeepsTheDrawingInView) {
    ScopedProgram program;
    TAntenne* form = StartDesigned(program, 4, 8);
    ASSERT_NE(form, nullptr);
    StepWithFine(*form);
    ASSERT_EQ(form->CurrentProject->Step, 1);
    TDrawWindow* window = form->DrawWindow;
    ASSERT_EQ(window->DefaultColWidth.Get(), 42);
    ClickTab(*form, "Rete");
    ASSERT_EQ(window->Grid(), form->CurrentProject->NetworkGrid);
    // The drawing's right-hand part at the left of the view, as with the
    // scroll bar: far enough that the smallest squares, which show the
    // grid's last column sooner, must hold the view back.
    const TCellRect used = window->Grid()->GetUsedArea();
    window->LeftCol = std::max(0, used.Right - 1);
    Settle();
    ASSERT_TRUE(DrawingInView(window));
    const TView rete = ViewOf(window);
    ClickTab(*form, "Testa");
    ASSERT_EQ(window->Grid(), form->CurrentProject->HeadEndGrid);
    ASSERT_TRUE(DrawingInView(window));
    const TView testa = ViewOf(window);

    Zoom(window, Qt::Key_I, {21, 15});
    ClickTab(*form, "Rete");
    ASSERT_EQ(window->DefaultColWidth.Get(), 15);
    // At 15 the view holds back as far as the grid's last squares ask.
    ASSERT_LT(window->LeftCol.Get(), rete.left) << "the test's view asks no holding back";
    Zoom(window, Qt::Key_O, {21, 42});
    qttest::SaveShot(form, "zoom-pages-rete.png");
    EXPECT_EQ(ViewOf(window).left, rete.left);
    EXPECT_EQ(ViewOf(window).top, rete.top);
    EXPECT_TRUE(DrawingInView(window));

    ClickTab(*form, "Testa");
    qttest::SaveShot(form, "zoom-pages-testa.png");
    EXPECT_EQ(ViewOf(window).left, testa.left);
    EXPECT_EQ(ViewOf(window).top, testa.top);
    EXPECT_TRUE(DrawingInView(window));
}
