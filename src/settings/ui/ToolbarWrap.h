#pragma once

#include <QObject>

class QToolBar;

namespace quorvel {

// Lays a toolbar's items out in as many rows as its width needs, in the place of its own single row
// whose "»" button hides what does not fit. Qt's toolbars cannot wrap: while this wraps one, the
// toolbar's own layout is switched off and its height is the rows' height.
class TToolbarWrap : public QObject {
 public:
  // Wraps the toolbar, or gives it back its own layout; one wrap a toolbar, kept as its child.
  static void SetWrapping(QToolBar &toolbar, bool wrap);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  explicit TToolbarWrap(QToolBar &toolbar);
  // The rows for the toolbar's width, after the toolbar has taken in the change that asked for them.
  void RelayoutLater();
  void Relayout();

  QToolBar &FToolbar;
  bool FQueued = false;
};

}  // namespace quorvel
