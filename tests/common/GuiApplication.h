#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace quorvel::test {

// GoogleTest suites that build actions or key sequences need a GUI application; the first suite to
// run makes one for the whole program.
inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace quorvel::test
