/*
 * Checks TBusyState, which lets one long operation run at a time, keeps commands parked meanwhile
 * and hands them on when the operation ends. TBusyScope wraps the begin and end calls, so the end
 * follows even when an exception leaves the block.
 */
#include "mainwindow/context/BusyState.h"

#include <gtest/gtest.h>

#include <QObject>

#include <stdexcept>

namespace quorvel {
namespace {

TEST(BusyState, SecondOperationIsRefusedAndItsParkedCommandRunsAfterTheFirst) {
  TBusyState state;
  QList<QObject *> scheduled;
  int idle = 0;
  state.OnScheduleParked = [&](QObject *action) { scheduled.append(action); };
  state.OnIdle = [&] { ++idle; };
  QObject first, second;
  ASSERT_TRUE(state.BeginBusy(10, QStringLiteral("Loading Images (press ESC to cancel)")));
  // The refused call must leave the running operation untouched, so the maximum stays 10 and
  // doesn't become 5.
  EXPECT_FALSE(state.BeginBusy(5, QStringLiteral("other")));
  EXPECT_EQ(state.ProgressMax(), 10);
  state.Park(&first);
  state.Park(&second);
  // Cancelling only sets a flag for the operation to see; the parked commands wait until EndBusy,
  // which also clears the flag.
  state.Cancel();
  EXPECT_TRUE(state.IsCancelled());
  EXPECT_TRUE(scheduled.isEmpty());
  state.EndBusy();
  EXPECT_FALSE(state.IsBusy());
  EXPECT_FALSE(state.IsCancelled());
  EXPECT_EQ(scheduled, (QList<QObject *>{&first, &second}));
  EXPECT_TRUE(state.Parked().isEmpty());
  EXPECT_EQ(idle, 1);
}

TEST(BusyState, BeginClearsAnEarlierCancel) {
  TBusyState state;
  state.Cancel();
  ASSERT_TRUE(state.BeginBusy(1, QString()));
  EXPECT_FALSE(state.IsCancelled());
}

TEST(BusyState, ProgressIsShownOnlyForOperationsWithText) {
  TBusyState state;
  QList<bool> shown;
  state.OnProgressShown = [&](bool on, int, const QString &) { shown.append(on); };
  // An empty text means no progress display, so neither the begin nor the end reports anything.
  state.BeginBusy(3, QString());
  state.EndBusy();
  EXPECT_TRUE(shown.isEmpty());
  state.BeginBusy(3, QStringLiteral("Loading Tracks (press ESC to cancel)"));
  state.EndBusy();
  EXPECT_EQ(shown, (QList<bool>{true, false}));
}

TEST(BusyState, ScopeEndsTheOperationAlsoWhenItRaises) {
  TBusyState state;
  try {
    // The scope is destroyed while the exception unwinds, before the handler is entered.
    TBusyScope scope(state, 2, QStringLiteral("work"));
    ASSERT_TRUE(scope.Started());
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(state.IsBusy());
}

TEST(BusyState, ScopeThatFoundTheWindowBusyLeavesTheRunningOperationAlone) {
  TBusyState state;
  ASSERT_TRUE(state.BeginBusy(1, QString()));
  {
    TBusyScope scope(state, 2, QStringLiteral("second"));
    // A scope that didn't start must not call EndBusy on leaving, or it would end the first
    // operation.
    EXPECT_FALSE(scope.Started());
  }
  EXPECT_TRUE(state.IsBusy());
}

}  // namespace
}  // namespace quorvel
