#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quorvel::test {

// The file's bytes, read with every right the process has; `unreadable` when it cannot be opened (it is
// missing, a folder or not the process's to read), so a test that must tell that from an empty file
// names a text of its own.
inline QByteArray ReadFile(const QString &path, const QByteArray &unreadable = {}) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : unreadable;
}

}  // namespace quorvel::test
