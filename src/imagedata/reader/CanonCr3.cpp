#include "imagedata/reader/CanonCr3.h"

#include "imagedata/reader/ByteCursor.h"

#include <algorithm>

namespace quorvel {
namespace {

// The extended types of the Canon box (in the movie box) and of the XMP box (at the top level).
constexpr uint8_t kCanonUuid[16] = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                    0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
constexpr uint8_t kXmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                  0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

// A box's type and the span of its content, after its header.
struct TBox {
  QByteArray Type;
  int64_t Start = 0;
  int64_t End = 0;
};

// Calls visit for each box that lies whole in [start, end). A box that claims more than is left, or less
// than its header, ends the walk: every box read moves the walk forward.
template <typename Visit>
void WalkBoxes(TByteCursor c, int64_t start, int64_t end, Visit visit) {
  for (int64_t at = start; end - at >= 8;) {
    c.Seek(at);
    uint64_t size = c.U32BE();
    const QByteArray type = c.Bytes(4);
    int64_t header = 8;
    if (size == 1) {  // a 64-bit size follows the type
      if (end - at < 16) return;
      const uint64_t high = c.U32BE();
      size = high << 32 | c.U32BE();
      header = 16;
    } else if (size == 0) {  // the box runs to the end of its parent
      size = uint64_t(end - at);
    }
    if (size < uint64_t(header) || size > uint64_t(end - at)) return;
    visit(TBox{type, at + header, at + int64_t(size)});
    at += int64_t(size);
  }
}

bool IsUuidBox(const TByteCursor &c, const TBox &box, const uint8_t (&uuid)[16]) {
  return box.Type == "uuid" && box.End - box.Start >= 16 && std::equal(uuid, uuid + 16, c.Data() + box.Start);
}

QByteArray Content(const TByteCursor &c, int64_t start, int64_t end) {
  return QByteArray(reinterpret_cast<const char *>(c.Data() + start), qsizetype(end - start));
}

}  // namespace

bool IsCr3File(const uint8_t *data, int64_t size) {
  TByteCursor c(data, size);
  c.Seek(4);
  if (!c.LookingAt("ftyp", 4)) return false;
  c.Seek(8);
  return c.LookingAt("crx ", 4);
}

void ReadCr3Metadata(const uint8_t *data, int64_t size, TCr3Metadata &metadata) {
  const TByteCursor file(data, size);
  WalkBoxes(file, 0, size, [&](const TBox &top) {
    if (IsUuidBox(file, top, kXmpUuid)) {
      if (metadata.Xmp.isEmpty()) metadata.Xmp = Content(file, top.Start + 16, top.End);
      return;
    }
    if (top.Type != "moov") return;
    WalkBoxes(file, top.Start, top.End, [&](const TBox &canon) {
      if (!IsUuidBox(file, canon, kCanonUuid)) return;
      WalkBoxes(file, canon.Start + 16, canon.End, [&](const TBox &box) {
        QByteArray *block = box.Type == "CMT1"   ? &metadata.Ifd0
                            : box.Type == "CMT2" ? &metadata.ExifIfd
                            : box.Type == "CMT4" ? &metadata.GpsIfd
                                                 : nullptr;
        if (block && block->isEmpty()) *block = Content(file, box.Start, box.End);
      });
    });
  });
}

}  // namespace quorvel
