/*
 * Runs a small child program, or a shell script, through RunAndCapture and checks what comes back:
 * both output channels, the exit code and how the run ended. The child does what its arguments
 * tell it, so each test spells out the behaviour it needs. CancelOnceWritten serves the tests that
 * cancel a child already running, where a second thread waits for the child's sign before it sets
 * the flag. The last test also looks for processes left behind.
 */
#include "common/files/Process.h"

#include "../support/Printers.h"
#include "../support/ProcessList.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>

#include <thread>
#include <vector>

using namespace quorvel;

namespace {

// The path is set by the build. The arguments are commands carried out in turn: "out 3" writes
// "abc", "err x" writes "x" to the error channel, "exit 3" ends with code 3.
const QString kChild = QStringLiteral(QUORVEL_TEST_CHILD);

struct TCancelledRun {
  TRunResult Result;
  qint64 Pid = 0;  // the child's
};

// Runs a child that writes the output, tells its process id in a file once it has, and then runs until
// it is ended; the run is cancelled from another thread as soon as the file is there, however long
// the child took to get so far.
TCancelledRun CancelOnceWritten(const QByteArray &output, int timeoutMs) {
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("child"));
  const QString ready = dir.filePath(QStringLiteral("ready"));
  // The id is written to ready.tmp and then renamed, so the waiting thread never finds "ready"
  // half written. exec keeps the process id, so $$ is also that of the sleep. The relative names
  // work because a run starts in its program's folder. The output goes to printf unquoted and must
  // be plain text.
  EXPECT_TRUE(test::WriteExecutable(
      script, "#!/bin/sh\nprintf " + output + "\necho $$ > ready.tmp\nmv ready.tmp ready\nexec sleep 600\n"));
  std::atomic<bool> cancel = false;
  TCancelledRun run;
  std::thread canceller([&] {
    while (!QFileInfo::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QFile pid(ready);
    if (pid.open(QIODevice::ReadOnly)) run.Pid = pid.readAll().trimmed().toLongLong();
    cancel = true;
  });
  run.Result = RunAndCapture(script, {}, timeoutMs, &cancel);
  // Joined before the return, so Pid is set by then and the thread no longer uses the local
  // variables.
  canceller.join();
  return run;
}

TEST(RunAndCapture, BothChannelsAndTheExitCodeArrive) {
  const TRunResult r = RunAndCapture(kChild, {"out", "3", "err", "x", "exit", "3"});
  EXPECT_TRUE(r.Exited());
  EXPECT_EQ(r.Output, "abc");
  EXPECT_EQ(r.Errors, "x");
  EXPECT_EQ(r.ExitCode, 3u);
}

TEST(RunAndCapture, TwentyMegabytesOfOutputDoNotBlockTheChild) {
  // Far more than a pipe holds: the child could not go on writing unless its output were read
  // while it runs.
  constexpr int kSize = 20 * 1024 * 1024;
  const TRunResult r = RunAndCapture(kChild, {"err", "done", "out", QString::number(kSize), "exit", "3"}, 60000);
  ASSERT_TRUE(r.Exited());
  EXPECT_EQ(r.ExitCode, 3u);
  ASSERT_EQ(r.Output.size(), kSize);
  EXPECT_TRUE(r.Output.startsWith("abcdefghijklmnopqrstuvwxyzabc"));
  // The child repeats a block of 65536 letters, and the size is a whole 320 blocks. The last
  // letter is therefore number 65535 % 26 = 15 counted from 'a', a 'p'.
  EXPECT_EQ(r.Output.back(), static_cast<char>('a' + (kSize - 1) % 65536 % 26));
  EXPECT_EQ(r.Errors, "done");
}

// What the child wrote before the time ran out is kept; a loaded machine may not have let it write yet.
TEST(RunAndCapture, AChildThatNeverEndsIsStoppedByTheTimeOut) {
  const TRunResult r = RunAndCapture(kChild, {"out", "5", "sleep"}, 300);
  EXPECT_EQ(r.End, TRunResult::TEnd::TimedOut);
  EXPECT_TRUE(r.Started());
  EXPECT_EQ(r.ExitCode, 0u);
  // Holds for any beginning of "abcde", the empty one included.
  EXPECT_TRUE(QByteArray("abcde").startsWith(r.Output)) << r.Output.toStdString();
}

TEST(RunAndCapture, WithoutATimeOutOnlyACancelStopsTheChild) {
  const TCancelledRun run = CancelOnceWritten("ab", kNoRunTimeout);
  EXPECT_EQ(run.Result.End, TRunResult::TEnd::Cancelled);
  EXPECT_EQ(run.Result.Output, "ab");
}

TEST(RunAndCapture, ACancelBeforeTheStartStillEndsTheRunAtOnce) {
  // Set before the run starts; the sleeping child would otherwise last until the time-out.
  const std::atomic<bool> cancel = true;
  const TRunResult r = RunAndCapture(kChild, {"sleep"}, kProbeTimeoutMs, &cancel);
  EXPECT_EQ(r.End, TRunResult::TEnd::Cancelled);
}

TEST(RunAndCapture, AMissingProgramIsNotStarted) {
  const TRunResult r = RunAndCapture(QDir::tempPath() + "/no-such-program-here", {"-ver"});
  EXPECT_FALSE(r.Started());
  EXPECT_TRUE(r.Output.isEmpty());
  EXPECT_TRUE(r.Errors.isEmpty());
  EXPECT_EQ(r.ExitCode, 0u);
}

TEST(RunAndCapture, ArgumentsReachTheChildUnchangedWithoutAShell) {
  const QStringList args = {"a b", "$(echo hi)", "'q\"", "*", ""};
  const TRunResult r = RunAndCapture(kChild, QStringList{"args"} + args);
  ASSERT_TRUE(r.Exited());
  // The child prints each argument on its own line, so the empty last one shows as the extra line
  // break at the end.
  EXPECT_EQ(r.Output, "a b\n$(echo hi)\n'q\"\n*\n\n");
}

TEST(RunAndCapture, ConcurrentRunsKeepTheirOwnOutputs) {
  constexpr int kRuns = 6;
  TRunResult results[kRuns];
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i)
    threads.emplace_back([&results, i] {
      // Each thread fills its own element, so the array needs no lock; sizes and codes differ so
      // that mixed results would show.
      results[i] = RunAndCapture(kChild, {"out", QString::number(100000 * (i + 1)), "err", QString::number(i), "exit",
                                          QString::number(i)});
    });
  for (auto &thread : threads) thread.join();
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_TRUE(results[i].Exited());
    EXPECT_EQ(results[i].Output.size(), 100000 * (i + 1));
    EXPECT_EQ(results[i].Errors, QByteArray::number(i));
    EXPECT_EQ(results[i].ExitCode, static_cast<quint32>(i));
  }
}

TEST(RunAndCapture, TheWorkingFolderIsTheProgramsFolder) {
  const TRunResult r = RunAndCapture(kChild, {"cwd"});
  ASSERT_TRUE(r.Exited());
  // Both sides are resolved, as the folder the child reports and the path from the build may
  // differ by symbolic links.
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(r.Output)).canonicalFilePath(),
            QFileInfo(QFileInfo(kChild).absolutePath()).canonicalFilePath());
}

}  // namespace

// The cancel ends the run, not the time-out that would come later, and the child with it.
TEST(RunAndCapture, ACancelledRunEndsItsChildAtOnce) {
  const TCancelledRun run = CancelOnceWritten("abcde", kProbeTimeoutMs);
  EXPECT_EQ(run.Result.End, TRunResult::TEnd::Cancelled);
  EXPECT_EQ(run.Result.Output, "abcde");
  // With no id read, the check below would prove nothing.
  ASSERT_GT(run.Pid, 0);
  EXPECT_FALSE(ProcessIsAlive(run.Pid));
  // Looks by parent instead of by id, so any other child still running would show as well.
  EXPECT_TRUE(test::ChildProcesses().empty());
}
