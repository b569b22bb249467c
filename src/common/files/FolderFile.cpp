/*
 * Checks or copies a file below a folder without following links on the way to it. Both entry
 * points share one routine that walks the relative path with a directory handle, opening each name
 * relative to the folder before it, and ends with an open handle on the file. Copying reads from
 * that same handle and never goes back to the path, so what was checked is what is copied. The
 * result is the kind found; trouble while copying is told through the error text.
 */
#include "common/files/FolderFile.h"

#include "common/files/SafeFileWriter.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Owns one file descriptor and closes it on every way out; -1 stands for none. Copying is
// forbidden, since two owners would close the same number twice.
class THandle {
 public:
  explicit THandle(int handle = -1) : FHandle(handle) {}
  ~THandle() {
    if (FHandle >= 0) ::close(FHandle);
  }
  THandle(const THandle &) = delete;
  THandle &operator=(const THandle &) = delete;
  // Closes the old handle first, which lets the walk move down a folder while holding just one
  // directory open.
  void Reset(int handle) {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = handle;
  }
  int Get() const { return FHandle; }

 private:
  int FHandle;
};

// Serves both looks at a file, by name before the open and by handle after it, so both apply the
// same rules. A size equal to maxBytes is still allowed.
TFolderFileKind KindOf(const struct stat &info, qint64 maxBytes) {
  if (S_ISLNK(info.st_mode)) return TFolderFileKind::Link;
  if (!S_ISREG(info.st_mode)) return TFolderFileKind::NotRegular;
  return info.st_size > maxBytes ? TFolderFileKind::TooLarge : TFolderFileKind::Regular;
}

// Opens the file below the folder for reading, one name at a time: each folder on the way and the
// file itself are looked at without following a link before they are opened, and opened so that a
// link put there meanwhile fails the open. The handle is set only for a regular file within maxBytes.
TFolderFileKind OpenFolderFile(const QString &folder, const QString &relativePath, qint64 maxBytes, THandle &file) {
  // Empty parts are skipped, so "/a//b" is walked as a, then b, and a leading "/" does not lead to
  // the root.
  const QStringList names = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (names.isEmpty()) return TFolderFileKind::NotRegular;
  // No O_NOFOLLOW here: the folder itself may be a link, and only the names below it are held to
  // the rule.
  THandle at(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) return TFolderFileKind::Missing;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QByteArray name = QFile::encodeName(names[i]);
    // Compared name by name, because ".." would leave the folder and the link checks would not
    // notice it.
    if (name == "." || name == "..") return TFolderFileKind::NotRegular;
    struct stat info {};
    if (::fstatat(at.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return TFolderFileKind::Missing;
    const bool last = i + 1 == names.size();
    if (!last) {
      if (S_ISLNK(info.st_mode)) return TFolderFileKind::Link;
      if (!S_ISDIR(info.st_mode)) return TFolderFileKind::Missing;
      const int next = ::openat(at.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) return errno == ELOOP ? TFolderFileKind::Link : TFolderFileKind::Missing;
      at.Reset(next);
      continue;
    }
    if (const TFolderFileKind kind = KindOf(info, maxBytes); kind != TFolderFileKind::Regular) return kind;
    // Non-blocking: a FIFO that took the file's place since the look never holds the open.
    file.Reset(::openat(at.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // ELOOP is the error O_NOFOLLOW gives when the name has become a link.
    if (file.Get() < 0) return errno == ELOOP ? TFolderFileKind::Link : TFolderFileKind::Missing;
    // The name may have been given to another file between the look and the open, so kind and size
    // are taken again from the opened file itself.
    if (::fstat(file.Get(), &info) != 0) return TFolderFileKind::Missing;
    const TFolderFileKind opened = KindOf(info, maxBytes);
    // Closing it keeps the promise that the caller holds a handle only for Regular.
    if (opened != TFolderFileKind::Regular) file.Reset(-1);
    return opened;
  }
  return TFolderFileKind::Missing;
}

}  // namespace

// The handle closes on return, so the answer holds for this moment only; CopyFolderFile makes the
// check again for itself.
TFolderFileKind CheckFolderFile(const QString &folder, const QString &relativePath, qint64 maxBytes) {
  THandle file;
  return OpenFolderFile(folder, relativePath, maxBytes, file);
}

QString FolderFileKindText(TFolderFileKind kind, qint64 maxBytes) {
  switch (kind) {
    case TFolderFileKind::Regular:
      return {};
    case TFolderFileKind::Missing:
      return QStringLiteral("not there");
    case TFolderFileKind::Link:
      return QStringLiteral("a link, or reached through one");
    case TFolderFileKind::NotRegular:
      return QStringLiteral("no ordinary file");
    case TFolderFileKind::TooLarge:
      // Whole MiB, rounded down: 67108864 bytes give 64.
      return QStringLiteral("larger than %1 MiB").arg(maxBytes / (1024 * 1024));
  }
  return {};
}

TFolderFileKind CopyFolderFile(const QString &folder, const QString &relativePath, const QString &target,
                               qint64 maxBytes, QString &error) {
  error.clear();
  THandle file;
  const TFolderFileKind kind = OpenFolderFile(folder, relativePath, maxBytes, file);
  if (kind != TFolderFileKind::Regular) return kind;
  TSafeFileWriter out(target);
  if (!out.Open()) {
    error = out.ErrorMessage();
    // The kind stays Regular, as the source was fine; callers have to look at the error as well.
    return kind;
  }
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  qint64 copied = 0;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer.data(), static_cast<size_t>(buffer.size()));
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = QStringLiteral("\"%1/%2\" cannot be read: %3")
                  .arg(folder, relativePath, QString::fromLocal8Bit(std::strerror(errno)));
      out.Discard();
      return kind;
    }
    if (got == 0) break;
    // Added up before writing: with maxBytes 1500000, a first read of 1048576 passes, and a second
    // of the same size makes 2097152, which ends the copy.
    copied += got;
    // The file grew while it was copied.
    if (copied > maxBytes) {
      out.Discard();
      return TFolderFileKind::TooLarge;
    }
    if (!out.Write(buffer.constData(), got)) break;
  }
  // Reached at the end of the file and after a failed write alike, so the writer's message is
  // picked up in one place.
  if (!out.Commit()) error = out.ErrorMessage();
  return kind;
}

}  // namespace quorvel
