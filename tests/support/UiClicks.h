#pragma once

#include "UiWait.h"

#include <QAbstractItemView>
#include <QCheckBox>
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

}  // namespace quorvel::test
