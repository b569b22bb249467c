/*
 * Runs queued commands one per timer tick: Schedule puts a command at the front, and Tick takes
 * the oldest from the back and hands it to OnExecute.
 */
#include "mainwindow/context/ActionTimer.h"

#include "common/values/DateTimeValue.h"

#include <QDateTime>

namespace quorvel {

TActionTimer::TActionTimer() {
  FTimer.setInterval(1);
  FTimer.setSingleShot(false);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

void TActionTimer::Schedule(QObject *action) {
  FTimer.stop();
  FQueue.removeAll(action);
  FQueue.prepend(action);
  FTimer.start();
}

void TActionTimer::Unschedule(QObject *action) {
  if (FQueue.removeAll(action) > 0 && FQueue.isEmpty()) FTimer.stop();
}

void TActionTimer::Tick() {
  // Stopped while the command runs, so an event loop it opens does not start the next one unless
  // something is scheduled meanwhile.
  FTimer.stop();
  if (!FQueue.isEmpty()) {
    QObject *action = FQueue.takeLast();
    // Stamped before the run, so a command that raises has a time too.
    FLastRun.insert(action, ToDateTimeValue(QDateTime::currentDateTime()));
    // A raising command must not cross the event loop, nor keep the others waiting.
    try {
      if (OnExecute) OnExecute(action);
    } catch (const std::exception &error) {
      if (OnError) OnError(action, error);
    }
  }
  if (!FQueue.isEmpty()) FTimer.start();
}

}  // namespace quorvel
