#include "imagedata/saving/ExifToolStayOpen.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Waits in short steps, so that a process that died is noticed even when it wrote nothing.
constexpr int kStepMs = 100;
// How long an idle ExifTool gets to end by itself when asked.
constexpr int kQuitMs = 2000;
// How long a new ExifTool gets to answer its first command: Perl loads ExifTool first, which takes
// seconds on a busy machine. A time-out made short for a write does not shorten it.
constexpr int kStartMs = 60 * 1000;

// The status in "{doneID:STATUS}\n" of the error output; -1 until the whole line is there.
qsizetype FindDoneLine(const QByteArray &errors, const QByteArray &mark, int &status) {
  const qsizetype at = errors.indexOf(mark);
  if (at < 0) return -1;
  const qsizetype end = errors.indexOf("}\n", at + mark.size());
  if (end < 0) return -1;
  bool ok = false;
  status = errors.mid(at + mark.size(), end - at - mark.size()).toInt(&ok);
  if (!ok) status = 1;
  return at;
}

}  // namespace

int TExifToolTimeout::For(qint64 fileBytes) const {
  const qint64 scaled = fileBytes * MsPerMiB / (1024 * 1024);
  return static_cast<int>(std::clamp<qint64>(scaled, FloorMs, std::numeric_limits<int>::max()));
}

TExifToolStayOpen::TExifToolStayOpen(const QString &program, TExifToolTimeout timeout,
                                     const std::atomic<bool> *cancel)
    : FProgram(program),
      FTimeout(timeout),
      FCancel(cancel),
      FIdPrefix(QByteArray::number(QRandomGenerator::global()->bounded(100000000u, 999999999u))) {}

TExifToolStayOpen::~TExifToolStayOpen() {
  if (FProcess && FProcess->state() == QProcess::Running) {
    FProcess->write("-stay_open\nFalse\n");
    FProcess->waitForBytesWritten(kQuitMs);
    FProcess->closeWriteChannel();
    FProcess->waitForFinished(kQuitMs);
  }
  Stop();
}

qint64 TExifToolStayOpen::ProcessId() const {
  return FProcess && FProcess->state() == QProcess::Running ? FProcess->processId() : 0;
}

bool TExifToolStayOpen::Alive() {
  // Waiting no time lets the process notice a death that no event loop reported.
  return FProcess && FProcess->state() == QProcess::Running && !FProcess->waitForFinished(0);
}

bool TExifToolStayOpen::Start() {
  FAnswered = false;
  FProcess = std::make_unique<QProcess>();
  FProcess->setProgram(FProgram);
  FProcess->setArguments({QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"),
                          QStringLiteral("-")});
  FProcess->setProcessChannelMode(QProcess::SeparateChannels);
  if (FProgram.contains(u'/')) FProcess->setWorkingDirectory(QFileInfo(FProgram).absolutePath());
  // The signal comes when the starting thread ends; this object ends its process before that, so only
  // the death of the program sends it. A group of its own lets Stop end what a wrapper script started
  // without exec.
  const pid_t parent = getpid();
  FProcess->setChildProcessModifier([parent] {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
  });
  FProcess->start();
  if (FProcess->waitForStarted(-1)) {
    FGroup = static_cast<pid_t>(FProcess->processId());
    return true;
  }
  FStartFailure = TRunResult();
  FStartFailure.Errors = FProcess->errorString().toUtf8();
  FProcess.reset();
  return false;
}

void TExifToolStayOpen::Stop() {
  if (!FProcess) return;
  // The group outlives its leader while any of its processes runs.
  if (FGroup > 0) ::kill(-FGroup, SIGKILL);
  FGroup = 0;
  if (FProcess->state() != QProcess::NotRunning) {
    FProcess->kill();
    FProcess->waitForFinished(-1);
  }
  FProcess.reset();
}

int TExifToolStayOpen::StartTimeoutMs() const { return std::max(FTimeout.FloorMs, kStartMs); }

