#pragma once

#include <QTableView>

namespace quorvel {

// The cameras page's table. Typing looks a camera up by its name, whichever cell is current; the row
// it moves to is only shown, so that a factor typed without an open editor never lands on it.
class TCameraGrid : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;
  void keyboardSearch(const QString &search) override;
  bool IsSearching() const { return FSearching; }
  bool IsEditing() const { return state() == EditingState; }

 private:
  bool FSearching = false;
};

}  // namespace quorvel
