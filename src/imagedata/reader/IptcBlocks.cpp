#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataIO.h"

namespace quorvel {
namespace {

constexpr uint16_t kResourceIptc = 0x0404;
constexpr uint16_t kResourceUrl = 0x040B;

TByteCursor Over(const QByteArray &data) {
  return TByteCursor(reinterpret_cast<const uint8_t *>(data.constData()), data.size(), false);
}

}  // namespace

int TQelImageDataIO::GetIptcItemKind(int record, int dataset) { return IptcKindOf(record, dataset); }

void TQelImageDataIO::ReadIptcData() {
  if (!list_->IsItemEmpty(ikImageResources)) ReadPhotoshopResources(list_->FindItem(ikImageResources)->RawValue, 0);
  if (list_->IsItemEmpty(ikIptcNaa) && list_->IsItemEmpty(ikPhotoshopSettings)) {
    const TJpegSegments segments = ScanJpegSegments(TByteCursor(file_.Data(), file_.Size()));
    const int64_t position = segments.Position[13];
    const int64_t length = segments.Length[13];
    if (position > 0 && file_.Fits(position, length)) {
      file_.Seek(position);
      const QByteArray app13 = file_.Bytes(length);
      if (app13.mid(4, 14) == QByteArray("Photoshop 3.0\0", 14)) ReadPhotoshopResources(app13, 18);
    }
  } else {
    const int kind = list_->IsItemEmpty(ikIptcNaa) ? ikPhotoshopSettings : ikIptcNaa;
    ReadIptcRecords(list_->FindItem(kind)->RawValue);
  }
}

// Photoshop image resources: "8BIM", a 16-bit id, a Pascal name padded to an even length, a 32-bit size
// and the data, padded to an even length.
void TQelImageDataIO::ReadPhotoshopResources(const QByteArray &data, int64_t from) {
  TByteCursor c = Over(data);
  try {
    int64_t p = from;
    while (p < c.Size()) {
      c.Seek(p);
      if (!c.LookingAt("8BIM", 4)) {
        c.Seek(++p);
        if (!c.LookingAt("8BIM", 4)) return;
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
      } else if (id == kResourceUrl && list_->HasItem(ikPhotoshopUrl)) {
        list_->GetItem(ikPhotoshopUrl)->RawValue = data.mid(dataStart, size);
      }
      if (!c.Fits(dataStart, size)) return;
      p = dataStart + size + (size % 2);
    }
  } catch (const ImageReadError &) {
    // a resource cut short ends the walk with what was read
  }
}

void TQelImageDataIO::ReadIptcRecords(const QByteArray &data) {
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
      const QByteArray value = TrimControls(c.Bytes(size));
      const int kind = GetIptcItemKind(record, dataset);
      TQelImageDataItem *item = kind == ikUnknownIptc ? nullptr : list_->FindItem(kind);
      if (item && kind == ikKeywords) {
        keywords += value + "\r\n";
      } else if (item && kind == ikSupplementalCategory) {
        categories += value + "\r\n";
      } else if (item) {
        item->AddValue(value);
      } else if (readAll_ && kind == ikUnknownIptc) {
        list_->AddUnknownItem(ibIptc, record, ifdNone, dataset)->RawValue = value;
      }
    }
  } catch (const ImageReadError &) {
    // a dataset longer than the block ends the decoding
  }
  if (!keywords.isEmpty()) list_->GetItem(ikKeywords)->AddValue(keywords);
  if (!categories.isEmpty()) list_->GetItem(ikSupplementalCategory)->AddValue(categories);
}

}  // namespace quorvel
