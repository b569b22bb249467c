#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace quorvel {

// A map folder larger than this is not copied.
inline constexpr qint64 kMaxMapFolderBytes = 31457280;

// Copies the map page's folder into a new dated folder "map-…" of tempRoot, after removing the older
// copies there; returns the copied page's path, or empty when the folder is too big or unreadable.
QString CopyMapFolder(const QString &mapFile, const QString &tempRoot, const QDateTime &now);

// Gives the page's body the background colour and the load handler; a page that cannot be
// rewritten stays as it was.
void RewriteMapBodyLine(const QString &pageFile, std::uint32_t backgroundColor);

}  // namespace quorvel
