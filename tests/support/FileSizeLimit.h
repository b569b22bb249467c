// Runs a child process that cannot grow any file past a number of bytes: every write beyond fails as on
// a full disk (EFBIG instead of a signal), so a test sees what the program does when a write fails.
#pragma once

#include "ChildRun.h"
#include "common/files/Process.h"

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace quorvel::test {

inline TRunResult RunWithFileSizeLimit(const QString &program, const QStringList &arguments, rlim_t bytes) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setChildProcessModifier([bytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  TRunResult result;
  process.start();
  if (!process.waitForStarted(kChildWaitMs)) return result;
  if (!process.waitForFinished(kChildWaitMs)) {
    process.kill();
    process.waitForFinished(kChildWaitMs);
    result.End = TRunResult::TEnd::TimedOut;
  } else {
    result.End = process.exitStatus() == QProcess::NormalExit ? TRunResult::TEnd::Exited : TRunResult::TEnd::Crashed;
  }
  result.ExitCode = static_cast<quint32>(process.exitCode());
  result.Output = process.readAllStandardOutput();
  result.Errors = process.readAllStandardError();
  return result;
}

}  // namespace quorvel::test
