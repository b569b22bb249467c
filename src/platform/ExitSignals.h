#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quorvel {

// The signals by which the system, the desktop session or a terminal asks a program to end (SIGTERM,
// SIGHUP, SIGINT), turned into calls on the thread that watches them, so the program can end as its
// close does instead of dying where it stands. The handler only writes the signal's number into a pipe
// (a write is safe inside a signal handler); the watching thread's event loop reads it from there.
//
// One object a process: it catches the signals from its construction, and gives them back to what
// handled them before when it goes. Failures are standard exceptions.
class TExitSignals {
 public:
  TExitSignals();
  ~TExitSignals();
  TExitSignals(const TExitSignals &) = delete;
  TExitSignals &operator=(const TExitSignals &) = delete;

  // From now on each signal caught is handed to onSignal, on this thread's event loop; those caught
  // before wait for it.
  void Watch(std::function<void(int signal)> onSignal);

  // The signals caught.
  static const int kSignals[3];

 private:
  void ReadPipe();

  std::function<void(int)> FOnSignal;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace quorvel
