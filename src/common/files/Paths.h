#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

namespace quorvel {

// The text with "\" appended unless it is empty or ends with "\" (a text helper, not for paths).
QString AddTrailingBackslash(const QString &text);
// The text with "/" appended unless it is empty or ends with "/": the folder form of a path.
QString AddTrailingSlash(const QString &text);
// The text ending in "/": one appended unless it ends so; unlike AddTrailingSlash, "" gives "/".
QString SlashTerminated(const QString &text);
// The text without one final "/".
QString RemoveTrailingSlash(const QString &text);

// The path's bytes as the system calls take them.
QByteArray NativePath(const QString &path);

// The form in which paths are compared and looked up: cleaned ("." and ".." resolved, doubled "/"
// merged), without a final "/" except for "/" itself. Comparison of keys is exact (case-sensitive).
QString PathKey(const QString &path);
// Whether path lies inside folder by whole components ("/a/b/c" is below "/a/b", "/a/bc" is not);
// a folder is not below itself. Both are compared as path keys.
bool IsPathBelow(const QString &path, const QString &folder);

// Text tests of Windows-style paths as they occur in files: "X:\..." and "\\server\share".
bool IsDrivePath(const QString &path);
bool IsUncPath(const QString &path);
bool IsUncServerPath(const QString &path);
// An absolute path of this system.
bool IsFullPath(const QString &path);

// Whether the path lies on a removable device.
bool IsRemovableDrive(const QString &path);

// The path with its file name spelled as on disk when exactly one entry of its folder matches it
// ignoring case; else the path unchanged.
QString GetRealFileNameCase(const QString &path);

// The path with its leading folders replaced by "..." until textWidth() of it fits maxWidth:
// "/home/me/Pics/x.jpg", "/.../me/Pics/x.jpg", "/.../Pics/x.jpg", "/.../x.jpg", ".../x.jpg", "x.jpg".
QString MinimizePathToWidth(const QString &path, const std::function<int(const QString &)> &textWidth,
                            int maxWidth);

enum class TSpecialFolder { Pictures, Documents, Desktop, AppData };
// The folder's path, empty when the system has none.
QString GetSpecialFolder(TSpecialFolder folder);

// The first of the folders that exists, else the current folder: a file dialog started in a missing
// folder types its name into the file-name box.
QString FirstExistingFolder(std::initializer_list<QString> folders);

}  // namespace quorvel
