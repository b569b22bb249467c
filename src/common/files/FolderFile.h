#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvel {

// What a relative name below a folder stands for, looked at one name at a time without following a
// link on the way. Files others leave in a folder may be links to anywhere (a picture that is
// /etc/passwd, a folder that is /etc), FIFOs or devices that never end a read, or far too large.
enum class TFolderFileKind {
  Regular,     // a regular file of the folder within the size allowed
  Missing,     // nothing there (or a name below a file)
  Link,        // a symbolic link, here or on the way
  NotRegular,  // a folder, FIFO, socket or device
  TooLarge,
};

// The kind of the file the relative path ("a/b.png", "/" separators, no ".." left) names below the
// folder, allowing at most maxBytes. The folder itself is taken as it stands.
TFolderFileKind CheckFolderFile(const QString &folder, const QString &relativePath, qint64 maxBytes);

// Why a file of that kind is left out, for a message: "a link", "larger than 64 MiB" …; empty for a
// regular file.
QString FolderFileKindText(TFolderFileKind kind, qint64 maxBytes);

// Copies the file the relative path names below the folder to the target (a private new file), when
// it is a regular file of the folder within maxBytes; the file is opened name by name without
// following a link, so a link put in its place after a check is not followed either. Returns the
// kind found; Regular with a non-empty error when reading or writing failed (the target then unchanged).
TFolderFileKind CopyFolderFile(const QString &folder, const QString &relativePath, const QString &target,
                               qint64 maxBytes, QString &error);

}  // namespace quorvel
