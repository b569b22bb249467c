#include "common/Process.h"

#include <QFileInfo>
#include <QProcess>

namespace quorvel {

TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs) {
  TRunResult result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  if (program.contains(QLatin1Char('/'))) process.setWorkingDirectory(QFileInfo(program).absolutePath());

  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) return result;

  // waitForFinished reads both channels into the process's buffers while it waits, so a child that
  // writes more than a pipe holds never blocks.
  if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(-1);
    result.End = TRunResult::TEnd::TimedOut;
  } else if (process.exitStatus() == QProcess::CrashExit) {
    result.End = TRunResult::TEnd::Crashed;
  } else {
    result.End = TRunResult::TEnd::Exited;
    result.ExitCode = static_cast<quint32>(process.exitCode());
  }
  result.Output = process.readAllStandardOutput();
  result.Errors = process.readAllStandardError();
  return result;
}

}  // namespace quorvel
