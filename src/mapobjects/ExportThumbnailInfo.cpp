/*
 * Keeps the list that ties each source image to its thumbnail, along with the file date, size and
 * picture settings it was made with, and stores it in a little-endian binary format.
 * LoadFromStream accepts several record layouts, while SaveToStream writes only the newest.
 * Records that carry no full path are marked KeyedByFileName on loading, and FindBySourceName
 * treats them differently. Damaged data ends in an Error.
 */
#include "mapobjects/ExportThumbnailInfo.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/files/SafeFileWriter.h"
#include "platform/CodePageConversion.h"

namespace quorvel {

namespace {

Error Damaged() { return Error(QStringLiteral("The thumbnail list of the export is damaged.")); }

// The device must be the one the stream reads from. Checking the length against the bytes left
// comes before the allocation, so a damaged length cannot ask for a huge buffer. A length of zero
// or less gives an empty array.
QByteArray ReadBytes(QDataStream &in, QIODevice &device) {
  qint32 length = 0;
  in >> length;
  if (in.status() != QDataStream::Ok) throw Damaged();
  if (length <= 0) return {};
  if (length > device.bytesAvailable()) throw Damaged();
  QByteArray bytes(length, Qt::Uninitialized);
  if (in.readRawData(bytes.data(), length) != length) throw Damaged();
  return bytes;
}

void WriteText(QDataStream &out, const QString &text) {
  const QByteArray bytes = text.toUtf8();
  out << static_cast<qint32>(bytes.size());
  out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

}  // namespace

TExportGoogleEarthThumbnailInfo *TExportGoogleEarthThumbnailInfoList::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

// Full paths are compared first and exactly, so such a match wins wherever it stands in the list.
// Only then are records keyed by file name tried, ignoring case: "/photos/IMG_1.jpg" finds
// "img_1.JPG".
TExportGoogleEarthThumbnailInfo *TExportGoogleEarthThumbnailInfoList::FindBySourceName(const QString &sourceName) const {
  for (const auto &item : FItems) {
    if (!item->KeyedByFileName && item->SourceName == sourceName) return item.get();
  }
  const QString fileName = ExtractFileName(sourceName);
  for (const auto &item : FItems) {
    if (item->KeyedByFileName && item->SourceName.compare(fileName, Qt::CaseInsensitive) == 0) return item.get();
  }
  return nullptr;
}

// Ignores case, so that two thumbnails never count as distinct when their names differ only in
// case.
bool TExportGoogleEarthThumbnailInfoList::HasThumbnailName(const QString &name) const {
  for (const auto &item : FItems) {
    if (item->ThumbnailName.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A record already present is returned unchanged and the other arguments are ignored, so the
// caller has to compare sizes and quality itself. The list owns the record; the pointer survives
// later additions, because the vector holds pointers, but not a reload.
TExportGoogleEarthThumbnailInfo *TExportGoogleEarthThumbnailInfoList::AddOrGet(const QString &sourceName,
                                                                                const QString &thumbnailName,
                                                                                qint32 thumbnailSize,
                                                                                qint32 thumbnailQuality,
                                                                                qint32 markerSize) {
  if (TExportGoogleEarthThumbnailInfo *found = FindBySourceName(sourceName)) return found;
  auto item = std::make_unique<TExportGoogleEarthThumbnailInfo>();
  item->SourceName = sourceName;
  item->ThumbnailName = thumbnailName;
  GetFileDateAndSize(sourceName, item->SourceDate, item->SourceSize);
  item->ThumbnailSize = thumbnailSize;
  item->ThumbnailQuality = thumbnailQuality;
  item->MarkerSize = markerSize;
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

void TExportGoogleEarthThumbnailInfoList::LoadFromStream(QIODevice &stream) {
  // The old items go first, so after an Error the list holds just the records read up to that
  // point.
  FItems.clear();
  QDataStream in(&stream);
  // Byte order and precision must match SaveToStream, and the field types set the number of bytes
  // read.
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  quint8 listVersion = 0;
  qint32 count = 0;
  in >> listVersion >> count;
  if (in.status() != QDataStream::Ok || count < 0) throw Damaged();
  for (qint32 i = 0; i < count; ++i) {
    TExportGoogleEarthThumbnailInfo item;
    quint8 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok) throw Damaged();
    // Our own records hold UTF-8; older ones the names in the Windows page of the system that wrote them.
    item.KeyedByFileName = version < kRecordVersion;
    const auto text = [&] {
      const QByteArray bytes = ReadBytes(in, stream);
      return item.KeyedByFileName ? Utf8OrAnsiToWide(bytes) : QString::fromUtf8(bytes);
    };
    if (version > 3) item.SourceName = text();
    item.ThumbnailName = text();
    // Up to version 3 a record has a single name, which serves as both source and thumbnail name.
    // Width and height follow from version 2 on, the marker size from version 3.
    if (version <= 3) item.SourceName = item.ThumbnailName;
    in >> item.SourceSize >> item.SourceDate >> item.ThumbnailSize >> item.ThumbnailQuality;
    if (version >= 2) in >> item.Width >> item.Height;
    if (version >= 3) in >> item.MarkerSize;
    if (in.status() != QDataStream::Ok) throw Damaged();
    FItems.push_back(std::make_unique<TExportGoogleEarthThumbnailInfo>(item));
  }
}

void TExportGoogleEarthThumbnailInfoList::SaveToStream(QIODevice &stream) const {
  QDataStream out(&stream);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  out << quint8(1) << static_cast<qint32>(FItems.size());
  for (const auto &item : FItems) {
    // The layout below includes the source name and the marker size, so kRecordVersion must stay
    // above 3 for LoadFromStream to read it back. A new field needs a higher number and a version
    // check there.
    out << kRecordVersion;
    WriteText(out, item->SourceName);
    WriteText(out, item->ThumbnailName);
    out << item->SourceSize << item->SourceDate << item->ThumbnailSize << item->ThumbnailQuality << item->Width
        << item->Height << item->MarkerSize;
  }
}

void TExportGoogleEarthThumbnailInfoList::LoadFromFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("The file \"%1\" cannot be read.").arg(fileName));
  LoadFromStream(file);
}

void TExportGoogleEarthThumbnailInfoList::SaveToFile(const QString &fileName) const {
  // The list is serialised completely in memory before the target file is touched.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  WriteFileSafely(fileName, buffer.data());
}

}  // namespace quorvel
