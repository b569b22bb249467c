#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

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

// Runs the steps in order on the next modal dialog of that type, each on a later turn of the event
// loop once idle(dialog) holds; a step returns false to be tried again at the next turn. Work of the
// dialog that lets the program's events run (a folder scan) may run such a turn inside it: a step is
// never started there, so none waits for the work it is called from. The steps end with the dialog;
// a failed check closes it.
template <typename TDialog>
void WhenModalIdle(std::function<bool(TDialog &)> idle, std::vector<std::function<bool(TDialog &)>> steps) {
  struct TState {
    size_t Next = 0;
    bool Running = false;
    bool Began = false;
    QPointer<QWidget> Dialog;
  };
  auto *timer = new QTimer;
  timer->setInterval(20);
  auto state = std::make_shared<TState>();
  QObject::connect(timer, &QTimer::timeout, [timer, state, idle = std::move(idle), steps = std::move(steps)] {
    if (state->Running) return;
    const bool gone = state->Began && (!state->Dialog || !state->Dialog->isVisible());
    if (!gone) {
      auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || (state->Began && dialog != state->Dialog) || !idle(*dialog)) return;
      state->Began = true;
      state->Dialog = dialog;
      state->Running = true;
      if (steps[state->Next](*dialog)) ++state->Next;
      state->Running = false;
      if (state->Next < steps.size() && !QTest::currentTestFailed()) return;
    }
    timer->stop();
    timer->deleteLater();
    if (QTest::currentTestFailed() && state->Dialog && state->Dialog->isVisible()) state->Dialog->close();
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
