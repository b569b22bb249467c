/*
 * Writes a queue's records, already serialized by the caller, to one file, and guards that file
 * with a lock kept beside it.
 */
#include "imagedata/saving/QueueFiles.h"

#include "common/files/SafeFileWriter.h"
#include "common/storage/StreamEncoding.h"

#include <QBuffer>
#include <QFile>

namespace quorvel {

namespace {

constexpr qint32 kQueueFileVersion = 1;

}  // namespace

std::unique_ptr<QLockFile> TryLockQueueFile(const QString &path, QLockFile::LockError *error) {
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // Age never makes a lock stale, so an instance that runs for days keeps its queue.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    if (error != nullptr) *error = lock->error();
    return nullptr;
  }
  return lock;
}

bool WriteQueueRecords(const QString &path, const QList<QByteArray> &stored, QString &reason, QString &message) {
  if (stored.isEmpty()) {
    QFile::remove(path);
    return true;
  }
  TSafeFileWriter file(path);
  if (file.Open()) {
    QByteArray head;
    QBuffer buffer(&head);
    buffer.open(QIODevice::WriteOnly);
    StreamWriteInt(buffer, kQueueFileVersion);
    StreamWriteInt(buffer, static_cast<qint32>(stored.size()));
    file.Write(head);
    // Records follow the head with no length or separator between them, so each must show its own
    // end to a reader.
    for (const QByteArray &record : stored) file.Write(record);
    if (file.Commit()) return true;
  }
  // A failed Open and a failed Commit both end here.
  reason = file.ErrorString();
  message = file.ErrorMessage();
  return false;
}

}  // namespace quorvel
