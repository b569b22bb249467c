#pragma once

#include "exiftool/ExifToolLanguageItems.h"

#include <QString>

#include <atomic>

namespace quorvel {

// Where the tag database came from, for reports and tests.
struct TTagDatabaseSource {
  bool FromCache = false;
  QString CacheFile;
};

// Building the tag database from "-listx" takes seconds, so its result is kept in the user's cache
// folder in a binary form, keyed by the ExifTool version and its program file; a cache that is
// missing, cut short, damaged or made for another ExifTool is built again.
class TExifToolTagCache {
 public:
  // folder empty: the user's cache folder.
  explicit TExifToolTagCache(const QString &folder = QString());

  QString FileName() const { return FFileName; }

  // The key of an ExifTool installation: its "-ver" text and its program file's path, size and date.
  static QString MakeKey(const QString &exifToolPath, const QString &versionText);

  // The cached database for the key, or none: also when the file is damaged, which is logged.
  TExifToolLanguageItemsPtr Load(const QString &key) const;
  // Replaces the cache file atomically; a folder that cannot be written is left alone.
  void Store(const QString &key, const TExifToolLanguageItems &items) const;

 private:
  QString FFileName;
};

// The full path of the ExifTool program: a name without a folder is looked up in PATH.
QString ResolveExifToolPath(const QString &exifToolPath);

// The database of the installation, from the cache or built from "-listx" and the group lists of
// families 0 to 2 (then cached). An ExifTool that cannot run, or a cancel during its run, gives an
// empty database that is not cached.
TExifToolLanguageItemsPtr LoadTagDatabase(const QString &exifToolPath, const QString &versionText,
                                          const TExifToolTagCache &cache, const std::atomic<bool> &cancel,
                                          TTagDatabaseSource *source = nullptr);

}  // namespace quorvel
