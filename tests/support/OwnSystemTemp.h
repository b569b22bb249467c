#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace quorvel::test {

// Test processes run side by side: a GoogleTest process that looks at what the program leaves in its
// temporary folder gets a system temporary location of its own, so other tests' files never show up
// there (a QTest class's run has one from the shared main). Call before the first use of the
// program's temporary folder.
inline const QTemporaryDir &UseOwnSystemTemp() {
  static const QTemporaryDir dir = [] {
    QTemporaryDir made;
    qputenv("TMPDIR", QFile::encodeName(made.path()));
    return made;
  }();
  return dir;
}

}  // namespace quorvel::test
