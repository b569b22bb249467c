#pragma once

#include <QObject>
#include <QTimer>

#include <QHash>
#include <QList>
#include <exception>
#include <functional>

namespace quorvel {

// The window's deferred commands: queued commands run one per tick of a 1 ms timer, oldest first,
// once the current event has returned. A command is identified by its object and waits at most once.
class TActionTimer {
 public:
  TActionTimer();
  TActionTimer(const TActionTimer &) = delete;
  TActionTimer &operator=(const TActionTimer &) = delete;

  // Moves the command to the newest place and arms the timer.
  void Schedule(QObject *action);
  bool IsScheduled(QObject *action) const { return FQueue.contains(action); }
  void Unschedule(QObject *action);
  // The local time (days since 1899-12-30) at the command's last start through the queue; 0 when
  // it never ran.
  double LastExecutionTime(QObject *action) const { return FLastRun.value(action, 0.0); }
  bool IsArmed() const { return FTimer.isActive(); }
  bool IsEmpty() const { return FQueue.isEmpty(); }
  // Runs the oldest command now (the timer's tick).
  void Tick();

  // Runs a command; set by the window.
  std::function<void(QObject *action)> OnExecute;
  // A command that raised; the queue goes on with the commands that still wait.
  std::function<void(QObject *action, const std::exception &error)> OnError;

 private:
  QTimer FTimer;
  QList<QObject *> FQueue;  // index 0 is the newest entry
  QHash<QObject *, double> FLastRun;
};

}  // namespace quorvel
