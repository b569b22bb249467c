#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>

class QAbstractItemView;
class QPoint;

namespace quorvel {

// In-place renaming as file managers start it: a second, slow click on the name of the one selected
// item opens the editor once the double-click time has passed. A double click, a drag, a key or
// another click before that starts nothing; no key ever opens the editor, nor does the click that
// brings the focus back to the list from another control.
class TSlowClickRename : public QObject {
 public:
  // onName: whether the point (viewport coordinates) lies on the item's name.
  TSlowClickRename(QAbstractItemView &view, std::function<bool(const QModelIndex &, const QPoint &)> onName);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Cancel();
  void StartEditing();

  QAbstractItemView &FView;
  std::function<bool(const QModelIndex &, const QPoint &)> FOnName;
  QPersistentModelIndex FArmed;    // pressed on the name of the sole selected, current item
  QPersistentModelIndex FPending;  // released there: edited when the timer runs out
  bool FFocusedByClick = false;    // the press to come gave the list its focus
  QTimer FTimer;
};

}  // namespace quorvel
