#include "common/Process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <cerrno>
#include <csignal>

namespace quorvel {

namespace {

// Waits in short steps so that a cancel is seen soon; false when the time ran out or the run was
// cancelled while the program still ran.
bool WaitForEnd(QProcess &process, int timeoutMs, const std::atomic<bool> *cancel, bool &cancelled) {
  const QDeadlineTimer deadline =
      timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
  constexpr int kStepMs = 100;
  for (;;) {
    if (cancel && cancel->load()) {
      cancelled = true;
      return false;
    }
    const qint64 left = deadline.remainingTime();
    const int step = left < 0 ? kStepMs : static_cast<int>(std::min<qint64>(left, kStepMs));
    if (process.waitForFinished(step) || process.state() == QProcess::NotRunning) return true;
    if (deadline.hasExpired()) return false;
  }
}

}  // namespace

TRunResult RunAndCapture(const QString &program, const QStringList &arguments, int timeoutMs,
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
  // writes more than a pipe holds never blocks.
  bool cancelled = false;
  if (!WaitForEnd(process, timeoutMs, cancel, cancelled)) {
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

bool ProcessIsAlive(qint64 pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace quorvel
