/*
 * Keeps a sorted list of folder paths without duplicates; a path goes through PathKey before it is
 * looked up, added or removed.
 */
#include "mainwindow/filelist/FavoriteFolders.h"

#include "common/files/Paths.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel {

bool IsFavoriteFolder(const QStringList &favorites, const QString &folder) {
  const QString key = PathKey(folder);
  return !key.isEmpty() && favorites.contains(key);
}

bool AddFavoriteFolder(QStringList &favorites, const QString &folder) {
  const QString key = PathKey(folder);
  if (key.isEmpty() || favorites.contains(key)) return false;
  // The binary search relies on the list being sorted: with "/a" and "/c" listed, "/b" goes in at
  // index 1.
  favorites.insert(std::lower_bound(favorites.begin(), favorites.end(), key), key);
  return true;
}

bool RemoveFavoriteFolder(QStringList &favorites, const QString &folder) {
  return favorites.removeAll(PathKey(folder)) > 0;
}

QStringList MissingFavoriteFolders(const QStringList &favorites) {
  QStringList missing;
  // A folder on a drive that is not mounted counts as missing too, as does a path that now names a
  // file.
  for (const QString &folder : favorites)
    if (!QFileInfo(folder).isDir()) missing.append(folder);
  return missing;
}

int RemoveMissingFavoriteFolders(QStringList &favorites) {
  const QStringList missing = MissingFavoriteFolders(favorites);
  for (const QString &folder : missing) favorites.removeAll(folder);
  return static_cast<int>(missing.size());
}

}  // namespace quorvel
