#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quorvel::test {

// Answers the next modal dialog once it is open.
inline void WhenModal(std::function<void(QWidget *)> answer) {
  QTimer::singleShot(0, [answer] {
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog) {
      WhenModal(answer);
      return;
    }
    answer(dialog);
  });
}

}  // namespace quorvel::test
