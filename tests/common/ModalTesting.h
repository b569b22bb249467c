#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace quorvel {

// Runs the script on the next modal dialog of that type once it shows; the caller then opens it.
// The script must close the dialog.
template <typename TDialog>
void WhenModal(std::function<void(TDialog &)> script) {
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script)] {
    auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    script(*dialog);
  });
  timer->start();
}

}  // namespace quorvel
