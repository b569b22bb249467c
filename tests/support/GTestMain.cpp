// The GoogleTest programs' main: one GUI application for every suite of a program, made before any test
// runs, since queued calls, timers, processes, actions and key sequences need one, and suites that share
// a program must agree on its kind.
#include "LocalReleaseFeed.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quorvel::test::KeepReleaseFeedLocal();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
