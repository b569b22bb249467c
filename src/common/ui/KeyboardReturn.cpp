#include "common/ui/KeyboardReturn.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace quorvel {

namespace {

// A dialog that holds the program until it is answered, or a menu.
bool HoldsTheKeyboard(const QWidget &window) {
  return window.isWindow() && (window.windowType() == Qt::Popup || window.windowModality() != Qt::NonModal);
}

bool CanTakeKeyboard(const QWidget *control, const QWidget &window) {
  return control && control->window() == &window && control->isVisible() && control->isEnabled() &&
         control->focusPolicy() != Qt::NoFocus;
}

TKeyboardReturn *Installed() {
  return qApp ? qApp->findChild<TKeyboardReturn *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void TKeyboardReturn::Install(QCoreApplication &application) {
  if (application.findChild<TKeyboardReturn *>(QString(), Qt::FindDirectChildrenOnly)) return;
  application.installEventFilter(new TKeyboardReturn(&application));
}

void TKeyboardReturn::SetFallback(QWidget &window, std::function<QWidget *()> fallback) {
  if (TKeyboardReturn *installed = Installed()) installed->PlaceOf(window).Fallback = std::move(fallback);
}

TKeyboardReturn::TPlace &TKeyboardReturn::PlaceOf(QWidget &window) {
  auto found = FPlaces.find(&window);
  if (found != FPlaces.end()) return *found;
  connect(&window, &QObject::destroyed, this, [this, &window] { FPlaces.remove(&window); });
  return *FPlaces.insert(&window, TPlace());
}

bool TKeyboardReturn::eventFilter(QObject *watched, QEvent *event) {
  auto *widget = qobject_cast<QWidget *>(watched);
  if (!widget) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn: {
      // Where Qt puts the keys on its own (a window activated, a menu closed, the menu bar's keyboard
      // mode) is no place the user chose.
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      QWidget *window = widget->window();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
          reason != Qt::MenuBarFocusReason && !qobject_cast<QMenuBar *>(widget) && window->windowType() != Qt::Popup)
        PlaceOf(*window).Last = widget;
      break;
    }
    case QEvent::Show:
      if (HoldsTheKeyboard(*widget)) {
        if (!FCameFrom.contains(widget))
          connect(widget, &QObject::destroyed, this, [this, widget] { FCameFrom.remove(widget); });
        FCameFrom.insert(widget, CameFrom(*widget));
      }
      break;
    case QEvent::Hide:
      if (HoldsTheKeyboard(*widget)) GiveBackLater(FCameFrom.value(widget));
      break;
    case QEvent::WindowActivate:
      // The system may still activate a dialog that has closed, on a request that came late.
      if (widget->isWindow() && !widget->isVisible()) GiveBackLater(FCameFrom.value(widget));
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

QWidget *TKeyboardReturn::CameFrom(const QWidget &shown) const {
  QWidget *active = QApplication::activeWindow();
  // A submenu, or a dialog a menu's command opens, goes back where the menu came from.
  if (active && active->windowType() == Qt::Popup) active = FCameFrom.value(active);
  if (active && active != &shown && active->isVisible()) return active;
  // The menu has closed and taken its window along: the dialog's owner.
  QWidget *owner = shown.parentWidget();
  return owner ? owner->window() : nullptr;
}

void TKeyboardReturn::GiveBackLater(const QPointer<QWidget> &window) {
  // Once the closing has run its course: Esc on a menu first hands the keys to the menu bar.
  if (window) QTimer::singleShot(0, window, [this, window] { GiveBack(*window); });
}

void TKeyboardReturn::GiveBack(QWidget &window) {
  // A dialog or menu still open keeps the keys; the window gets them when that one closes.
  if (!window.isVisible() || QApplication::activePopupWidget()) return;
  if (const QWidget *modal = QApplication::activeModalWidget(); modal && modal != &window) return;
  const QWidget *active = QApplication::activeWindow();
  if (active != &window && (!active || !active->isVisible())) window.activateWindow();
  TPlace &place = PlaceOf(window);
  QWidget *target = place.Last;
  if (!CanTakeKeyboard(target, window)) target = place.Fallback ? place.Fallback() : nullptr;
  if (CanTakeKeyboard(target, window) && !target->hasFocus()) target->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace quorvel
