/*
 * Reads a settings file whole and remembers its name and the reason when that fails, so that a
 * later Write to the same name is refused while the failure stands.
 */
#include "common/storage/StoredFile.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel {

QByteArray TStoredFile::Read(const QString &fileName) {
  FFileName = fileName;
  FReadError.clear();
  if (fileName.isEmpty()) return {};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // A link to nothing is a missing file: writing it creates the file the link names.
    if (QFileInfo::exists(fileName)) FReadError = file.errorString();
    return {};
  }
  QByteArray bytes = file.readAll();
  // readAll returns what it got before an error, so the partial bytes are dropped rather than
  // passed off as the file.
  if (file.error() != QFileDevice::NoError) {
    FReadError = file.errorString();
    return {};
  }
  return bytes;
}

void TStoredFile::Write(const QString &fileName, const QByteArray &bytes, int mode) const {
  if (Unreadable() && fileName == FFileName) throw TUnreadableFileError(UnreadableMessage());
  WriteFileSafely(fileName, bytes, mode);
}

QString TStoredFile::UnreadableMessage() const {
  return QStringLiteral("The file \"%1\" could not be read (%2) and is left as it is.").arg(FFileName, FReadError);
}

}  // namespace quorvel
