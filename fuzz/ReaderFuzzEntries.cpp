#include "ReaderFuzzEntries.h"

#include "imagedata/reader/EmbeddedPreviews.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/ImageSize.h"
#include "imagedata/reader/LibraryMetadata.h"

#include <QByteArray>

namespace quorvel::fuzz {
namespace {

// Reads bytes as a file with every item requested, and touches every value as the callers would.
void ReadAll(const QByteArray &bytes, const QString &name, bool readAll) {
  TQelImageDataList list;
  if (readAll) {
    list.AddAllItems();
    // the image size of non-JPEG files comes from LibRaw, which is not ours to fuzz; JPEG frames are
    // fuzzed through ReadJpegDimensions
    for (int kind : {4, 5, 6}) list.RemoveItem(kind);
  } else {
    list.AddGpsItems();
    list.AddDateItems();
    for (int kind : {10, 11, 14, 39, 40, 43, 54, 73, 163, 181, 246, 291, 369, 434, 435, 422, 472, 473}) list.AddItem(kind);
  }
  TQelImageDataIO reader;
  reader.ReadBuffer(bytes, name, &list, readAll);
  for (int i = 0; i < list.Count(); ++i) {
    TQelImageDataItem *item = list.Items(i);
    item->GetDisplayText();
    item->GetRawText();
    for (int e = 0; e < 3; ++e) item->GetValueAt(e);
  }
}

void Append16(QByteArray &out, uint16_t v) { out.append(char(v >> 8)).append(char(v & 0xFF)); }
void Append32(QByteArray &out, uint32_t v) {
  Append16(out, uint16_t(v >> 16));
  Append16(out, uint16_t(v & 0xFFFF));
}
void AppendEntry(QByteArray &out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  Append16(out, tag);
  Append16(out, type);
  Append32(out, count);
  Append32(out, value);
}

// A big-endian TIFF whose IFD0 holds the given make and one tag pointing at the payload.
QByteArray TiffWith(const QByteArray &make, uint16_t tag, uint16_t type, const QByteArray &payload) {
  QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
  const uint32_t makeOffset = 8 + 2 + 2 * 12 + 4;
  const uint32_t payloadOffset = makeOffset + uint32_t(make.size());
  Append16(tiff, 2);
  AppendEntry(tiff, 0x010F, 2, uint32_t(make.size()), makeOffset);
  AppendEntry(tiff, tag, type, uint32_t(payload.size()), payloadOffset);
  Append32(tiff, 0);
  return tiff + make + payload;
}

void AppendLe32(QByteArray &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

int FuzzContainer(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  const uint8_t mode = data[0];
  ReadAll(bytes, (mode & 1) ? QStringLiteral("fuzz.crw") : QStringLiteral("fuzz.jpg"), mode & 2);
  int width = 0;
  int height = 0;
  ReadJpegDimensions(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), width, height);
  return 0;
}

int FuzzMakerNote(const uint8_t *data, size_t size) {
  static const char *const kMakes[] = {"Canon", "KONICA MINOLTA", "NIKON", "CASIO", "SEIKO", "FUJIFILM", "OLYMPUS"};
  if (size < 1) return 0;
  const QByteArray make = QByteArray(kMakes[(data[0] & 0x7F) % 7]) + '\0';
  const QByteArray note(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  ReadAll(TiffWith(make, 0x927C, 7, note), QStringLiteral("fuzz.tif"), data[0] & 0x80);
  return 0;
}

int FuzzIptc(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const QByteArray block(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  switch ((data[0] & 0x7F) % 3) {
    case 0: {  // Photoshop resources in a JPEG APP13 segment
      QByteArray segment = QByteArray("Photoshop 3.0\0", 14) + block;
      segment = segment.left(0xFFFF - 2);
      QByteArray jpeg("\xFF\xD8\xFF\xED", 4);
      Append16(jpeg, uint16_t(segment.size() + 2));
      ReadAll(jpeg + segment + QByteArray("\xFF\xD9", 2), QStringLiteral("fuzz.jpg"), data[0] & 0x80);
      break;
    }
    case 1:  // Photoshop resources in TIFF tag 0x8649
      ReadAll(TiffWith("X", 0x8649, 7, block), QStringLiteral("fuzz.tif"), data[0] & 0x80);
      break;
    default:  // IPTC records in TIFF tag 0x83BB
      ReadAll(TiffWith("X", 0x83BB, 7, block), QStringLiteral("fuzz.tif"), data[0] & 0x80);
  }
  return 0;
}

int FuzzLibrary(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const QByteArray block(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  QByteArray file;
  switch ((data[0] & 0x7F) % 3) {
    case 0:  // a whole file
      file = block;
      break;
    case 1: {  // the EXIF chunk of a PNG (its CRC is not checked)
      file = QByteArray("\x89PNG\r\n\x1a\n", 8);
      Append32(file, uint32_t(block.size()));
      file += "eXIf" + block + QByteArray(4, '\0');
      break;
    }
    default: {  // the EXIF chunk of a WebP
      QByteArray chunks("EXIF");
      AppendLe32(chunks, uint32_t(block.size()));
      chunks += block;
      if (block.size() % 2) chunks += '\0';
      file = "RIFF";
      AppendLe32(file, uint32_t(chunks.size() + 4));
      file += "WEBP" + chunks;
    }
  }
  ReadAll(file, QStringLiteral("fuzz.heic"), data[0] & 0x80);
  int width = 0;
  int height = 0;
  const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
  if (IsHeifFile(bytes, file.size())) ReadHeifDimensions(bytes, file.size(), width, height);
  return 0;
}

}  // namespace quorvel::fuzz
