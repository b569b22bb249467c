#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quorvel {

// Runs the script on the next modal dialog of that type once it shows; the caller then opens it.
// The script must close the dialog; a script stopped by a failed check leaves it open, and it is
// closed for it so that the test goes on to report the failure instead of waiting for ever.
template <typename TDialog>
void WhenModal(std::function<void(TDialog &)> script) {
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script)] {
    auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    const QPointer<QWidget> shown(dialog);
    script(*dialog);
    if (QTest::currentTestFailed() && shown && shown->isVisible()) shown->close();
  });
  timer->start();
}

// Closes every modal window that shows while it lives, after Look has seen it, and notes its class: a
// test of a road that is to open none, or only some, does not wait for a user when another shows.
class TModalCatcher {
 public:
  TModalCatcher() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      Shown.append(QString::fromLatin1(modal->metaObject()->className()));
      if (Look) Look(*modal);
      modal->close();
    });
    FTimer.start(20);
  }

  std::function<void(QWidget &)> Look;
  QStringList Shown;

 private:
  QTimer FTimer;
};

}  // namespace quorvel
