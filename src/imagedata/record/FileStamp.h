#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace quorvel {

// What tells a file apart from itself after another program wrote it: size, modification time to the
// nanosecond, device and inode, as one short text ("-" for a file that is not there). Two stamps of
// the same file are equal exactly when nothing replaced or rewrote it in between.
QByteArray ReadFileStamp(const QString &fileName);
// The same stamp of what the system said of a file.
QByteArray FileStamp(const struct stat &info);

// The stamp of an image together with its sidecar's, as the record keeps it when it reads both.
QByteArray ReadImageFileStamp(const QString &imageFile, const QString &sidecarFile);

}  // namespace quorvel
