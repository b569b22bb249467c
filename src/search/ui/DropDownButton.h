#pragma once

#include <QToolButton>

namespace quorvel {

// A button of the condition editor that opens its menu on a click, Space, or an arrow up or down. An
// arrow key leaves the focus on it: a plain tool button would hand the focus to a neighbour, out of
// sight, and the next Space would press whatever button that is.
class TDropDownButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TDropDownButton(QWidget *parent);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace quorvel
