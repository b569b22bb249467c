// The signals that ask the program to end reach its event loop as calls, and the handlers before go
// back in place when the catching ends. The signals are sent to this test program itself.
#include "platform/ExitSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace quorvel {
namespace {

// Runs the event loop until the calls came or a generous time is up.
QList<int> Wait(const QList<int> &caught, qsizetype count) {
  const QDeadlineTimer deadline(30000);
  while (caught.size() < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return caught;
}

TEST(ExitSignals, EachSignalReachesTheEventLoop) {
  TExitSignals signals;
  QList<int> caught;
  signals.Watch([&caught](int signal) { caught << signal; });
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const qsizetype before = caught.size();
    ASSERT_EQ(::kill(::getpid(), signal), 0);
    EXPECT_EQ(Wait(caught, before + 1).mid(before), QList<int>{signal});
  }
}

TEST(ExitSignals, ASignalFromAnotherThreadBeforeTheWatchWaitsForIt) {
  TExitSignals signals;
  std::thread sender([] { ::kill(::getpid(), SIGHUP); });
  sender.join();
  QCoreApplication::processEvents();
  QList<int> caught;
  signals.Watch([&caught](int signal) { caught << signal; });
  EXPECT_EQ(Wait(caught, 1), QList<int>{SIGHUP});
}

TEST(ExitSignals, TheHandlersBeforeComeBackAndASecondCatcherIsRefused) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved[3];
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::sigaction(TExitSignals::kSignals[i], &ignore, &saved[i]), 0);
  {
    TExitSignals signals;
    EXPECT_THROW(TExitSignals(), std::runtime_error);
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_IGN);
  }
  for (int i = 0; i < 3; ++i) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(TExitSignals::kSignals[i], &saved[i], &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << TExitSignals::kSignals[i];
  }
  // Caught again afterwards: the pipe of the first went with it.
  TExitSignals again;
  QList<int> caught;
  again.Watch([&caught](int signal) { caught << signal; });
  ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
  EXPECT_EQ(Wait(caught, 1), QList<int>{SIGINT});
}

}  // namespace
}  // namespace quorvel
