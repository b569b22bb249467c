/*
 * Drives TActionTimer, a queue of commands that runs one command per tick through OnExecute and
 * stays armed while something waits. Apart from the last test, which lets the Qt event loop fire
 * the timer, the ticks are made by hand, so order and number of runs don't depend on real time.
 */
#include "mainwindow/context/ActionTimer.h"


#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <stdexcept>

namespace quorvel {
namespace {

// Three named commands and a log of the names in the order they ran. The timer is declared last
// and so destroyed first, before the objects and the log its callback uses.
struct Commands {
  QObject a, b, c;
  QStringList ran;
  TActionTimer timer;
  Commands() {
    a.setObjectName(QStringLiteral("A"));
    b.setObjectName(QStringLiteral("B"));
    c.setObjectName(QStringLiteral("C"));
    timer.OnExecute = [this](QObject *action) { ran.append(action->objectName()); };
  }
  void RunAll() {
    // The limit of 20 ticks ends the loop even if a command keeps queuing itself.
    for (int i = 0; i < 20 && !timer.IsEmpty(); ++i) timer.Tick();
  }
};

TEST(ActionTimer, RunsOldestFirstAndRequeuingMovesToNewest) {
  Commands f;
  f.timer.Schedule(&f.a);
  f.timer.Schedule(&f.b);
  // A is already waiting, so the queue goes from A, B to B, A instead of holding A twice.
  f.timer.Schedule(&f.a);
  EXPECT_TRUE(f.timer.IsScheduled(&f.a));
  f.RunAll();
  EXPECT_EQ(f.ran, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
  EXPECT_FALSE(f.timer.IsArmed());
}

TEST(ActionTimer, CommandQueuedWhileItRunsRunsOnceMore) {
  Commands f;
  int runs = 0;
  f.timer.OnExecute = [&](QObject *action) {
    // Only the first run queues the command again, so the second tick must leave the queue empty.
    if (++runs == 1) f.timer.Schedule(action);
  };
  f.timer.Schedule(&f.a);
  f.timer.Tick();
  EXPECT_TRUE(f.timer.IsArmed());
  f.timer.Tick();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(f.timer.IsArmed());
}

TEST(ActionTimer, LastExecutionTimeIsZeroUntilRunThroughTheQueue) {
  Commands f;
  EXPECT_EQ(f.timer.LastExecutionTime(&f.a), 0.0);
  f.timer.Schedule(&f.a);
  f.timer.Tick();
  EXPECT_GT(f.timer.LastExecutionTime(&f.a), 40000.0);  // a date after 2009
}

TEST(ActionTimer, UnscheduleOfOnlyCommandDisarmsAndOfAnAbsentOneChangesNothing) {
  Commands f;
  f.timer.Unschedule(&f.a);
  EXPECT_FALSE(f.timer.IsArmed());
  f.timer.Schedule(&f.a);
  f.timer.Schedule(&f.b);
  // C was never queued; taking it out must not disturb A and B.
  f.timer.Unschedule(&f.c);
  EXPECT_TRUE(f.timer.IsArmed());
  f.timer.Unschedule(&f.a);
  EXPECT_TRUE(f.timer.IsArmed());
  f.timer.Unschedule(&f.b);
  EXPECT_FALSE(f.timer.IsArmed());
  EXPECT_TRUE(f.timer.IsEmpty());
}

TEST(ActionTimer, RaisingCommandIsReportedAndTheOthersStillRun) {
  Commands f;
  QStringList errors;
  f.timer.OnExecute = [&](QObject *action) {
    // The exception must be caught inside Tick and passed to OnError, with B still queued for the
    // next tick.
    if (action == &f.a) throw std::runtime_error("broken");
    f.ran.append(action->objectName());
  };
  f.timer.OnError = [&](QObject *action, const std::exception &error) {
    errors.append(action->objectName() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
  };
  f.timer.Schedule(&f.a);
  f.timer.Schedule(&f.b);
  f.timer.Tick();
  EXPECT_EQ(errors, QStringList{QStringLiteral("A: broken")});
  EXPECT_TRUE(f.timer.IsArmed());
  f.timer.Tick();
  EXPECT_EQ(f.ran, QStringList{QStringLiteral("B")});
}

TEST(ActionTimer, TimerRunsTheQueueFromTheEventLoop) {
  Commands f;
  f.timer.Schedule(&f.a);
  f.timer.Schedule(&f.b);
  QElapsedTimer waited;
  waited.start();
  // Nothing here calls Tick. The loop ends once both commands ran, or after 60 seconds so that a
  // dead timer fails the test instead of hanging it.
  while (f.ran.size() < 2 && waited.elapsed() < 60000) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_EQ(f.ran, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

}  // namespace
}  // namespace quorvel
