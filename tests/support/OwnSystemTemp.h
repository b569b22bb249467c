#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace quorvel::test {

// Test processes run side by side: a process that looks at what the program leaves in its temporary folder
// gets a system temporary location of its own, so other tests' files never show up there. Call before the
// first use of the program's temporary folder.
inline const QTemporaryDir &UseOwnSystemTemp() {
  static const QTemporaryDir dir = [] {
    QTemporaryDir made;
    qputenv("TMPDIR", QFile::encodeName(made.path()));
    return made;
  }();
  return dir;
}

}  // namespace quorvel::test
