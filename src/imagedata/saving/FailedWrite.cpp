#include "imagedata/saving/FailedWrite.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace quorvel {

QString FileGoneMessage(const QString &file) {
  return QStringLiteral("Error: \"%1\" is gone: it was deleted, moved or renamed since it was read, and its changes "
                        "were not written")
      .arg(file);
}

bool IsFullDiskFailure(const QString &exifToolMessage, qint64 bytesAvailable, qint64 bytesNeeded) {
  // ExifTool's words when it cannot make or fill the temporary file that becomes the new copy.
  const bool copyFailed = exifToolMessage.contains(QLatin1String("Error writing output file")) ||
                          exifToolMessage.contains(QLatin1String("Error creating temporary file"));
  return copyFailed && bytesAvailable >= 0 && bytesAvailable < bytesNeeded;
}

qint64 BytesAvailable(const QString &folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

qint64 BytesForNewCopy(qint64 fileBytes, qint64 valueBytes) { return fileBytes + valueBytes + 2 * 64 * 1024; }

QString FullDiskMessage(const QString &file, bool unchanged) {
  const QString folder = QFileInfo(file).absolutePath();
  QString message = QStringLiteral("Error: the disk of the folder \"%1\" is full: there is no room to write \"%2\"")
                        .arg(folder, QFileInfo(file).fileName());
  if (unchanged) message += QStringLiteral("; the file is as it was before the save");
  return message;
}

}  // namespace quorvel
