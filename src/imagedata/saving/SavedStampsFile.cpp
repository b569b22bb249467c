/*
 * Keeps an append-only file of entries made of three strings each: a file name, the stamp started
 * from and the stamp reached. A finished job uses the same layout with an empty name, by which
 * Read tells the two kinds apart, so writers and reader must keep the same field order. Writers
 * build their bytes in memory and pass them to Append under its lock; Read takes no lock.
 */
#include "imagedata/saving/SavedStampsFile.h"

#include "common/files/Logger.h"
#include "common/storage/StreamEncoding.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

namespace quorvel {

void TSavedStampsFile::Add(const std::vector<TSavedStamps> &entries) {
  if (entries.empty()) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  for (const TSavedStamps &stamps : entries) {
    StreamWriteWideString(buffer, stamps.File);
    StreamWriteString(buffer, stamps.From);
    StreamWriteString(buffer, stamps.To);
  }
  Append(bytes);
}

void TSavedStampsFile::AddFinishedJob(const QByteArray &stored) {
  // An entry without a file name, which no step has: the digest in the place of the stamp started from.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  StreamWriteWideString(buffer, QString());
  StreamWriteString(buffer, JobDigest(stored));
  StreamWriteString(buffer, QByteArray());
  Append(bytes);
}

void TSavedStampsFile::Append(const QByteArray &bytes) {
  // Guards FFailed as well as the write, so entries of two threads do not mix.
  std::lock_guard guard(FLock);
  QFile file(FPath);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size()) {
    // A good write rearms the logging: failures in a row are logged once, a later one again.
    FFailed = false;
    return;
  }
  if (!FFailed) GLog(lcError, QStringLiteral("The stamps of the saves cannot be kept in %1: %2").arg(FPath, file.errorString()));
  FFailed = true;
}

TSavedStampsFile::TContent TSavedStampsFile::Read(const QString &path) {
  TContent content;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return content;
  try {
    while (!file.atEnd()) {
      // Stored only after all three reads succeed, so an entry cut short is dropped whole.
      TSavedStamps stamps;
      stamps.File = StreamReadWideString(file);
      stamps.From = StreamReadString(file);
      stamps.To = StreamReadString(file);
      if (stamps.File.isEmpty()) {
        content.FinishedJobs.insert(stamps.From);
      } else {
        content.Steps.push_back(stamps);
      }
    }
  } catch (const StreamError &) {
    // the entry a crash cut short
  }
  return content;
}

// Recognition needs exactly the same bytes: any difference in the stored record gives another
// digest.
QByteArray TSavedStampsFile::JobDigest(const QByteArray &stored) {
  return QCryptographicHash::hash(stored, QCryptographicHash::Sha256);
}

}  // namespace quorvel
