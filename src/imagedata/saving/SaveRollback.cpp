#include "imagedata/saving/SaveRollback.h"

#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/files/Process.h"
#include "imagedata/record/FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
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

// A kept state is a regular file: anything else under its name was put there by someone else.
bool IsRegularFile(const QString &path) {
  struct stat info {};
  return ::lstat(NativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens a kept state to lock it, without following a link and without waiting for a writer of a FIFO.
int OpenKept(const QString &path) {
  const int handle = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat info {};
  if (handle >= 0 && (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(handle);
    return -1;
  }
  return handle;
}

using Clock = std::chrono::steady_clock;

// The name of ExifTool's temporary file while it writes the file.
QString ExifToolTemporaryFileName(const QString &file) { return file + QStringLiteral("_exiftool_tmp"); }

// How long a save waits for a killed save's ExifTool to let go of its temporary file: the kernel ends it
// with the program, but not in the same instant.
constexpr auto kHolderWait = std::chrono::seconds(10);
// How often a save looks whether another one has let go of the file.
constexpr auto kPoll = std::chrono::milliseconds(50);

int MsUntil(Clock::time_point until) {
  return static_cast<int>(
      std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
}

// Whether a running save holds the kept state: it keeps it locked.
bool Held(const QString &backup) {
  const int handle = OpenKept(backup);
  if (handle < 0) return false;
  const bool held = ::flock(handle, LOCK_EX | LOCK_NB) != 0;
  ::close(handle);
  return held;
}

// Removes a temporary file that an ExifTool which is gone left, once no process has it open any more.
bool RemoveLeftTemporaryFile(const QString &temporary, QString &error) {
  const auto until = Clock::now() + kHolderWait;
  while (IsFileOpenInAnyProcess(temporary) && Clock::now() < until) std::this_thread::sleep_for(kPoll);
  if (IsFileOpenInAnyProcess(temporary)) {
    error = QStringLiteral("Error: ExifTool's temporary file \"%1\" is still being written").arg(temporary);
    return false;
  }
  if (!QFile::remove(temporary)) {
    error = QStringLiteral("Error: the temporary file \"%1\" of an interrupted save cannot be removed").arg(temporary);
    return false;
  }
  GLog(lcError, QStringLiteral("Removed the temporary file of an interrupted save: %1").arg(temporary));
  return true;
}

bool Stopped(const std::atomic<bool> *stop) { return stop != nullptr && stop->load(); }

// The name under which Keep makes a kept state before it takes the kept state's own name.
QString StagingFileName(const QString &backup, qint64 pid) { return backup + QStringLiteral(".%1").arg(pid); }

// A save killed between making its kept state and naming it left it under its process's name: a whole
// copy of the file as it was, which a user who shares the folder would share. It goes once that process
// is gone and nothing holds it (the lock also covers a process of another machine on a shared folder).
void RemoveDeadStagings(const QString &backup) {
  const QFileInfo info(backup);
  const QByteArray prefix = NativePath(info.fileName() + u'.');
  DIR *folder = ::opendir(NativePath(info.path()).constData());
  if (folder == nullptr) return;
  QList<qint64> pids;
  while (const dirent *entry = ::readdir(folder)) {
    if (::strncmp(entry->d_name, prefix.constData(), static_cast<size_t>(prefix.size())) != 0) continue;
    const QByteArray suffix(entry->d_name + prefix.size());
    bool number = false;
    const qint64 pid = suffix.toLongLong(&number);
    if (number && pid > 0 && QByteArray::number(pid) == suffix) pids << pid;
  }
  ::closedir(folder);
  for (const qint64 pid : pids) {
    const QString staging = StagingFileName(backup, pid);
    if (ProcessIsAlive(pid) || Held(staging)) continue;
    if (::unlink(NativePath(staging).constData()) == 0)
      GLog(lcError, QStringLiteral("Removed the kept state of a killed save: %1").arg(staging));
  }
}

QString OtherSaveRunning(const QString &file, int waitMs, const std::atomic<bool> *stop) {
  if (Stopped(stop))
    return QStringLiteral("Error: the save was stopped while it waited for another save of \"%1\", because the "
                          "program is closing")
        .arg(file);
  return waitMs > 0 ? QStringLiteral("Error: another save of \"%1\" is running and did not end within %2 s")
                          .arg(file)
                          .arg((waitMs + 999) / 1000)
                    : QStringLiteral("Error: another save of \"%1\" is running").arg(file);
}

}  // namespace

bool ClearDeadSaveLeftovers(const QString &file, QString &error, int waitMs, const std::atomic<bool> *stop) {
  const QString backup = SaveRollbackFileName(file);
  const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  while (Exists(backup) && Held(backup)) {
    if (Clock::now() >= until || Stopped(stop)) {
      error = OtherSaveRunning(file, waitMs, stop);
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
  RemoveDeadStagings(backup);
  if (!Exists(backup)) return true;
  const QString temporary = ExifToolTemporaryFileName(file);
  // ExifTool moves the file aside (to its "_original" backup) before it renames its new copy into the
  // file's place: a save that died in between left no file. It comes back as it was before that save.
  const bool movedAside = Exists(temporary) && !Exists(file) && IsRegularFile(backup);
  if (Exists(temporary) && !RemoveLeftTemporaryFile(temporary, error)) return false;
  if (movedAside && ::link(NativePath(backup).constData(), NativePath(file).constData()) != 0) {
    error = QStringLiteral("Error: \"%1\" cannot be brought back from the state an interrupted save kept of it, \"%2\"")
                .arg(file, backup);
    return false;
  }
  ::unlink(NativePath(backup).constData());
  return true;
}

QString SaveRollbackFileName(const QString &file) {
  const QFileInfo info(file);
  return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".qvsave");
}

TSaveRollback::~TSaveRollback() { Forget(); }

bool TSaveRollback::Keep(const QString &file, QString &error, int waitMs, const std::atomic<bool> *stop) {
  for (const TKept &kept : FKept) {
    if (kept.File == file) return true;
  }
  const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  const QString backup = SaveRollbackFileName(file);
  for (;;) {
    if (!ClearDeadSaveLeftovers(file, error, MsUntil(until), stop)) return false;
    TKept kept;
    kept.File = file;
    kept.OriginalExisted = Exists(file + QStringLiteral("_original"));
    kept.TemporaryExisted = Exists(ExifToolTemporaryFileName(file));
    if (!Exists(file)) {
      FKept.push_back(kept);
      return true;
    }
    // A FIFO would stop the save at its first read; a folder or a device is no file to save into.
    struct stat info {};
    if (::lstat(NativePath(file).constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
      error = QStringLiteral("Error: \"%1\" is not a regular file: the save neither reads nor writes it").arg(file);
      return false;
    }
    kept.Stamp = ReadFileStamp(file);
    // Made and locked under a name of this process first: a kept state is never seen unlocked while
    // its save runs, so another instance never takes it for one a dead save left.
    const QString staging = StagingFileName(backup, ::getpid());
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
    kept.Lock = OpenKept(staging);
    if (kept.Lock >= 0) ::flock(kept.Lock, LOCK_EX | LOCK_NB);
    // A link fails when the name is taken; a file system without links takes a rename instead.
    bool published = ::link(NativePath(staging).constData(), NativePath(backup).constData()) == 0;
    const int linkError = published ? 0 : errno;
    if (!published && linkError != EEXIST)
      published = ::rename(NativePath(staging).constData(), NativePath(backup).constData()) == 0;
    ::unlink(NativePath(staging).constData());
    if (published) {
      kept.Backup = backup;
      FKept.push_back(kept);
      return true;
    }
    Release(kept, false);
    // Another save took the file between the look and the link: it is waited for as well.
    if (linkError != EEXIST || Clock::now() >= until || Stopped(stop)) {
      error = OtherSaveRunning(file, waitMs, stop);
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void TSaveRollback::Drop(const QString &file) {
  const auto kept =
      std::find_if(FKept.begin(), FKept.end(), [&](const TKept &candidate) { return candidate.File == file; });
  if (kept == FKept.end()) return;
  Release(*kept, true);
  FKept.erase(kept);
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
  QStringList made;
  QStringList removed;
  QStringList problems;
  for (auto kept = FKept.rbegin(); kept != FKept.rend(); ++kept) {
    const QString original = kept->File + QStringLiteral("_original");
    if (!kept->OriginalExisted && Exists(original)) QFile::remove(original);
    // Left by this save's ExifTool, which died or was ended in the middle of its write.
    const QString temporary = ExifToolTemporaryFileName(kept->File);
    QString error;
    if (!kept->TemporaryExisted && Exists(temporary)) {
      if (RemoveLeftTemporaryFile(temporary, error)) {
        removed << u'"' + temporary + u'"';
      } else {
        problems << error;
      }
    }
    if (kept->Backup.isEmpty()) {
      // A file the save made (a raw's new sidecar) just goes again: nothing of the user's was put back.
      if (!Exists(kept->File)) continue;
      if (QFile::remove(kept->File)) {
        made << u'"' + kept->File + u'"';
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
  QStringList lines;
  if (!removed.isEmpty())
    lines << QStringLiteral("Removed what ExifTool left of its write: %1").arg(removed.join(QStringLiteral(", ")));
  // Said beside ExifTool's messages, which may tell of a part written or a file saved.
  if (problems.isEmpty() && (!made.isEmpty() || !restored.isEmpty()))
    lines << QStringLiteral("The failed save was undone: nothing of it was written");
  if (!made.isEmpty())
    lines << QStringLiteral("Removed again what the failed save had made: %1").arg(made.join(QStringLiteral(", ")));
  if (!problems.isEmpty()) {
    lines << problems;
  } else if (!restored.isEmpty()) {
    QStringList quoted;
    for (const QString &file : restored) quoted << u'"' + file + u'"';
    lines << QStringLiteral("Left as before the failed save: %1").arg(quoted.join(QStringLiteral(", ")));
  }
  return lines.join(u'\n');
}

}  // namespace quorvel
