#pragma once

#include <QCoreApplication>

namespace quorvel::test {

// GoogleTest suites whose code posts queued calls, runs timers, threads or processes need an application
// object; the first suite to ask makes one for the whole program (an application made before, such as a
// GUI one, serves as well).
inline QCoreApplication &EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char *argv[] = {name, nullptr};
  if (QCoreApplication *application = QCoreApplication::instance()) return *application;
  static QCoreApplication application(argc, argv);
  return application;
}

}  // namespace quorvel::test