bool TExifToolStayOpen::EnsureReady() {
  if (FProcess && !Alive()) Stop();
  if (FProcess && FAnswered) return true;
  if (!FProcess && !Start()) return false;
  const TRunResult answer = Exchange({"-ver"}, StartTimeoutMs());
  if (answer.Exited() && answer.ExitCode == 0) return true;
  FStartFailure = answer;
  return false;
}

TRunResult TExifToolStayOpen::Run(const TExifToolArguments &arguments, qint64 fileBytes) {
  if (std::any_of(arguments.begin(), arguments.end(),
                  [](const QByteArray &argument) { return argument.contains('\n') || argument.contains('\r'); })) {
    TRunResult result;
    result.Errors = "Error: an argument holds a line break, which the ExifTool pipe cannot carry";
    return result;
  }
  // One that died since its last command is replaced, not sent a command it can never answer.
  if (FProcess && !Alive()) Stop();
  if (!FProcess && !Start()) return TRunResult();
  return Exchange(arguments, FTimeout.For(fileBytes));
}

TRunResult TExifToolStayOpen::Exchange(const TExifToolArguments &arguments, int timeoutMs) {
  TRunResult result;
  if (FCancel != nullptr && FCancel->load()) {
    result.End = TRunResult::TEnd::Cancelled;
    return result;
  }
  const QByteArray id = FIdPrefix + QByteArray::number(FNextId++);
  QByteArray command;
  for (const QByteArray &argument : arguments) command += argument + '\n';
  command += "-echo4\n{done" + id + ":${status}}\n-execute" + id + '\n';
  FProcess->write(command);

  const QByteArray readyMark = "{ready" + id + "}\n";
  const QByteArray doneMark = "{done" + id + ':';
  const QDeadlineTimer deadline(timeoutMs);
  QByteArray output;
  QByteArray errors;
  qsizetype readyAt = -1;
  qsizetype doneAt = -1;
  int status = 0;
  for (;;) {
    output += FProcess->readAllStandardOutput();
    errors += FProcess->readAllStandardError();
    if (readyAt < 0) readyAt = output.indexOf(readyMark);
    if (doneAt < 0) doneAt = FindDoneLine(errors, doneMark, status);
    if (readyAt >= 0 && doneAt >= 0) break;
    if (FProcess->state() == QProcess::NotRunning) {
      result.End = TRunResult::TEnd::Crashed;
      break;
    }
    if (deadline.hasExpired()) {
      result.End = TRunResult::TEnd::TimedOut;
      break;
    }
    if (FCancel != nullptr && FCancel->load()) {
      result.End = TRunResult::TEnd::Cancelled;
      break;
    }
    // Waiting for either channel reads both and writes what is left of the command.
    FProcess->setReadChannel(readyAt < 0 ? QProcess::StandardOutput : QProcess::StandardError);
    FProcess->waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, kStepMs)));
  }

  if (result.End != TRunResult::TEnd::NotStarted) {
    output += FProcess->readAllStandardOutput();
    errors += FProcess->readAllStandardError();
    result.Output = output;
    result.Errors = errors;
    Stop();
    return result;
  }
  result.End = TRunResult::TEnd::Exited;
  result.ExitCode = static_cast<quint32>(status);
  result.Output = output.left(readyAt);
  result.Errors = errors.left(doneAt);
  FAnswered = true;
  // A failed command may leave ExifTool in a state nobody knows: the next one gets a fresh process. A
  // file that failed the command's condition was not touched.
  if (status != 0 && result.ExitCode != kExifToolFailedCondition) Stop();
  return result;
}

TRunResult TExifToolStayOpen::RunAll(const QList<TExifToolArguments> &commands, qint64 fileBytes,
                                     const TExifToolCommandHooks &hooks) {
  TRunResult all;
  all.End = TRunResult::TEnd::Exited;
  for (const TExifToolArguments &command : commands) {
    if (hooks.Before) hooks.Before();
    const TRunResult run = Run(command, fileBytes);
    if (hooks.After) hooks.After(run);
    all.Output += run.Output;
    all.Errors += run.Errors;
    if (!run.Exited()) {
      all.End = run.End;
      break;
    }
    if (all.ExitCode == 0) all.ExitCode = run.ExitCode;
  }
  return all;
}

}  // namespace quorvel
