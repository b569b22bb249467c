#pragma once

#include "common/base/Errors.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// A backup archive that cannot be written, read, or is refused for an unsafe entry.
class TBackupError : public Error {
 public:
  using Error::Error;
};

// The files of a settings backup, by their names in the archive (templates as "templates/NAME.xmp").
bool IsBackupFileName(const QString &entryName);

// Writes the backup archive: the settings file (as "config.ini") and "favorites.xml", "layouts.dat",
// "search.xml", "map_layers.xml" and "templates/*.xmp" of its folder, those that exist. A backup gets
// shared: its settings file holds no commercial token of the web service. Returns whether the settings
// named one. The archive replaces the target only once it is complete. Throws TBackupError.
bool BackupToZip(const QString &settingsFile, const QString &zipFile);

// Extracts the backup's files into a new private temporary folder of this run and returns it (with a
// final "/"); the caller removes it. An archive with an absolute name, "..", a link or an oversized entry
// is refused as a whole, naming that entry ("\" counts as a separator), and so is one of more entries or
// bytes than TArchiveBudget allows; other entries are ignored. Throws TBackupError; nothing is left
// behind then.
QString ExtractBackup(const QString &zipFile);

// The files below an extracted folder, relative, sorted.
QStringList ListExtractedFiles(const QString &folder);

// The parts of a backup the user chose to restore.
struct TRestoreChoice {
  bool Configuration = false;
  bool Layouts = false;
  bool Favorites = false;
  bool Searches = false;
  bool Templates = false;
};

// Replaces the target with a copy of the source in one step; false when it could not.
bool ReplaceFileAtomically(const QString &source, const QString &target);

}  // namespace quorvel
