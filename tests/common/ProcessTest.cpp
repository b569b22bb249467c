#include "common/files/Process.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <chrono>

#include <thread>
#include <vector>

using namespace quorvel;

namespace {

const QString kChild = QStringLiteral(QUORVEL_TEST_CHILD);

TEST(RunAndCapture, BothChannelsAndTheExitCodeArrive) {
  const TRunResult r = RunAndCapture(kChild, {"out", "3", "err", "x", "exit", "3"});
  EXPECT_TRUE(r.Exited());
  EXPECT_EQ(r.Output, "abc");
  EXPECT_EQ(r.Errors, "x");
  EXPECT_EQ(r.ExitCode, 3u);
}

TEST(RunAndCapture, TwentyMegabytesOfOutputDoNotBlockTheChild) {
  constexpr int kSize = 20 * 1024 * 1024;
  const TRunResult r = RunAndCapture(kChild, {"err", "done", "out", QString::number(kSize), "exit", "3"}, 60000);
  ASSERT_TRUE(r.Exited());
  EXPECT_EQ(r.ExitCode, 3u);
  ASSERT_EQ(r.Output.size(), kSize);
  EXPECT_TRUE(r.Output.startsWith("abcdefghijklmnopqrstuvwxyzabc"));
  EXPECT_EQ(r.Output.back(), static_cast<char>('a' + (kSize - 1) % 65536 % 26));
  EXPECT_EQ(r.Errors, "done");
}

TEST(RunAndCapture, AChildThatNeverEndsIsStoppedByTheTimeOut) {
  const TRunResult r = RunAndCapture(kChild, {"out", "5", "sleep"}, 300);
  EXPECT_EQ(r.End, TRunResult::TEnd::TimedOut);
  EXPECT_TRUE(r.Started());
  EXPECT_EQ(r.ExitCode, 0u);
  EXPECT_EQ(r.Output, "abcde");
}

TEST(RunAndCapture, WithoutATimeOutOnlyACancelStopsTheChild) {
  std::atomic<bool> cancel = false;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    cancel = true;
  });
  const TRunResult r = RunAndCapture(kChild, {"out", "2", "sleep"}, kNoRunTimeout, &cancel);
  canceller.join();
  EXPECT_EQ(r.End, TRunResult::TEnd::Cancelled);
  EXPECT_EQ(r.Output, "ab");
}

TEST(RunAndCapture, ACancelBeforeTheStartStillEndsTheRunAtOnce) {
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
  EXPECT_EQ(r.Output, "a b\n$(echo hi)\n'q\"\n*\n\n");
}

TEST(RunAndCapture, ConcurrentRunsKeepTheirOwnOutputs) {
  constexpr int kRuns = 6;
  TRunResult results[kRuns];
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i)
    threads.emplace_back([&results, i] {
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
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(r.Output)).canonicalFilePath(),
            QFileInfo(QFileInfo(kChild).absolutePath()).canonicalFilePath());
}

}  // namespace

TEST(RunAndCapture, ACancelledRunEndsItsChildAtOnce) {
  std::atomic<bool> cancel{false};
  QElapsedTimer clock;
  clock.start();
  std::thread setter([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const TRunResult r = RunAndCapture(kChild, {"out", "5", "sleep"}, 60000, &cancel);
  setter.join();
  EXPECT_EQ(r.End, TRunResult::TEnd::Cancelled);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(r.Output, "abcde");
}
