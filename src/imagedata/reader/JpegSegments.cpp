#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/JpegMarkers.h"

#include <cctype>
#include <map>

namespace quorvel {
namespace {

constexpr char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // with its zero byte: 29 bytes
constexpr char kExtendedXmpSignature[] = "http://ns.adobe.com/xmp/extension/";  // with its zero byte: 35 bytes
constexpr int kGuidLength = 32;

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
    const int64_t segment = NextJpegMarker(c, c.Position());
    if (segment < 0 || segment >= c.Size() - 4) break;
    c.Seek(segment);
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

// The GUID that the packet's xmpNote:HasExtendedXMP holds (as an attribute or as an element).
QByteArray ExtendedXmpGuid(const QByteArray &packet) {
  const qsizetype name = packet.indexOf("HasExtendedXMP");
  if (name < 0) return {};
  qsizetype p = name + 14;
  while (p < packet.size() && p < name + 24 && QByteArray(" \t\r\n=\"'>").contains(packet[p])) ++p;
  const QByteArray guid = packet.mid(p, kGuidLength);
  if (guid.size() != kGuidLength) return {};
  for (char ch : guid)
    if (!std::isxdigit(uint8_t(ch))) return {};
  return guid;
}

}  // namespace

QByteArray TQelImageDataIO::JoinedExifSegments(TByteCursor c, int64_t app1, int64_t app1Length) {
  // ExifTool writes an Exif block too large for one segment on into the Exif segments that follow, the
  // offsets counting in the whole block: the file's bytes up to the first segment's end, then the rest.
  if (app1 <= 0 || app1Length <= 0) return {};
  int64_t next = app1 + app1Length;
  QByteArray joined;
  while (c.Fits(next, 10)) {
    c.Seek(next);
    if (c.U16BE() != 0xFFE1) break;
    const int64_t length = c.U16BE();
    if (length < 8 || !c.LookingAt("Exif\0\0", 6) || !c.Fits(next + 10, length - 8)) break;
    if (joined.isEmpty()) joined = QByteArray(reinterpret_cast<const char *>(c.Data()), app1 + app1Length);
    c.Skip(6);
    joined += c.Bytes(length - 8);
    next += length + 2;
  }
  return joined;
}

TJpegSegments TQelImageDataIO::ScanJpegSegments(TByteCursor c) {
  TJpegSegments t;
  bool exif = false;
  bool inPhotoshopRun = false;
  const bool jpeg = WalkSegments(c, [&](uint16_t marker, int64_t segment, uint16_t length) {
    if (marker == 0xFFDB) t.DqtPosition = segment - 2;
    int n = 0;
    if (marker >= 0xFFE1 && marker <= 0xFFEF) n = marker - 0xFFE0;
    if (marker == 0xFFFE) n = 16;
    if (n == 1 && !c.LookingAt("Exif", 4)) n = 0;
    if (n == 1 && int64_t(length) + 2 <= 18) n = 0;
    // A later Exif segment is the rest of a split block, not a TIFF header of its own.
    if (n == 1 && exif) n = 0;
    // Only a resource block counts as APP13: a later APP13 of another kind must not hide the IPTC data.
    if (n == 13 && !c.LookingAt("Photoshop 3.0\0", 14)) n = 0;
    if (n == 13) {
      if (!inPhotoshopRun) t.PhotoshopRun.clear();
      t.PhotoshopRun.push_back({segment, int64_t(length) + 2});
    }
    inPhotoshopRun = n == 13;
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

QByteArray TQelImageDataIO::ReadExtendedXmp(TByteCursor c, const QByteArray &packet) {
  const QByteArray guid = ExtendedXmpGuid(packet);
  if (guid.isEmpty()) return {};
  // Each segment: signature, GUID, full length and offset of this part (32-bit big-endian), the part.
  constexpr int64_t header = int64_t(sizeof kExtendedXmpSignature) + kGuidLength + 8;
  std::map<int64_t, QByteArray> parts;
  int64_t fullLength = -1;
  WalkSegments(c, [&](uint16_t marker, int64_t segment, uint16_t length) {
    if (marker != 0xFFE1 || length < header + 2 || !c.LookingAt(kExtendedXmpSignature, sizeof kExtendedXmpSignature))
      return true;
    TByteCursor part = c;
    part.Skip(int64_t(sizeof kExtendedXmpSignature));
    if (!part.LookingAt(guid.constData(), kGuidLength)) return true;
    part.Skip(kGuidLength);
    const int64_t total = part.U32BE();
    const int64_t offset = part.U32BE();
    const int64_t size = segment + 2 + length - part.Position();
    if (fullLength >= 0 && total != fullLength) return true;
    if (total > c.Size() || offset + size > total || !part.Fits(part.Position(), size)) return true;
    fullLength = total;
    parts[offset] = part.Bytes(size);
    return true;
  });
  QByteArray joined;
  for (const auto &[offset, bytes] : parts) {
    if (offset != joined.size()) return {};
    joined += bytes;
  }
  return joined.size() == fullLength ? joined : QByteArray();
}

}  // namespace quorvel
