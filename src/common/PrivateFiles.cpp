/*
 * Makes folders and files that only the owner can use, handing the mode to the creating call
 * rather than setting it afterwards, so that a new file or folder never exists with wider rights.
 */
#include "common/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

bool ForcePrivateDirectories(const QString &path) {
  if (path.isEmpty()) return false;
  const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The recursion ends at the nearest ancestor that exists, at the latest the root.
  if (QFileInfo(folder).isDir()) return true;
  if (!ForcePrivateDirectories(QFileInfo(folder).path())) return false;
  // Another process may create it in between; what counts is that it is there.
  return QDir().mkdir(folder, kPrivateFolder) || QFileInfo(folder).isDir();
}

bool CopyPrivateFile(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QFile out(target);
  // NewOnly makes an existing target a failure, so the removal below can only delete a file this
  // call created.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile)) return false;
  char buffer[65536];
  qint64 got = 0;
  while ((got = in.read(buffer, sizeof buffer)) > 0) {
    if (out.write(buffer, got) != got) break;
  }
  // A read error leaves got at -1 and a short write leaves it positive.
  const bool ok = got == 0 && out.flush() && out.error() == QFileDevice::NoError;
  out.close();
  if (!ok) out.remove();
  return ok;
}

bool MakePrivateFile(const QString &fileName) {
  QFile file(fileName);
  if (file.exists()) return file.setPermissions(kPrivateFile);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile);
}

}  // namespace quorvel
