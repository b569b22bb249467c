/*
 * Helpers for widgets and the desktop: they enable, find, centre, size and embolden controls, and
 * reach the clipboard, a bitmap file and the browser. They stand alone and keep no state between
 * calls, so they can be called in any order. Those for containers, centring, drop-down lists and
 * the window picture do nothing on a null widget, while SetBold needs a real one.
 */
#include "common/ui/ControlTools.h"

#include "common/web/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace quorvel {

void SetChildControlsEnabled(QWidget *container, bool enabled) {
  if (!container) return;
  for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    // The container itself is left as it is. Earlier states are not remembered, so enabling also
    // turns on a child that had been disabled by itself.
    child->setEnabled(enabled);
    SetChildControlsEnabled(child, enabled);
  }
}

bool ContainsControl(const QWidget *container, const QObject *object) {
  if (!container || !object) return false;
  // The search starts at the parent, so a container does not contain itself.
  for (const QObject *parent = object->parent(); parent; parent = parent->parent()) {
    if (parent == container) return true;
  }
  return false;
}

void CenterControlOver(QWidget *control, const QWidget *reference, TCenterMode mode) {
  if (!control || !reference) return;
  QPoint corner = reference->mapToGlobal(QPoint(0, 0));
  // The two may have different parents, so the corner goes through screen coordinates into those
  // of the control's parent, which move expects. A control without a parent is placed on the
  // screen directly.
  if (QWidget *parent = control->parentWidget()) corner = parent->mapFromGlobal(corner);
  int left = control->x();
  int top = control->y();
  // With the corner at 50, a reference 200 wide and a control 80 wide, left is 50 + 60 = 110. A
  // wider control sticks out equally on both sides.
  if (mode != TCenterMode::Vertical) left = corner.x() + (reference->width() - control->width()) / 2;
  if (mode != TCenterMode::Horizontal) top = corner.y() + (reference->height() - control->height()) / 2;
  control->move(left, top);
}

void FitDropDownToItems(QComboBox *box) {
  if (!box) return;
  QAbstractItemView *list = box->view();
  const int items = list->sizeHintForColumn(box->modelColumn());
  // The scroll bar takes its width from the entries, but it is needed only when not all of them
  // fit in the list.
  const int scrollBar = box->count() > box->maxVisibleItems()
                            ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                            : 0;
  // Without a known screen the limit is the largest width a widget can have, so it cuts nothing.
  const int screen = box->screen() ? box->screen()->availableGeometry().width() : QWIDGETSIZE_MAX;
  // The list's frame around it must fit the screen as well.
  const auto *frame = qobject_cast<const QFrame *>(list->parentWidget());
  // Entries of 300, a list frame of 1 and a scroll bar of 16 give 318, unless the screen is
  // narrower.
  list->setMinimumWidth(std::min(items + 2 * list->frameWidth() + scrollBar, screen - (frame ? 2 * frame->frameWidth() : 0)));
  // The completions are entries of the same list.
  if (const QCompleter *completer = box->completer()) {
    QAbstractItemView *popup = completer->popup();
    popup->setMinimumWidth(std::min(items + 2 * popup->frameWidth() + scrollBar, screen));
  }
}

void SetBold(QWidget *widget, bool bold) {
  const auto apply = [bold](QWidget *target) {
    QFont font = target->font();
    if (font.bold() == bold) return;
    font.setBold(bold);
    target->setFont(font);
  };
  apply(widget);
  // A box's own edit (an editable combo box's, a spin box's) shows the value: under the window's style
  // sheet a font no longer passes to it from the box.
  for (QLineEdit *edit : widget->findChildren<QLineEdit *>()) apply(edit);
}

QColor ErrorTextColor() { return QColor(192, 0, 75); }

void CopyTextToClipboard(const QString &text) { QApplication::clipboard()->setText(text); }

bool SaveScreenToBitmapFile(QWidget *window, const QString &fileName) {
  if (!window) return false;
  const QRect area = window->frameGeometry();
  QPixmap picture(area.size());
  picture.fill(Qt::black);
  QPainter painter(&picture);
  // The grab has no title bar or border, so it is drawn at its offset inside the frame: a frame at
  // (100, 100) with contents at (108, 131) puts it at (8, 31). The margin stays black.
  painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
  // The windows over it, in stacking order as far as Qt knows it: the active one last.
  QWidget *active = QApplication::activeWindow();
  for (QWidget *top : QApplication::topLevelWidgets()) {
    if (top == window || top == active || !top->isVisible()) continue;
    if (top->frameGeometry().intersects(area)) painter.drawPixmap(top->geometry().topLeft() - area.topLeft(), top->grab());
  }
  if (active && active != window && active->isVisible()) {
    painter.drawPixmap(active->geometry().topLeft() - area.topLeft(), active->grab());
  }
  painter.end();
  QImageWriter writer(fileName, "bmp");
  return writer.write(picture.toImage());
}

bool OpenWebLink(const QString &url) {
  // Strict parsing makes malformed text an invalid address instead of repairing it.
  const QUrl target(url, QUrl::StrictMode);
  // The desktop is asked only after the address check passes; false can also mean that the desktop
  // did not open it.
  return IsWebAddress(target) && QDesktopServices::openUrl(target);
}

}  // namespace quorvel
