/*
 * Writes a temporary file next to the target and renames it over the target in Commit. The calls
 * go Open, Write as often as needed, then Commit; the first failure is kept in FFailed and FError
 * and makes the later steps fail too, until Open starts afresh. FHandle and FTemporary say what is
 * still to be cleaned up, and Discard, which the destructor also runs, acts on just these. The two
 * functions at the end wrap the whole sequence for bytes already in memory.
 */
#include "common/files/SafeFileWriter.h"

#include "common/base/Errors.h"
#include "common/files/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// The folder's own entry is synced too, so that the rename survives a power cut; a file system that
// cannot sync folders loses nothing by it.
void SyncFolder(const QString &file) {
  const int folder = ::open(NativePath(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

}  // namespace

TSafeFileWriter::TSafeFileWriter(const QString &fileName, int mode) : FFileName(fileName), FMode(mode) {
  const QFileInfo info(fileName);
  FTarget = info.isSymLink() ? info.symLinkTarget() : fileName;
}

TSafeFileWriter::~TSafeFileWriter() { Discard(); }

// Returns false in every case, so callers can return it directly. errno must still be that of the
// failed call; the step's name is used only when errno is 0.
bool TSafeFileWriter::Fail(const QString &step) {
  if (!FFailed) {
    const int code = errno;
    FFailed = true;
    FError = code != 0 ? qt_error_string(code) : step;
  }
  return false;
}

bool TSafeFileWriter::Open() {
  Discard();
  FFailed = false;
  FError.clear();
  if (FTarget.isEmpty()) {
    errno = ENOENT;
    return Fail(QStringLiteral("no file name"));
  }
  struct stat existing {};
  // The mode found here limits the new file's mode further down: 0644 with FMode 0600 gives 0600,
  // 0640 with FMode 0666 stays 0640.
  const bool exists = ::stat(NativePath(FTarget).constData(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    errno = EISDIR;
    return Fail(QStringLiteral("not a file"));
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The same folder means the same file system, which rename() needs. "a.txt" may get
    // "a.txt.0000a1f3.tmp".
    const QString candidate =
        FTarget + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    errno = 0;
    // O_EXCL refuses a name that exists, even as a symbolic link, so no other file is opened by
    // mistake; a taken name leads to another random one.
    FHandle = ::open(NativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FMode);
    if (FHandle >= 0) {
      FTemporary = candidate;
      break;
    }
    if (errno != EEXIST) return Fail(QStringLiteral("create"));
  }
  if (FHandle < 0) return Fail(QStringLiteral("create"));
  // A file that is there keeps its mode, but never wider than asked: data-folder files stay private.
  if (exists && ::fchmod(FHandle, existing.st_mode & 07777 & static_cast<mode_t>(FMode)) != 0) {
    // Fail comes before Discard, whose close and unlink could change errno.
    Fail(QStringLiteral("chmod"));
    Discard();
    return false;
  }
  return true;
}

bool TSafeFileWriter::Write(const char *data, qint64 size) {
  if (FFailed) return false;
  if (FHandle < 0) {
    errno = EBADF;
    return Fail(QStringLiteral("not open"));
  }
  while (size > 0) {
    // write() may take fewer bytes than asked, so the loop goes on with the rest; a call
    // interrupted by a signal is repeated.
    const ssize_t written = ::write(FHandle, data, static_cast<size_t>(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(QStringLiteral("write"));
    }
    if (written == 0) {
      // A write of 0 bytes sets no errno; without this exit the loop could spin forever.
      errno = ENOSPC;
      return Fail(QStringLiteral("write"));
    }
    data += written;
    size -= written;
  }
  return true;
}

bool TSafeFileWriter::Commit() {
  if (FHandle < 0 && !FFailed) {
    errno = EBADF;
    Fail(QStringLiteral("not open"));
  }
  bool ok = !FFailed;
  // Some file systems report a full disk only here.
  if (ok && ::fsync(FHandle) != 0) ok = Fail(QStringLiteral("sync"));
  if (FHandle >= 0) {
    const int closed = ::close(FHandle);
    // Cleared even when close() fails, so that Discard does not close the same number again, which
    // might by then belong to another file.
    FHandle = -1;
    if (ok && closed != 0) ok = Fail(QStringLiteral("close"));
  }
  if (ok && ::rename(NativePath(FTemporary).constData(), NativePath(FTarget).constData()) != 0)
    ok = Fail(QStringLiteral("rename"));
  if (!ok) {
    Discard();
    return false;
  }
  // The temporary name is gone after the rename; forgetting it keeps a later Discard from
  // unlinking anything under that name.
  FTemporary.clear();
  // The new file is already in place, so a failed folder sync does not change the result.
  SyncFolder(FTarget);
  return true;
}

void TSafeFileWriter::Discard() {
  if (FHandle >= 0) {
    ::close(FHandle);
    FHandle = -1;
  }
  if (!FTemporary.isEmpty()) {
    ::unlink(NativePath(FTemporary).constData());
    FTemporary.clear();
  }
}

QString TSafeFileWriter::ErrorMessage() const {
  return QStringLiteral("The file \"%1\" could not be written (%2); it was left as it was.").arg(FFileName, FError);
}

bool TryWriteFileSafely(const QString &fileName, const QByteArray &bytes, QString *error, int mode) {
  TSafeFileWriter file(fileName, mode);
  // Stops at the first step that fails; the message is taken while the writer still exists, and
  // its destructor then removes the temporary file.
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (error != nullptr) *error = file.ErrorMessage();
  return false;
}

void WriteFileSafely(const QString &fileName, const QByteArray &bytes, int mode) {
  QString error;
  if (!TryWriteFileSafely(fileName, bytes, &error, mode)) throw Error(error);
}

}  // namespace quorvel
