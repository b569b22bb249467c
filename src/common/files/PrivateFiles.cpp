#include "common/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

}  // namespace

bool ForcePrivateDirectories(const QString &path) {
  if (path.isEmpty()) return false;
  const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (QFileInfo(folder).isDir()) return true;
  if (!ForcePrivateDirectories(QFileInfo(folder).path())) return false;
  // Another process may create it in between; what counts is that it is there.
  return QDir().mkdir(folder, kPrivateFolder) || QFileInfo(folder).isDir();
}

}  // namespace quorvel
