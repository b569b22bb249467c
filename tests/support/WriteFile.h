#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace quorvel::test {

// Writes the bytes to the path, making the folders above it; false when the file cannot be written.
inline bool WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the bytes as a program only its owner may run or change (a script begins with its "#!" line);
// false when it cannot be written.
inline bool WriteExecutable(const QString &path, const QByteArray &bytes) {
  return WriteFile(path, bytes) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Writes the file and gives its path back, for the calls that go on with it.
inline QString WrittenFile(const QString &path, const QByteArray &bytes) {
  WriteFile(path, bytes);
  return path;
}

}  // namespace quorvel::test
