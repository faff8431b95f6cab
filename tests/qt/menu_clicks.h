#pragma once
// The main menu as the person uses it: a menu of the bar opened with the
// mouse and one of its items clicked, or looked at.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <string>

#include "qt/qt_test_support.h"

namespace qttest {

// The action of a menu (or of the bar) whose text, shortcut aside, is text.
inline QAction* MenuAction(QWidget* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text().section('\t', 0, 0) == text) return a;
    return nullptr;
}

// Opens a menu of the bar, then clicks the item in it once the menu shows
// it; afterwards runs once the form the item opens is in front (with no
// form, at once after the click).
inline void ClickMenu(QMenuBar* bar, const QString& menu, const QString& item, TControl* opened = nullptr,
                      std::function<void()> afterwards = {}) {
    QAction* top = MenuAction(bar, menu);
    ASSERT_NE(top, nullptr) << menu.toStdString();
    bool done = false;
    WhenShown(
        "the menu " + menu.toStdString() + " with " + item.toStdString(),
        [item] { return OpenMenu() && MenuAction(OpenMenu(), item); },
        [item, opened, afterwards, &done] {
            QMenu* open = OpenMenu();
            QAction* a = MenuAction(open, item);
            if (opened) {
                WhenInFront(opened, [afterwards, &done] {
                    if (afterwards) afterwards();
                    done = true;
                });
            }
            QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(a).center());
            if (!opened) {
                if (afterwards) afterwards();
                done = true;
            }
        });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    EXPECT_TRUE(WaitUntil([&] { return done; }, 3 * Deadline));
    Settle();
}

// Whether an item of a menu of the bar is enabled as the menu shows it:
// the menu opened with the mouse, looked at, closed with Esc.
inline bool MenuItemEnabled(QMenuBar* bar, const QString& menu, const QString& item) {
    QAction* top = MenuAction(bar, menu);
    EXPECT_NE(top, nullptr) << menu.toStdString();
    if (!top) return false;
    bool enabled = false, seen = false;
    WhenShown(
        "the menu " + menu.toStdString(), [item] { return OpenMenu() && MenuAction(OpenMenu(), item); },
        [&] {
            QMenu* open = OpenMenu();
            enabled = MenuAction(open, item)->isEnabled();
            seen = true;
            QTest::keyClick(open, Qt::Key_Escape);
        });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    EXPECT_TRUE(WaitUntil([&] { return seen && !OpenMenu(); }));
    Settle();
    return enabled;
}

}  // namespace qttest
