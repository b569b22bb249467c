#include "imagedata/saving/SaveRollback.h"

#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/files/Process.h"
#include "imagedata/record/FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel {

namespace {

bool Exists(const QString &path) {
  struct stat info {};
  return ::lstat(NativePath(path).constData(), &info) == 0;
}

// How long a save waits for a killed save's ExifTool to let go of its temporary file: the kernel ends it
// with the program, but not in the same instant.
constexpr auto kHolderWait = std::chrono::seconds(10);

}  // namespace

bool ClearDeadSaveLeftovers(const QString &file, QString &error) {
  const QString backup = SaveRollbackFileName(file);
  if (!Exists(backup)) return true;
  const int handle = ::open(NativePath(backup).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (handle >= 0) {
    const bool held = ::flock(handle, LOCK_EX | LOCK_NB) != 0;
    ::close(handle);
    if (held) {
      error = QStringLiteral("Error: another save of \"%1\" is running").arg(file);
      return false;
    }
  }
  const QString temporary = file + QStringLiteral("_exiftool_tmp");
  if (Exists(temporary)) {
    const auto until = std::chrono::steady_clock::now() + kHolderWait;
    while (IsFileOpenInAnyProcess(temporary) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (IsFileOpenInAnyProcess(temporary)) {
      error = QStringLiteral("Error: ExifTool's temporary file \"%1\" is still being written").arg(temporary);
      return false;
    }
    if (!QFile::remove(temporary)) {
      error = QStringLiteral("Error: the temporary file \"%1\" of an interrupted save cannot be removed").arg(temporary);
      return false;
    }
    GLog(lcError, QStringLiteral("Removed the temporary file of an interrupted save: %1").arg(temporary));
  }
  ::unlink(NativePath(backup).constData());
  return true;
}

QString SaveRollbackFileName(const QString &file) {
  const QFileInfo info(file);
  return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".qvsave");
}

TSaveRollback::~TSaveRollback() { Forget(); }

bool TSaveRollback::Keep(const QString &file, QString &error) {
  for (const TKept &kept : FKept) {
    if (kept.File == file) return true;
  }
  TKept kept;
  kept.File = file;
  kept.OriginalExisted = Exists(file + QStringLiteral("_original"));
  const QString backup = SaveRollbackFileName(file);
  if (!ClearDeadSaveLeftovers(file, error)) return false;
  if (Exists(file)) {
    kept.Stamp = ReadFileStamp(file);
    // Made and locked under a name of this process first: a kept state is never seen unlocked while
    // its save runs, so another instance never takes it for one a dead save left.
    const QString staging = backup + QStringLiteral(".%1").arg(::getpid());
    ::unlink(NativePath(staging).constData());
    if (FInPlace || ::link(NativePath(file).constData(), NativePath(staging).constData()) != 0) {
      if (!CopyFileOver(file, staging)) {
        ::unlink(NativePath(staging).constData());
        error = QStringLiteral("Error: the state of \"%1\" before the save cannot be kept as \"%2\"; the file was not "
                               "changed")
                    .arg(file, backup);
        return false;
      }
    }
    // Held until the save ends; the system lets go of it when the program dies.
    kept.Lock = ::open(NativePath(staging).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (kept.Lock >= 0) ::flock(kept.Lock, LOCK_EX | LOCK_NB);
    // A link fails when the name is taken; a file system without links takes a rename instead.
    bool published = ::link(NativePath(staging).constData(), NativePath(backup).constData()) == 0;
    if (!published && errno != EEXIST) published = ::rename(NativePath(staging).constData(), NativePath(backup).constData()) == 0;
    ::unlink(NativePath(staging).constData());
    if (!published) {
      Release(kept, false);
      error = QStringLiteral("Error: another save of \"%1\" is running").arg(file);
      return false;
    }
    kept.Backup = backup;
  }
  FKept.push_back(kept);
  return true;
}

void TSaveRollback::Release(TKept &kept, bool removeBackup) {
  if (kept.Lock >= 0) {
    ::close(kept.Lock);
    kept.Lock = -1;
  }
  if (removeBackup && !kept.Backup.isEmpty()) ::unlink(NativePath(kept.Backup).constData());
  kept.Backup.clear();
}

void TSaveRollback::Forget() {
  for (TKept &kept : FKept) Release(kept, true);
  FKept.clear();
}

QString TSaveRollback::Restore() {
  QStringList restored;
  QStringList problems;
  for (auto kept = FKept.rbegin(); kept != FKept.rend(); ++kept) {
    const QString original = kept->File + QStringLiteral("_original");
    if (!kept->OriginalExisted && Exists(original)) QFile::remove(original);
    if (kept->Backup.isEmpty()) {
      if (!Exists(kept->File)) continue;
      if (QFile::remove(kept->File)) {
        restored << kept->File;
      } else {
        problems << QStringLiteral("Error: \"%1\", made by the failed save, cannot be removed").arg(kept->File);
      }
      continue;
    }
    if (ReadFileStamp(kept->File) == kept->Stamp) {
      Release(*kept, true);
      continue;
    }
    if (::rename(NativePath(kept->Backup).constData(), NativePath(kept->File).constData()) == 0) {
      restored << kept->File;
      Release(*kept, false);
    } else {
      problems << QStringLiteral("Error: \"%1\" cannot be put back as it was before the save (%2); that state is kept "
                                 "as \"%3\"")
                      .arg(kept->File, qt_error_string(errno), kept->Backup);
      Release(*kept, false);
    }
  }
  FKept.clear();
  if (!problems.isEmpty()) return problems.join(u'\n');
  if (restored.isEmpty()) return QString();
  QStringList quoted;
  for (const QString &file : restored) quoted << u'"' + file + u'"';
  return QStringLiteral("The failed save was undone; left as before it: %1").arg(quoted.join(QStringLiteral(", ")));
}

}  // namespace quorvel
