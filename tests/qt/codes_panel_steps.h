#pragma once
// An article placed as a person places it from the main window: picked in
// the codes panel's tree (the nodes above it opened with their "+"), then a
// click on a square of the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/codes_palette.h"
#include "dialogs/component_palette.h"
#include "qt/drawing_steps.h"
#include "qt/qt_test_support.h"
#include "view/draw_window.h"

namespace qttest {

// A click at the middle of a rectangle of a control.
inline void ClickAt(TControl* control, const TRect& r) {
    ASSERT_FALSE(r.IsEmpty());
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
}

// The tree scrolled, as with its scroll bar, until the node's row is shown.
inline void ShowNode(TTreeView* tree, TTreeNode* node) {
    const std::vector<TTreeNode*> rows = tree->VisibleNodes();
    const auto at = std::find(rows.begin(), rows.end(), node);
    ASSERT_NE(at, rows.end()) << node->Text.Get();
    const int index = static_cast<int>(at - rows.begin());
    const int shown = std::max(1, tree->ClientHeight / std::max(1, tree->RowHeight()));
    if (index < tree->TopIndex || index >= tree->TopIndex + shown)
        tree->TopIndex = std::max(0, index - shown / 2);
    Settle();
}

// The leaf of that text under a node, at any depth, or null.
inline TTreeNode* LeafNamed(TTreeNode* node, const std::string& text) {
    for (TTreeNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->Count() == 0 && child->Text.Get() == text) return child;
        if (TTreeNode* found = LeafNamed(child, text)) return found;
    }
    return nullptr;
}

// An article picked in the codes panel's tree: the nodes above it
// (library, category, series) opened with their "+", then the code clicked.
inline void PickArticle(TPannelloCodici* panel, const std::string& library, const std::string& code) {
    TTreeView* tree = panel->Tree;
    TTreeNode* top = nullptr;
    for (int i = 0; i < tree->Items->RootCount() && !top; ++i)
        if (tree->Items->Root(i)->Text.Get() == library) top = tree->Items->Root(i);
    ASSERT_NE(top, nullptr) << library;
    TTreeNode* leaf = LeafNamed(top, code);
    ASSERT_NE(leaf, nullptr) << code;
    std::vector<TTreeNode*> above;
    for (TTreeNode* n = leaf->Parent(); n; n = n->Parent()) above.insert(above.begin(), n);
    for (TTreeNode* node : above) {
        if (node->Expanded()) continue;
        ShowNode(tree, node);
        ClickAt(tree, tree->LayoutOf(node).Button);
        ASSERT_TRUE(node->Expanded()) << node->Text.Get();
    }
    ShowNode(tree, leaf);
    ClickAt(tree, tree->LayoutOf(leaf).Label);
    ASSERT_EQ(tree->Selected.Get(), leaf) << code;
}

// Whether node stands above of in the tree.
inline bool IsAncestor(const TTreeNode* node, const TTreeNode* of) {
    for (const TTreeNode* p = of ? of->Parent() : nullptr; p; p = p->Parent())
        if (p == node) return true;
    return false;
}

// An article picked in the codes panel with the keyboard: a click on the
// tree's first row, then the arrow keys down the tree to it, opening each
// node on the way (the first article of that code, in any library).
inline void PickArticleByKeys(TPannelloCodici* panel, const std::string& code) {
    TTreeView* tree = panel->Tree;
    TTreeNode* target = nullptr;
    for (int i = 0; i < tree->Items->RootCount() && !target; ++i) target = LeafNamed(tree->Items->Root(i), code);
    ASSERT_NE(target, nullptr) << code;
    QWidget* view = WidgetOf(tree);
    const std::vector<TTreeNode*> rows = tree->VisibleNodes();
    ASSERT_FALSE(rows.empty());
    const TRect first = tree->LayoutOf(rows.front()).Label;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(first.Left + 4, (first.Top + first.Bottom) / 2));
    Settle();
    for (int guard = 0; guard < 2000 && tree->Selected.Get() != target; ++guard) {
        TTreeNode* at = tree->Selected;
        ASSERT_NE(at, nullptr);
        if (IsAncestor(at, target) && !at->Expanded())
            QTest::keyClick(view, Qt::Key_Right);
        else
            QTest::keyClick(view, Qt::Key_Down);
    }
    Settle();
    ASSERT_EQ(tree->Selected.Get(), target) << code;
}

// A tool button of the palette clicked (a speed button has no window: the
// click lands on the palette, over it).
inline void ClickTool(TPannelloComponenti* palette, const char* name) {
    TSpeedButton* button = palette->ButtonNamed(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->Visible.Get()) << name;
    ClickAt(button->Parent, button->BoundsRect());
}

// A press and release of the left button on a square of a drawing.
inline void ClickSquare(TDrawWindow* drawing, int32_t column, int32_t row) {
    const QPoint at = Middle(drawing, column, row);
    QTest::mousePress(WidgetOf(drawing), Qt::LeftButton, {}, at);
    QTest::mouseRelease(WidgetOf(drawing), Qt::LeftButton, {}, at);
    Settle();
}

}  // namespace qttest
