#include "imagedata/record/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace quorvel {

QByteArray ReadFileStamp(const QString &fileName) {
  struct stat info {};
  if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0) return "-";
  return QByteArray::number(static_cast<qint64>(info.st_size)) + ':' +
         QByteArray::number(static_cast<qint64>(info.st_mtim.tv_sec)) + '.' +
         QByteArray::number(static_cast<qint64>(info.st_mtim.tv_nsec)) + ':' +
         QByteArray::number(static_cast<quint64>(info.st_dev)) + ':' +
         QByteArray::number(static_cast<quint64>(info.st_ino));
}

QByteArray ReadImageFileStamp(const QString &imageFile, const QString &sidecarFile) {
  return ReadFileStamp(imageFile) + ' ' + ReadFileStamp(sidecarFile);
}

}  // namespace quorvel
