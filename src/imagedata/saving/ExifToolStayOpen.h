#pragma once

#include "common/files/Process.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <sys/types.h>

class QProcess;

namespace quorvel {

// One argument list of an ExifTool command, one argument an entry.
using TExifToolArguments = QList<QByteArray>;

// An ExifTool that stays open between commands ("-stay_open True -@ -"), so that a save pays for
// starting Perl and loading ExifTool once per thread instead of once per file. Each command ends with
// a numbered "-execute" and an "-echo4" of the same number with its exit status, so its output, its
// error output and its status are told apart from the next command's. A command that fails, a process
// that dies and a command that runs past the time-out end the process; the next command starts a new one.
//
// Belongs to the thread that created it.
class TExifToolStayOpen {
 public:
  // Long enough for a large file on a slow share; a hung process is still ended at some point.
  static constexpr int kCommandTimeoutMs = 10 * 60 * 1000;

  explicit TExifToolStayOpen(const QString &program, int commandTimeoutMs = kCommandTimeoutMs);
  ~TExifToolStayOpen();
  TExifToolStayOpen(const TExifToolStayOpen &) = delete;
  TExifToolStayOpen &operator=(const TExifToolStayOpen &) = delete;

  const QString &Program() const { return FProgram; }
  // The running process's id; 0 when none runs.
  qint64 ProcessId() const;

  // Runs one command. An argument with a line break, which the pipe cannot carry, fails the command with
  // an error and runs nothing; the save's arguments encode their line breaks before they come here.
  TRunResult Run(const TExifToolArguments &arguments);
  // Runs the commands one after another, as one ExifTool run with "-execute" between them would: all
  // run; the exit code is the first failing command's, the output and error output are joined.
  TRunResult RunAll(const QList<TExifToolArguments> &commands);

 private:
  bool Start();
  void Stop();

  QString FProgram;
  int FCommandTimeoutMs;
  // Command numbers begin with digits no value is likely to hold, so that a value read out never
  // passes for the end of its command.
  QByteArray FIdPrefix;
  std::unique_ptr<QProcess> FProcess;
  // The process group the process leads; 0 when none was started.
  pid_t FGroup = 0;
  quint64 FNextId = 1;
};

}  // namespace quorvel
