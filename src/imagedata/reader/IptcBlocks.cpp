#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataIO.h"

#include <QCryptographicHash>

namespace quorvel {
namespace {

constexpr uint16_t kResourceIptc = 0x0404;
constexpr uint16_t kResourceUrl = 0x040B;
constexpr uint16_t kResourceIptcDigest = 0x0425;

TByteCursor Over(const QByteArray &data) {
  return TByteCursor(reinterpret_cast<const uint8_t *>(data.constData()), data.size(), false);
}

// The resource block of a run of APP13 segments: what follows each segment's header, joined. A segment
// that does not fit the file ends the block.
QByteArray JoinedResources(const TByteCursor &file, const std::vector<TJpegSegment> &run) {
  constexpr int64_t kHeader = 18;  // marker, length and "Photoshop 3.0\0"
  QByteArray joined;
  for (const TJpegSegment &segment : run) {
    if (segment.Length < kHeader || !file.Fits(segment.Position, segment.Length)) break;
    joined.append(reinterpret_cast<const char *>(file.Data() + segment.Position + kHeader),
                  qsizetype(segment.Length - kHeader));
  }
  return joined;
}

}  // namespace

int TQelImageDataIO::GetIptcItemKind(int record, int dataset) { return IptcKindOf(record, dataset); }

void TQelImageDataIO::ReadIptcData() {
  FIptcDigest.clear();
  FIptcBlock.clear();
  ReadIptcBlocks();
  // A digest that does not match tells other programs that a program unaware of it changed the IPTC.
  FList->HasIptcDigest = FIptcDigest.size() == 16;
  FList->IptcDigestStale = FList->HasIptcDigest && !FIptcBlock.isEmpty() &&
                           QCryptographicHash::hash(FIptcBlock, QCryptographicHash::Md5) != FIptcDigest;
}

void TQelImageDataIO::ReadIptcBlocks() {
  if (!FList->IsItemEmpty(ikImageResources)) ReadPhotoshopResources(FList->FindItem(ikImageResources)->RawValue, 0);
  QByteArray tagBlock;
  if (!FList->IsItemEmpty(ikIptcNaa))
    tagBlock = FList->FindItem(ikIptcNaa)->RawValue;
  else if (!FList->IsItemEmpty(ikPhotoshopSettings))
    tagBlock = FList->FindItem(ikPhotoshopSettings)->RawValue;
  // The tag's block wins over APP13, unless it is no block of whole datasets (padded with foreign bytes).
  if (!tagBlock.isEmpty() && IsWholeIptcBlock(tagBlock)) {
    ReadIptcRecords(tagBlock);
    return;
  }
  const TByteCursor jpeg = MetadataJpeg();
  const TJpegSegments segments = ScanJpegSegments(jpeg);
  const QByteArray resources = JoinedResources(jpeg, segments.PhotoshopRun);
  if (!resources.isEmpty() && ReadPhotoshopResources(resources, 0)) return;
  if (!tagBlock.isEmpty()) ReadIptcRecords(tagBlock);
}

bool TQelImageDataIO::IsWholeIptcBlock(const QByteArray &data) {
  const qsizetype size = data.size();
  qsizetype p = 0;
  int datasets = 0;
  while (p < size && uint8_t(data[p]) == 0x1C) {
    if (size - p < 5) return false;
    qsizetype length = uint8_t(data[p + 3]) << 8 | uint8_t(data[p + 4]);
    p += 5;
    if (length & 0x8000) {
      const qsizetype lengthBytes = length & 0x7FFF;
      if (lengthBytes > 4 || size - p < lengthBytes) return false;
      length = 0;
      for (qsizetype i = 0; i < lengthBytes; ++i) length = length << 8 | uint8_t(data[p++]);
    }
    if (length > size - p) return false;
    p += length;
    ++datasets;
  }
  // After the last dataset only zero bytes may follow: the padding of the tag's value.
  for (; p < size; ++p)
    if (data[p] != 0) return false;
  return datasets > 0;
}

// Photoshop image resources: "8BIM", a 16-bit id, a Pascal name padded to an even length, a 32-bit size
// and the data, padded to an even length.
bool TQelImageDataIO::ReadPhotoshopResources(const QByteArray &data, int64_t from) {
  TByteCursor c = Over(data);
  bool iptc = false;
  try {
    int64_t p = from;
    while (p < c.Size()) {
      c.Seek(p);
      if (!c.LookingAt("8BIM", 4)) {
        c.Seek(++p);
        if (!c.LookingAt("8BIM", 4)) return iptc;
      }
      c.Skip(4);
      const uint16_t id = c.U16BE();
      const int nameLength = c.U8();
      c.Skip(nameLength + ((nameLength + 1) % 2));
      const uint32_t size = c.U32BE();
      const int64_t dataStart = c.Position();
      // a resource cut short (a damaged or truncated block) still gives the bytes that are there
      if (id == kResourceIptc) {
        ReadIptcRecords(data.mid(dataStart, size));
        iptc = true;
      } else if (id == kResourceIptcDigest) {
        FIptcDigest = data.mid(dataStart, size);
      } else if (id == kResourceUrl && FList->HasItem(ikPhotoshopUrl)) {
        FList->GetItem(ikPhotoshopUrl)->RawValue = data.mid(dataStart, size);
      }
      if (!c.Fits(dataStart, size)) return iptc;
      p = dataStart + size + (size % 2);
    }
  } catch (const ImageReadError &) {
    // a resource cut short ends the walk with what was read
  }
  return iptc;
}

void TQelImageDataIO::ReadIptcRecords(const QByteArray &data) {
  FIptcBlock = data;
  TByteCursor c = Over(data);
  QByteArray keywords;
  QByteArray categories;
  try {
    while (c.Position() < c.Size() - 5 && c.U8() == 0x1C) {
      const int record = c.U8();
      const int dataset = c.U8();
      int64_t size = c.U16BE();
      if (size & 0x8000) {
        // extended dataset: the low bits give the number of bytes of the length that follows
        const int lengthBytes = int(size & 0x7FFF);
        if (lengthBytes > 4) break;
        size = 0;
        for (int i = 0; i < lengthBytes; ++i) size = size << 8 | c.U8();
      }
      if (record != 1 && record != 2 && record != 8) break;
      QByteArray value = c.Bytes(size);
      // A text ends at its first zero byte; what follows may be padding or foreign bytes.
      if (const qsizetype zero = value.indexOf('\0'); zero >= 0) value.truncate(zero);
      value = TrimControls(value);
      const int kind = GetIptcItemKind(record, dataset);
      TQelImageDataItem *item = kind == ikUnknownIptc ? nullptr : FList->FindItem(kind);
      if (item && kind == ikKeywords) {
        keywords += value + "\r\n";
      } else if (item && kind == ikSupplementalCategory) {
        categories += value + "\r\n";
      } else if (item) {
        item->AddValue(value);
      } else if (FReadAll && kind == ikUnknownIptc) {
        FList->AddUnknownItem(ibIptc, record, ifdNone, dataset)->RawValue = value;
      }
    }
  } catch (const ImageReadError &) {
    // a dataset longer than the block ends the decoding
  }
  if (!keywords.isEmpty()) FList->GetItem(ikKeywords)->AddValue(keywords);
  if (!categories.isEmpty()) FList->GetItem(ikSupplementalCategory)->AddValue(categories);
}

}  // namespace quorvel
