#pragma once

#include <QList>
#include <QString>

#include <functional>

class QObject;

namespace quorvel {

// The busy state of the window's long operations: one at a time, a cancel flag that Esc or a close
// sets, and the commands that found the window busy, run again when it is idle.
class TBusyState {
 public:
  // False, changing nothing, while another operation runs; else the state is busy with a cleared
  // cancel flag.
  bool BeginBusy(int progressMax, const QString &text);
  // Ends the operation; the parked commands are handed to OnScheduleParked in the order they came.
  void EndBusy();

  bool IsBusy() const { return FBusy; }
  bool IsCancelled() const { return FCancel; }
  void Cancel() { FCancel = true; }
  int ProgressMax() const { return FProgressMax; }
  QString BusyText() const { return FBusyText; }

  // A command that found the window busy.
  void Park(QObject *action) { FParked.append(action); }
  const QList<QObject *> &Parked() const { return FParked; }

  // Called when the state changed (the command states follow it), and with the parked commands.
  std::function<void()> OnChanged;
  std::function<void(bool busy, int progressMax, const QString &text)> OnProgressShown;
  std::function<void(QObject *action)> OnScheduleParked;
  std::function<void()> OnIdle;

 private:
  bool FBusy = false;
  bool FCancel = false;
  int FProgressMax = 0;
  QString FBusyText;
  QList<QObject *> FParked;
};

// Ends a long operation when the scope is left, also through an exception.
class TBusyScope {
 public:
  TBusyScope(TBusyState &state, int progressMax, const QString &text)
      : FState(state), FStarted(state.BeginBusy(progressMax, text)) {}
  ~TBusyScope() {
    if (FStarted) FState.EndBusy();
  }
  TBusyScope(const TBusyScope &) = delete;
  TBusyScope &operator=(const TBusyScope &) = delete;
  // False when another operation ran: the caller parks its command.
  bool Started() const { return FStarted; }

 private:
  TBusyState &FState;
  bool FStarted;
};

}  // namespace quorvel
