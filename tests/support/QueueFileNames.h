#pragma once

#include "common/storage/StreamEncoding.h"
#include "imagedata/record/ImageData.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// The file names of the records a save queue file holds; none when there is no such file.
inline QStringList QueueFileNames(const QString &path) {
  QStringList names;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return names;
  StreamReadInt(file);
  const qint32 count = StreamReadInt(file);
  for (qint32 i = 0; i < count; ++i) {
    TImageDataPtr record = TImageData::CreateEmpty();
    record->LoadFromStream(file);
    names << record->GetFileName();
  }
  return names;
}

}  // namespace quorvel::test
