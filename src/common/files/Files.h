#pragma once

#include "common/files/SafeFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

// The whole content of a file. Throws Error when it cannot be opened or read.
QByteArray LoadFileToString(const QString &fileName);
// Replaces the file with the bytes (all or nothing, a new file readable by the user only); false on any
// error, the file then unchanged and the reason logged.
bool SaveStringToFile(const QByteArray &bytes, const QString &fileName);

// The last-write time (local date-time value) and the size of a file; false with date 0 and size -1
// for a folder or a missing path.
bool GetFileDateAndSize(const QString &path, double &date, qint64 &size);
// Sets the given times (local date-time values; 0 leaves one as it is). This system keeps no creation
// time, so a creation time alone sets nothing. False when nothing was set.
bool SetFileTimes(const QString &path, double creation, double lastAccess, double lastWrite);
bool SetFileModifiedTime(const QString &path, double lastWrite);

// Copies source over target (created or atomically replaced), keeping the source's last-write time
// and, for a shared copy, its permissions; a private copy is the user's alone (mode 0600) whatever the
// source's rights. False on any error, the target then unchanged (a failed write is logged).
bool CopyFileOver(const QString &source, const QString &target, int mode = kSharedFileMode);

// A file (not a folder) at the path.
bool FileExists(const QString &path);
bool DirectoryExists(const QString &path);
// Size in bytes, -1 when no file is there.
qint64 GetFileSize(const QString &path);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const QString &path);
// Removes an empty folder; false when it is not there or not empty.
bool RemoveEmptyDirectory(const QString &path);
// The folder part with its final "/" ("/a/b/c.txt" -> "/a/b/"), and the name part ("c.txt").
QString ExtractFilePath(const QString &path);
QString ExtractFileName(const QString &path);

}  // namespace quorvel
