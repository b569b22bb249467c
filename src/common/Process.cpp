#include "common/Process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace quorvel {

namespace {

TRunResult Run(const QString &program, const QStringList &arguments, int timeoutMs,
               const std::atomic<bool> *cancel) {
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
  // writes more than a pipe holds never blocks. With a cancel flag it waits in short slices.
  QElapsedTimer clock;
  clock.start();
  bool finished = false;
  bool cancelled = false;
  while (!finished) {
    qint64 slice = timeoutMs < 0 ? -1 : timeoutMs - clock.elapsed();
    if (timeoutMs >= 0 && slice <= 0) break;
    if (cancel) slice = slice < 0 ? 50 : std::min<qint64>(slice, 50);
    finished = process.waitForFinished(static_cast<int>(slice)) || process.state() == QProcess::NotRunning;
    if (!finished && cancel && cancel->load()) {
      cancelled = true;
      break;
    }
  }
  if (!finished) {
    process.kill();
    process.waitForFinished(-1);
    result.End = cancelled ? TRunResult::TEnd::Cancelled : TRunResult::TEnd::TimedOut;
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

}  // namespace

TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs) {
  return Run(program, arguments, timeoutMs, nullptr);
}

TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs,
                         const std::atomic<bool> &cancel) {
  return Run(program, arguments, timeoutMs, &cancel);
}

}  // namespace quorvel
