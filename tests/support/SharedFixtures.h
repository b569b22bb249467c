// The pictures of the shared fixtures. A test whose sources include this header (or name
// QUORVEL_SHARED_DIR) is left out of a build without them; see quorvel_test_lacks_fixtures.
#pragma once

#include "ChildRun.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// The shared fixtures' images folder, with its closing "/".
inline const QString kImages = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/");

// A file of the shared fixtures' images folder.
inline QString Fixture(const QString &name) { return kImages + name; }

// The photo most tests copy: a camera's JPEG.
inline const QString kPhoto = Fixture(QStringLiteral("Canon.jpg"));

// Copies of the fixture, writable by the user, under the names in the folder (made when missing);
// empty when one could not be made.
inline QStringList CopyPhotos(const QString &folder, const QStringList &names,
                              const QString &fixture = QStringLiteral("Canon.jpg")) {
  QDir().mkpath(folder);
  QStringList files;
  for (const QString &name : names) {
    const QString copy = QDir(folder).filePath(name);
    if (!QFile::copy(Fixture(fixture), copy)) return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    files << copy;
  }
  return files;
}

// Copies of the IPTC sample into which exiftool wrote the tags, the IPTC texts in the code page ("cp1251")
// without naming it, as many programs do; empty when one could not be made.
inline QStringList CopyPhotosWithIptc(const QString &folder, const QStringList &names, const QString &charset,
                                      const QStringList &tags) {
  const QStringList files = CopyPhotos(folder, names, QStringLiteral("IPTC.jpg"));
  if (files.isEmpty()) return {};
  const TRunResult run = RunAndCapture(
      QStringLiteral("exiftool"),
      QStringList{"-q", "-overwrite_original", "-charset", QStringLiteral("iptc=") + charset} + tags + files, kChildWaitMs);
  return run.Exited() && run.ExitCode == 0 ? files : QStringList();
}

}  // namespace quorvel::test
