// The tag database of the installed ExifTool, built once for a test program: reading "-listx" and the
// group lists takes seconds.
#pragma once

#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolTagCache.h"

#include <QTemporaryDir>

#include <atomic>

namespace quorvel::test {

inline TExifToolLanguageItemsPtr RealTagDatabase() {
  static const TExifToolLanguageItemsPtr database = [] {
    const QTemporaryDir cacheFolder;
    const std::atomic<bool> never{false};
    return LoadTagDatabase(QStringLiteral("exiftool"), TExifTool::QueryVersion(QStringLiteral("exiftool")),
                           TExifToolTagCache(cacheFolder.path()), never);
  }();
  return database;
}

}  // namespace quorvel::test
