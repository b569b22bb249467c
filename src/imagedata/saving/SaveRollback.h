#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

namespace quorvel {

// Keeps the files one save writes as they were before it, so that a save that fails part-way puts every
// one of them back: a save applies as a whole or not at all, however many ExifTool commands it runs and
// whichever ExifTool process runs them.
//
// The state is kept beside the file as ".NAME.qvsave": a hard link, since ExifTool writes a new file and
// renames it over the old one, so the link keeps the old bytes at no cost; a copy where the file system
// has no links or ExifTool is told to write in place. The kept file is locked while the save runs: one
// found unlocked was left by a save that died, and the next save of the file clears what it left.
class TSaveRollback {
 public:
  // inPlace: ExifTool may be told to rewrite the file itself, which a link would follow.
  explicit TSaveRollback(bool inPlace) : FInPlace(inPlace) {}
  ~TSaveRollback();
  TSaveRollback(const TSaveRollback &) = delete;
  TSaveRollback &operator=(const TSaveRollback &) = delete;

  // Keeps the file's state before the save's first command on it (a file that is not there is to go
  // again); a file kept before stays as first kept. Another save of the file, by another instance, is
  // waited for up to waitMs, or until stop turns true. False with the reason when the state cannot be kept.
  bool Keep(const QString &file, QString &error, int waitMs = 0, const std::atomic<bool> *stop = nullptr);
  // The save wrote nothing to the file (another program changed it first): its kept state goes, and what
  // is in the file stays.
  void Drop(const QString &file);
  // The save went through: the kept states go.
  void Forget();
  // The save failed: every file gets its kept state back, and a temporary file that this save's ExifTool
  // made and left, when it died or was ended mid-write, goes, as does a file the save made. Returns the
  // lines for the log: empty when no file was changed; the files put back and the files made and removed
  // again; an "Error:" line for a file that could not be put back (its kept state stays).
  QString Restore();

 private:
  struct TKept {
    QString File;
    QString Backup;  // empty for a file that was not there
    QByteArray Stamp;
    bool OriginalExisted = false;  // ExifTool's "_original" backup was there before the save
    bool TemporaryExisted = false;  // ExifTool's temporary file was there before the save
    int Lock = -1;
  };
  void Release(TKept &kept, bool removeBackup);

  bool FInPlace;
  std::vector<TKept> FKept;
};

// The name under which a save keeps the file's state.
QString SaveRollbackFileName(const QString &file);

// A kept state that no save holds was left by a save that died. What it left goes: the kept state (also
// one still under the name of the process that made it, once that process is gone), and ExifTool's
// temporary file once no process has it open any more; a file that ExifTool had moved aside to
// put its new copy in place comes back from the kept state. A temporary file without a kept state of
// ours is someone else's and stays. A save that runs on the file, in another instance, is waited for
// up to waitMs, or until stop turns true (the program is closing). False with the reason when a save
// still runs on the file or the temporary file stays in use.
bool ClearDeadSaveLeftovers(const QString &file, QString &error, int waitMs = 0,
                            const std::atomic<bool> *stop = nullptr);

}  // namespace quorvel
