#include "preferences/ui/CameraGrid.h"

#include <QItemSelectionModel>

namespace quorvel {

void TCameraGrid::keyboardSearch(const QString &search) {
  FSearching = true;
  // The search runs in the current cell's column: the names, not the factors.
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.column() != 0)
    selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
  QTableView::keyboardSearch(search);
  FSearching = false;
}

}  // namespace quorvel
