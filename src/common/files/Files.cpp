/*
 * Reads, writes, copies and describes files by path. Content is written through the safe writer,
 * which replaces a target on commit, so a copy that fails earlier returns without committing.
 * Failures mostly come back as false or -1, while reading a whole file throws. The two
 * path-splitting helpers work on the text alone and never touch the disk.
 */
#include "common/files/Files.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"
#include "common/values/DateTimeValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace quorvel {

QByteArray LoadFileToString(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  QByteArray content = file.readAll();
  // readAll can return the part read before a failure, so only the error state shows whether the
  // content is complete.
  if (file.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  return content;
}

bool SaveStringToFile(const QByteArray &bytes, const QString &fileName) {
  QString error;
  if (TryWriteFileSafely(fileName, bytes, &error)) return true;
  GLog(lcError, error);
  return false;
}

bool GetFileDateAndSize(const QString &path, double &date, qint64 &size) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) {
    date = 0;
    size = -1;
    return false;
  }
  date = ToDateTimeValue(info.lastModified().toLocalTime());
  size = info.size();
  return true;
}

namespace {

timespec ToTimespec(double value) {
  // UTIME_OMIT makes utimensat leave this one time as it is; the seconds beside it are then
  // ignored.
  if (value <= 0) return {0, UTIME_OMIT};
  const qint64 msecs = FromDateTimeValue(value).toMSecsSinceEpoch();
  // 1500 ms becomes 1 s and 500 * 1000000 = 500000000 ns.
  return {static_cast<time_t>(msecs / 1000), static_cast<long>(msecs % 1000) * 1000000};
}

}  // namespace

bool SetFileTimes(const QString &path, double /*creation*/, double lastAccess, double lastWrite) {
  // With both times omitted utimensat would succeed without changing anything, so this case is
  // answered before the call.
  if (lastAccess <= 0 && lastWrite <= 0) return false;
  const timespec times[2] = {ToTimespec(lastAccess), ToTimespec(lastWrite)};
  return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool SetFileModifiedTime(const QString &path, double lastWrite) { return SetFileTimes(path, 0, 0, lastWrite); }

bool CopyFileOver(const QString &source, const QString &target, int mode) {
  QFile in(source);
  // isFile turns away folders and FIFOs before the open, which could block on a FIFO.
  if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
  TSafeFileWriter out(target, mode);
  if (!out.Open()) {
    GLog(lcError, out.ErrorMessage());
    return false;
  }
  QByteArray buffer;
  while (!in.atEnd()) {
    buffer = in.read(1 << 20);
    if (buffer.isEmpty() && in.error() != QFileDevice::NoError) return false;
    // Leaves the loop without returning, so that the failure branch of Commit below can log the
    // writer's message.
    if (!out.Write(buffer)) break;
  }
  // Must come before Commit, or a source read only in part would replace the target.
  if (in.error() != QFileDevice::NoError) return false;
  if (!out.Commit()) {
    GLog(lcError, out.ErrorMessage());
    return false;
  }
  if (mode == kSharedFileMode) QFile::setPermissions(target, in.permissions());
  QFile copied(target);
  // Opened without truncating and only after the commit, because writing content later would renew
  // the modification time.
  if (copied.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  return true;
}

bool FileExists(const QString &path) { return QFileInfo(path).isFile(); }

bool DirectoryExists(const QString &path) { return QFileInfo(path).isDir(); }

qint64 GetFileSize(const QString &path) {
  const QFileInfo info(path);
  return info.isFile() ? info.size() : -1;
}

bool ForceDirectories(const QString &path) { return !path.isEmpty() && QDir().mkpath(path); }

bool RemoveEmptyDirectory(const QString &path) { return !path.isEmpty() && QDir().rmdir(path); }

// Without a "/" lastIndexOf gives -1, so left(0) is empty here and mid(0) in ExtractFileName is
// the whole text.
QString ExtractFilePath(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString ExtractFileName(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace quorvel
