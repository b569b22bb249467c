#include "imagedata/reader/ImageDataIO.h"

namespace quorvel {
namespace {

constexpr char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // with its zero byte: 29 bytes

bool IsJpegStart(uint16_t marker) {
  return marker == 0xFFD8 || marker == 0xFFE1 || marker == 0xFFED || marker == 0xFFFE;
}

// Calls visit(marker, segment position, length field) for each segment up to start-of-scan or the end.
// False when the bytes do not start like a JPEG.
template <typename Visit>
bool WalkSegments(TByteCursor &c, Visit visit) {
  c.Seek(0);
  if (c.Size() < 2) return false;
  const uint16_t first = c.U16BE();
  if (!IsJpegStart(first)) return false;
  if (first != 0xFFD8) c.Seek(0);
  while (c.Position() < c.Size() - 4) {
    const int64_t segment = c.Position();
    const uint16_t marker = c.U16BE();
    const uint16_t length = c.U16BE();
    if (marker == 0xFFDA) break;
    if (!visit(marker, segment, length)) break;
    const int64_t next = segment + length + 2;
    if (next >= c.Size()) break;
    c.Seek(next);
  }
  return true;
}

}  // namespace

TJpegSegments TQelImageDataIO::ScanJpegSegments(TByteCursor c) {
  TJpegSegments t;
  bool exif = false;
  const bool jpeg = WalkSegments(c, [&](uint16_t marker, int64_t segment, uint16_t length) {
    if (marker == 0xFFDB) t.DqtPosition = segment - 2;
    int n = 0;
    if (marker >= 0xFFE1 && marker <= 0xFFEF) n = marker - 0xFFE0;
    if (marker == 0xFFFE) n = 16;
    if (n == 1 && !c.LookingAt("Exif", 4)) n = 0;
    if (n == 1 && int64_t(length) + 2 <= 18) n = 0;
    // Only a resource block counts as APP13: a later APP13 of another kind must not hide the IPTC data.
    if (n == 13 && !c.LookingAt("Photoshop 3.0\0", 14)) n = 0;
    if (n > 0) {
      t.Position[size_t(n)] = segment;
      t.Length[size_t(n)] = int64_t(length) + 2;
      if (n == 1) exif = true;
    }
    return true;
  });
  t.NotJpeg = !jpeg;
  if (!exif && !t.NotJpeg) return t;
  // Check the TIFF header. A damaged one clears only the TIFF fields: the other segments stay usable.
  try {
    c.Seek(t.NotJpeg ? 0 : t.Position[1] + 10);
    t.TiffBase = c.Position();
    if (c.LookingAt("MM", 2)) {
      t.Intel = false;
    } else if (c.LookingAt("II", 2)) {
      t.Intel = true;
    } else {
      throw ImageReadError();
    }
    c.Skip(2);
    c.SetIntel(t.Intel);
    if (c.U16() != 42) throw ImageReadError();
    t.Ifd0Position = t.TiffBase + c.U32();
  } catch (const ImageReadError &) {
    t.TiffBase = t.Ifd0Position = 0;
    t.Intel = false;
  }
  return t;
}

bool TQelImageDataIO::FindXmpSegment(TByteCursor c, int64_t &position, int64_t &length) {
  bool found = false;
  WalkSegments(c, [&](uint16_t marker, int64_t segment, uint16_t segmentLength) {
    if (marker != 0xFFE1 || segmentLength < 31 || !c.LookingAt(kXmpSignature, sizeof kXmpSignature)) return true;
    position = segment + 33;
    length = int64_t(segmentLength) - 31;
    found = c.Fits(position, length);
    return !found;
  });
  return found;
}

}  // namespace quorvel
