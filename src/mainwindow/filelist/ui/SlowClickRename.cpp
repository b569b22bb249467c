/*
 * Starts editing an item's name after an unhurried click on the row that is already selected
 * alone. A press that qualifies arms the index, a release on the same row makes it pending and
 * starts the timer, and the timeout opens the editor. Meanwhile a key, the wheel, a drag, a double
 * click or the loss of focus cancels the whole chain. Events are only watched here and still go on
 * to the view.
 */
#include "mainwindow/filelist/ui/SlowClickRename.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <utility>

namespace quorvel {

TSlowClickRename::TSlowClickRename(QAbstractItemView &view,
                                   std::function<bool(const QModelIndex &, const QPoint &)> onName)
    : QObject(&view), FView(view), FOnName(std::move(onName)) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] { StartEditing(); });
  // The viewport receives the mouse events and the view itself the focus and key events, so both
  // are watched.
  view.viewport()->installEventFilter(this);
  view.installEventFilter(this);
}

void TSlowClickRename::Cancel() {
  FTimer.stop();
  FArmed = QPersistentModelIndex();
  FPending = QPersistentModelIndex();
}

bool TSlowClickRename::eventFilter(QObject *watched, QEvent *event) {
  const bool onViewport = watched == FView.viewport();
  switch (event->type()) {
    case QEvent::FocusIn:
      // The application gives the focus before it delivers the press that asked for it.
      if (!onViewport) FFocusedByClick = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
      break;
    case QEvent::MouseButtonPress: {
      if (!onViewport) break;
      // Decided before the press changes the selection: only the item already alone in it counts,
      // and only in a list that had the focus already.
      auto *mouse = static_cast<QMouseEvent *>(event);
      const QPoint at = mouse->position().toPoint();
      const QModelIndex index = FView.indexAt(at);
      const QItemSelectionModel *selection = FView.selectionModel();
      // Read and reset in one step: the click that brought the focus is passed over, and the next
      // one can count.
      const bool focusing = std::exchange(FFocusedByClick, false);
      Cancel();
      if (!focusing && mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && index.isValid() &&
          selection && index.row() == FView.currentIndex().row() && selection->selectedRows().size() == 1 &&
          selection->isRowSelected(index.row(), index.parent()) && FOnName(index, at))
        FArmed = index;
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (!onViewport || !FArmed.isValid()) break;
      const QModelIndex index = FView.indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
      if (index.isValid() && index.row() == FArmed.row()) {
        FPending = FArmed;
        // Waiting out the double-click time lets a second press or a double click call the edit
        // off first.
        FTimer.start(QApplication::doubleClickInterval());
      }
      FArmed = QPersistentModelIndex();
      break;
    }
    case QEvent::MouseMove:
      if (onViewport && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) Cancel();
      break;
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusOut:
    case QEvent::Wheel:
      Cancel();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void TSlowClickRename::StartEditing() {
  // The persistent index turns invalid if its row was removed while the timer ran, and the focus
  // may have moved to another row; either way nothing is edited.
  const QModelIndex index = FPending;
  FPending = QPersistentModelIndex();
  if (!index.isValid() || index.row() != FView.currentIndex().row()) return;
  FView.edit(index.siblingAtColumn(0));
}

}  // namespace quorvel
