#pragma once
// The menus as the person uses them: a menu of the bar opened with the
// mouse and one of its items clicked or looked at, or a widget's popup menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <memory>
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

// The popup menu of a widget opened at a point, as the right button opens
// it, then its item of that text clicked once it is enabled there; returns
// once the popup has closed.
inline void ChooseFromPopup(QWidget* widget, QPoint at, const QString& item) {
    auto clicked = std::make_shared<bool>(false);
    WhenShown(
        "the popup with " + item.toStdString(), [item] { return EnabledInOpenMenu(item) != nullptr; },
        [item, clicked] {
            QMenu* open = OpenMenu();
            *clicked = true;
            QTest::mouseClick(open, Qt::LeftButton, {},
                              open->actionGeometry(EnabledInOpenMenu(item)).center());
        });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    Settle();
    EXPECT_TRUE(*clicked) << item.toStdString();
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
