#include "common/files/Process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Runs in the child before the program starts. The signal comes when the starting thread ends, and
  // that thread waits here for the child: only the death of this process sends it.
  const pid_t parent = getpid();
  process.setChildProcessModifier([parent] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the parent died before the signal was asked for
  });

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

bool IsFileOpenInAnyProcess(const QString &path) {
  struct stat wanted {};
  if (::stat(QFile::encodeName(path).constData(), &wanted) != 0) return false;
  const QDir processes(QStringLiteral("/proc"));
  for (const QString &pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (pid.isEmpty() || !pid.at(0).isDigit()) continue;
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fdFolder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
      struct stat open {};
      if (::stat(QFile::encodeName(fdFolder + u'/' + fd).constData(), &open) == 0 && open.st_dev == wanted.st_dev &&
          open.st_ino == wanted.st_ino)
        return true;
    }
  }
  return false;
}

}  // namespace quorvel
