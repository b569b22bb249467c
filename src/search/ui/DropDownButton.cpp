/*
 * Up and down return after showMenu, left and right return at once, so none of the four reaches
 * the base class; QToolButton handles the remaining keys.
 */
#include "search/ui/DropDownButton.h"

#include <QKeyEvent>

namespace quorvel {

TDropDownButton::TDropDownButton(QWidget *parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TDropDownButton::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      showMenu();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      return;
    default:
      QToolButton::keyPressEvent(event);
  }
}

}  // namespace quorvel
