#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

namespace quorvel {

// How a run of RunAndCapture ended.
struct TRunResult {
  enum class TEnd { NotStarted, Exited, Crashed, TimedOut, Cancelled };
  TEnd End = TEnd::NotStarted;
  quint32 ExitCode = 0;   // 0 unless the program exited by itself
  QByteArray Output;      // everything written to standard output
  QByteArray Errors;      // everything written to error output

  bool Started() const { return End != TEnd::NotStarted; }
  bool Exited() const { return End == TEnd::Exited; }
};

// Ten minutes: a save or conversion of a large file stays well below it.
constexpr int kRunTimeoutMs = 10 * 60 * 1000;

// Runs a program with an argument list (no shell), its working folder the program's folder, standard
// input closed; drains both output channels while it runs and returns their bytes and the exit code.
// A program still running after timeoutMs is killed. Blocks the calling thread; callable from several
// threads at once.
TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs = kRunTimeoutMs);
// The same, and the program is killed within a tenth of a second once cancel becomes true, so that
// a closing window never waits for a long run.
TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs,
                         const std::atomic<bool> &cancel);

}  // namespace quorvel
