#pragma once

#include "common/files/Process.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <sys/types.h>

class QProcess;

namespace quorvel {

// One argument list of an ExifTool command, one argument an entry.
using TExifToolArguments = QList<QByteArray>;

// ExifTool's exit status when the file failed the command's "-if" condition.
inline constexpr quint32 kExifToolFailedCondition = 2;

// What a caller of TExifToolStayOpen::RunAll is told around each command; either may be unset.
struct TExifToolCommandHooks {
  std::function<void()> Before;
  std::function<void(const TRunResult &ran)> After;
};

// How long one ExifTool command may run before its ExifTool counts as hung and is ended: long enough for
// the write of its file on a slow share, short enough that a hung ExifTool does not hold a file for long.
struct TExifToolTimeout {
  int FloorMs = 60 * 1000;  // any command, however small its file
  int MsPerMiB = 1000;      // a command that writes a larger file: this much per MiB of it
  int For(qint64 fileBytes) const;
};

// An ExifTool that stays open between commands ("-stay_open True -@ -"), so that a save pays for
// starting Perl and loading ExifTool once per thread instead of once per file. Each command ends with
// a numbered "-execute" and an "-echo4" of the same number with its exit status, so its output, its
// error output and its status are told apart from the next command's. A command that fails, a process
// that dies and a command that runs past the time-out end the process; the next command starts a new one,
// also when the process died while it waited for a command.
//
// Belongs to the thread that created it.
class TExifToolStayOpen {
 public:
  // cancel: once it turns true, a running command is ended as a hung one is (its owner is closing).
  explicit TExifToolStayOpen(const QString &program, TExifToolTimeout timeout = {},
                             const std::atomic<bool> *cancel = nullptr);
  ~TExifToolStayOpen();
  TExifToolStayOpen(const TExifToolStayOpen &) = delete;
  TExifToolStayOpen &operator=(const TExifToolStayOpen &) = delete;

  const QString &Program() const { return FProgram; }
  const TExifToolTimeout &Timeout() const { return FTimeout; }
  // The running process's id; 0 when none runs.
  qint64 ProcessId() const;

  // Starts ExifTool unless one runs that has answered, and waits until it answers: what a caller looks
  // at afterwards is not followed by ExifTool's start. False when it cannot be started or does not answer.
  bool EnsureReady();
  // How the last EnsureReady that returned false ended: not started (Errors: why), or the start's
  // command ended, crashed, timed out or was cancelled.
  const TRunResult &StartFailure() const { return FStartFailure; }
  // How long a new ExifTool gets to answer its first command.
  int StartTimeoutMs() const;
  // Runs one command; fileBytes, the size of the file it writes, sets its time-out. An argument with a
  // line break, which the pipe cannot carry, fails the command with an error and runs nothing; the save's
  // arguments encode their line breaks before they come here.
  TRunResult Run(const TExifToolArguments &arguments, qint64 fileBytes = 0);
  // Runs the commands one after another, as one ExifTool run with "-execute" between them would: all
  // run; the exit code is the first failing command's, the output and error output are joined.
  TRunResult RunAll(const QList<TExifToolArguments> &commands, qint64 fileBytes = 0,
                    const TExifToolCommandHooks &hooks = {});

 private:
  bool Start();
  void Stop();
  // Whether the process still runs; one that died is noticed here.
  bool Alive();
  TRunResult Exchange(const TExifToolArguments &arguments, int timeoutMs);

  QString FProgram;
  TExifToolTimeout FTimeout;
  const std::atomic<bool> *FCancel;
  // Command numbers begin with digits no value is likely to hold, so that a value read out never
  // passes for the end of its command.
  QByteArray FIdPrefix;
  std::unique_ptr<QProcess> FProcess;
  // The process group the process leads; 0 when none was started.
  pid_t FGroup = 0;
  // The running process has answered a command.
  bool FAnswered = false;
  TRunResult FStartFailure;
  quint64 FNextId = 1;
};

}  // namespace quorvel
