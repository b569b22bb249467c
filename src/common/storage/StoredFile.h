#pragma once

#include "common/base/Errors.h"
#include "common/files/SafeFileWriter.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

// A write refused because the file could not be read; the file stays as it is.
class TUnreadableFileError : public Error {
 public:
  using Error::Error;
};

// The road every writer of a settings file takes. The file is read whole; one that exists but could not
// be read (no permission, a folder, a read error) is never written over: what little the program knew
// would take the place of all the user had. A missing file reads as empty and may be written.
class TStoredFile {
 public:
  // Reads the file; empty when it is missing or could not be read.
  QByteArray Read(const QString &fileName);
  // Replaces the file atomically. Throws TUnreadableFileError, leaving the file as it is, when it is the
  // one the last Read could not read; Error when it cannot be written.
  void Write(const QString &fileName, const QByteArray &bytes, int mode = kPrivateFileMode) const;

  bool Unreadable() const { return !FReadError.isEmpty(); }
  // Why the last Read failed; empty when it did not.
  const QString &ReadError() const { return FReadError; }
  // "The file "NAME" could not be read (REASON) and is left as it is."
  QString UnreadableMessage() const;

 private:
  QString FFileName;
  QString FReadError;
};

}  // namespace quorvel
