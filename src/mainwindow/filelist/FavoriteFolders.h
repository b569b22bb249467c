#pragma once

#include <QStringList>

namespace quorvel {

// The favourite folders: a sorted list of paths without a trailing "/", compared exactly.
bool IsFavoriteFolder(const QStringList &favorites, const QString &folder);
// False when the folder is empty or already a favourite.
bool AddFavoriteFolder(QStringList &favorites, const QString &folder);
bool RemoveFavoriteFolder(QStringList &favorites, const QString &folder);
// The favourites whose folder no longer exists.
QStringList MissingFavoriteFolders(const QStringList &favorites);
// Removes the favourites whose folder no longer exists; the number removed.
int RemoveMissingFavoriteFolders(QStringList &favorites);

}  // namespace quorvel
