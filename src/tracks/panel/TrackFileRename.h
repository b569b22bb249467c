#pragma once

#include <QString>
#include <functional>

namespace quorvel {

class TGpsTracks;

enum class TTrackRenameResult {
  Renamed,
  InvalidName,  // empty, unchanged, or holding a path separator
  Refused,      // the target exists and its overwriting was not confirmed
  Failed,       // the file system refused; nothing was lost
};

// The full name a track file takes when renamed to newBaseName: its folder and extension kept.
QString RenamedTrackFileName(const QString &fileName, const QString &newBaseName);

// Renames a track file on disk and in the collection. A change of case only, or a name that is the
// same file, renames in place without asking; another existing file is asked about and replaced in one
// rename, so that a failure keeps it; its tracks then leave the collection.
TTrackRenameResult RenameTrackFile(TGpsTracks &tracks, const QString &fileName, const QString &newBaseName,
                                   const std::function<bool(const QString &target)> &confirmOverwrite,
                                   QString &newFileName);

}  // namespace quorvel
