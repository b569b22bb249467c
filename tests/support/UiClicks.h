#pragma once

#include "UiWait.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace quorvel::test {

// Shows the window and waits until it is active: only then does a click move the keyboard focus, and
// a field left by it report that.
inline bool ShowActive(QWidget &window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window, kUiWaitMs);
}

// Clicks the middle of a row's cell, scrolled into view first.
inline void ClickIndex(QAbstractItemView *view, const QModelIndex &index, Qt::KeyboardModifiers modifiers = {}) {
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// Clicks a check box on its indicator: the middle of a wide box may lie beyond its caption.
inline void ClickCheckBox(QCheckBox *box) {
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Clicks a menu of the menu bar open as the user does; false when it did not show.
inline bool OpenMenuBarMenu(QMenuBar *bar, QMenu *menu) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  return QTest::qWaitForWindowExposed(menu, kUiWaitMs);
}

// Clicks an item of a shown menu as the user does; an item with a submenu opens that menu.
inline void ClickMenuItem(QMenu &menu, QAction *item) {
  QVERIFY(item && menu.isVisible());
  const QPoint at = menu.actionGeometry(item).center();
  QTest::mouseMove(&menu, at);
  QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
}

}  // namespace quorvel::test
