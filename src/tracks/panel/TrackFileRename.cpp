/*
 * Gives a track file a new base name, on disk first and then in the collection, so that a name
 * refused or a rename that fails leaves the collection as it was. The checks run from cheap to
 * final: the name, then an existing target, then the rename itself.
 */
#include "tracks/panel/TrackFileRename.h"

#include "tracks/collection/GpsTracks.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

namespace quorvel {

namespace {

// Two names of one file: the same device and inode.
bool SameFileOnDisk(const QString &a, const QString &b) {
  struct stat first {}, second {};
  // A name that cannot be looked up, a missing file for one, counts as a different file.
  if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
    return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

QString RenamedTrackFileName(const QString &fileName, const QString &newBaseName) {
  const QFileInfo info(fileName);
  // Only the part after the last dot is kept: "tour.gpx.gz" renamed to "alps" becomes "alps.gz".
  const QString suffix = info.suffix();
  return info.path() + QLatin1Char('/') + newBaseName.trimmed() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

TTrackRenameResult RenameTrackFile(TGpsTracks &tracks, const QString &fileName, const QString &newBaseName,
                                   const std::function<bool(const QString &target)> &confirmOverwrite,
                                   QString &newFileName) {
  const QString name = newBaseName.trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QFileInfo(fileName).completeBaseName())
    return TTrackRenameResult::InvalidName;
  newFileName = RenamedTrackFileName(fileName, name);
  const bool otherFile = QFileInfo::exists(newFileName) && !SameFileOnDisk(fileName, newFileName);
  // Without a callback, an existing other file is refused.
  if (otherFile && !(confirmOverwrite && confirmOverwrite(newFileName))) return TTrackRenameResult::Refused;
  // rename() replaces an existing target in one step.
  if (std::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(newFileName).constData()) != 0)
    return TTrackRenameResult::Failed;
  // Runs before RenameFile, while FileName still tells the two files' tracks apart; counting down
  // keeps the remaining indexes right after a removal.
  if (otherFile) {
    // Paths are case-sensitive here: only the replaced file's tracks go, not those of the renamed one.
    for (int i = tracks.GetCount() - 1; i >= 0; --i)
      if (tracks.GetTrack(i)->FileName == newFileName) tracks.RemoveTrack(tracks.GetTrack(i));
  }
  tracks.RenameFile(fileName, newFileName);
  return TTrackRenameResult::Renamed;
}

}  // namespace quorvel
