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

// Saves and user commands may take as long as a large file on a slow share needs: no time-out.
constexpr int kNoRunTimeout = -1;
// Short probes of a program ("-ver", "-lang") that should answer at once.
constexpr int kProbeTimeoutMs = 60 * 1000;

// Runs a program with an argument list (no shell), its working folder the program's folder, standard
// input closed; drains both output channels while it runs and returns their bytes and the exit code.
// The program ends with this process: one that dies takes its runs along instead of leaving them to
// go on writing files unseen.
// A program still running after timeoutMs (unless kNoRunTimeout) or once *cancel turns true is killed.
// Blocks the calling thread; callable from several threads at once.
TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs = kNoRunTimeout,
                         const std::atomic<bool> *cancel = nullptr);

// Whether a process with this id runs (also one of another user).
bool ProcessIsAlive(qint64 pid);
// Whether a running process has the file open; only the processes whose open files this user may see
// are asked (the user's own).
bool IsFileOpenInAnyProcess(const QString &path);

}  // namespace quorvel
