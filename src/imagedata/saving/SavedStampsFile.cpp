#include "imagedata/saving/SavedStampsFile.h"

#include "common/files/Logger.h"
#include "common/storage/StreamEncoding.h"

#include <QBuffer>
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
  std::lock_guard guard(FLock);
  // One write of the whole: a crash leaves at most the last entry cut short.
  QFile file(FPath);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size()) {
    FFailed = false;
    return;
  }
  if (!FFailed) GLog(lcError, QStringLiteral("The stamps of the saves cannot be kept in %1: %2").arg(FPath, file.errorString()));
  FFailed = true;
}

std::vector<TSavedStamps> TSavedStampsFile::Read(const QString &path) {
  std::vector<TSavedStamps> entries;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return entries;
  try {
    while (!file.atEnd()) {
      TSavedStamps stamps;
      stamps.File = StreamReadWideString(file);
      stamps.From = StreamReadString(file);
      stamps.To = StreamReadString(file);
      entries.push_back(stamps);
    }
  } catch (const StreamError &) {
    // the entry a crash cut short
  }
  return entries;
}

}  // namespace quorvel
