/*
 * Builds short texts from a file's stat data, which callers compare for equality to notice a
 * changed file.
 */
#include "imagedata/record/FileStamp.h"

#include <QFile>

namespace quorvel {

QByteArray ReadFileStamp(const QString &fileName) {
  struct stat info {};
  if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0) return "-";
  return FileStamp(info);
}

QByteArray FileStamp(const struct stat &info) {
  // The nanoseconds are not padded with zeros, so the part around the dot is no decimal number and
  // stamps cannot be ordered.
  return QByteArray::number(static_cast<qint64>(info.st_size)) + ':' +
         QByteArray::number(static_cast<qint64>(info.st_mtim.tv_sec)) + '.' +
         QByteArray::number(static_cast<qint64>(info.st_mtim.tv_nsec)) + ':' +
         QByteArray::number(static_cast<quint64>(info.st_dev)) + ':' +
         QByteArray::number(static_cast<quint64>(info.st_ino));
}

QByteArray ReadImageFileStamp(const QString &imageFile, const QString &sidecarFile) {
  // An image without a sidecar ends in " -", so a sidecar that appears later changes the stamp.
  return ReadFileStamp(imageFile) + ' ' + ReadFileStamp(sidecarFile);
}

}  // namespace quorvel
