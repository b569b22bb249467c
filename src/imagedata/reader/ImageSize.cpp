/*
 * Finds the pixel size of an image held in memory by reading header fields. ReadImageDimensions
 * compares the leading bytes with known signatures and hands a cursor to the matching parser,
 * which gets its own copy and so can move it freely. The parsers do not test for the end of the
 * data themselves: a read past it arrives as ImageReadError, which the two public functions turn
 * into false. A zero width or height also counts as failure.
 */
#include "imagedata/reader/ImageSize.h"

#include "imagedata/reader/ByteCursor.h"
#include "imagedata/reader/JpegMarkers.h"
#include "imagedata/reader/LibraryMetadata.h"

#include <libraw/libraw.h>
#include <memory>

namespace quorvel {
namespace {

// The length is passed in because some signatures contain zero bytes. Fits must come first, or a
// short file would be compared beyond its end.
bool StartsWith(const uint8_t *data, int64_t size, const char *text, int64_t length, int64_t at = 0) {
  return TByteCursor(data, size).Fits(at, length) &&
         std::equal(data + at, data + at + length, reinterpret_cast<const uint8_t *>(text));
}

bool Valid(int width, int height) { return width > 0 && height > 0; }

bool ReadPngSize(TByteCursor c, int &width, int &height) {
  c.Seek(16);  // signature, IHDR length and type
  // Clearing the top bit keeps the conversion to int from going negative.
  width = int(c.U32BE() & 0x7FFFFFFF);
  height = int(c.U32BE() & 0x7FFFFFFF);
  return Valid(width, height);
}

// This is the logical screen size, which individual frames need not fill.
bool ReadGif(TByteCursor c, int &width, int &height) {
  c.Seek(6);
  width = c.U16LE();
  height = c.U16LE();
  return Valid(width, height);
}

bool ReadBmp(TByteCursor c, int &width, int &height) {
  c.Seek(14);
  const uint32_t header = c.U32LE();
  // The header starts with its own size: 12 marks the old core header with 16-bit sizes, while the
  // later ones use signed 32-bit sizes.
  if (header == 12) {
    width = c.U16LE();
    height = c.U16LE();
  } else {
    width = int32_t(c.U32LE());
    const int32_t h = int32_t(c.U32LE());
    // INT32_MIN has no positive counterpart, so it becomes 0 and Valid refuses it.
    height = h == INT32_MIN ? 0 : (h < 0 ? -h : h);  // negative: rows stored top-down
  }
  return Valid(width, height);
}

bool ReadWebpSize(TByteCursor c, int &width, int &height) {
  c.Seek(12);
  const QByteArray chunk = c.Bytes(4);
  c.Skip(4);
  if (chunk == "VP8X") {
    c.Skip(4);
    const uint32_t w = c.U8() | c.U8() << 8 | c.U8() << 16;
    const uint32_t h = c.U8() | c.U8() << 8 | c.U8() << 16;
    width = int(w) + 1;
    height = int(h) + 1;
  } else if (chunk == "VP8L") {
    if (c.U8() != 0x2F) return false;
    // Two 14-bit fields, each one less than the size: 0x3FFF in the low bits means 16384 pixels
    // wide.
    const uint32_t bits = c.U32LE();
    width = int(bits & 0x3FFF) + 1;
    height = int((bits >> 14) & 0x3FFF) + 1;
  } else if (chunk == "VP8 ") {
    c.Skip(3);
    if (!c.LookingAt("\x9d\x01\x2a", 3)) return false;
    c.Skip(3);
    // The top two bits are a scaling hint for display and not part of the size.
    width = c.U16LE() & 0x3FFF;
    height = c.U16LE() & 0x3FFF;
  } else {
    return false;
  }
  return Valid(width, height);
}

// The value of a width or height entry, read as its type says; false for a type that is no count.
bool DimensionValue(TByteCursor &c, uint16_t type, uint32_t &value) {
  // The width read must follow the type: a big-endian SHORT of 640 fills the first two of the four
  // value bytes and would read as 41943040 if taken as a LONG.
  switch (type) {
    case 1:
      value = c.U8();
      return true;
    case 3:
      value = c.U16();
      return true;
    case 4:
      value = c.U32();
      return true;
    default:
      return false;
  }
}

bool ReadTiffIfd0(TByteCursor c, int &width, int &height) {
  c.SetIntel(c.LookingAt("II", 2));
  c.Skip(4);
  c.Seek(c.U32());
  const int count = c.U16();
  // A failed ReadRaw may have left numbers here, which would pass for a size if a tag were absent.
  width = height = 0;
  const int64_t first = c.Position();
  for (int i = 0; i < count && i < 1000; ++i) {
    // Seeking from the table start keeps entries aligned, however many bytes the previous one
    // consumed.
    c.Seek(first + int64_t(i) * 12);
    const uint16_t tag = c.U16();
    const uint16_t type = c.U16();
    c.Skip(4);
    uint32_t value = 0;
    if ((tag != 0x0100 && tag != 0x0101) || !DimensionValue(c, type, value)) continue;
    (tag == 0x0100 ? width : height) = int(value & 0x7FFFFFFF);
  }
  return Valid(width, height);
}

// BigTIFF: 64-bit offsets and counts, 20-byte entries with an 8-byte value field.
bool ReadBigTiffIfd0(TByteCursor c, int &width, int &height) {
  c.SetIntel(c.LookingAt("II", 2));
  c.Skip(4);
  if (c.U16() != 8) return false;  // the size of an offset
  c.Skip(2);
  const uint32_t low = c.U32();
  const uint32_t high = c.U32();
  // U32 orders the bytes within each half, but the order of the halves also follows the file: in a
  // big-endian file the first one read, named low, is the upper half.
  const uint64_t ifd0 = c.Intel() ? uint64_t(high) << 32 | low : uint64_t(low) << 32 | high;
  // Compared while unsigned, since a huge offset would turn negative in the cast below.
  if (ifd0 > uint64_t(c.Size())) return false;
  c.Seek(int64_t(ifd0));
  const uint32_t countLow = c.U32();
  const uint32_t countHigh = c.U32();
  const uint64_t count = c.Intel() ? uint64_t(countHigh) << 32 | countLow : uint64_t(countLow) << 32 | countHigh;
  width = height = 0;
  const int64_t first = c.Position();
  for (uint64_t i = 0; i < count && i < 1000; ++i) {
    c.Seek(first + int64_t(i) * 20);
    const uint16_t tag = c.U16();
    const uint16_t type = c.U16();
    c.Skip(8);
    uint32_t value = 0;
    if ((tag != 0x0100 && tag != 0x0101) || !DimensionValue(c, type, value)) continue;
    (tag == 0x0100 ? width : height) = int(value & 0x7FFFFFFF);
  }
  return Valid(width, height);
}

// Opening the buffer parses the metadata without unpacking sensor data. The size taken is the
// visible area, without the masked borders.
bool ReadRaw(const uint8_t *data, int64_t size, int &width, int &height) {
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  if (raw->open_buffer(const_cast<uint8_t *>(data), size_t(size)) != LIBRAW_SUCCESS) return false;
  width = raw->imgdata.sizes.width;
  height = raw->imgdata.sizes.height;
  return Valid(width, height);
}

}  // namespace

bool ReadJpegDimensions(const uint8_t *data, int64_t size, int &width, int &height) {
  try {
    TByteCursor c(data, size);
    if (c.U16BE() != 0xFFD8) return false;
    while (c.Remaining() >= 4) {
      const int64_t at = NextJpegMarker(c, c.Position());
      if (at < 0) return false;
      c.Seek(at + 1);
      const uint8_t marker = c.U8();
      // These markers stand alone with no length field, so nothing may be skipped after them.
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
      // Once the scan or the end of the image is reached, no frame header can still supply the
      // size.
      if (marker == 0xD9 || marker == 0xDA) return false;
      const int64_t segment = c.Position();
      const uint16_t length = c.U16BE();
      // C4, C8 and CC lie within the frame header range but are not frame headers.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        c.Skip(1);  // precision
        height = c.U16BE();
        width = c.U16BE();
        return Valid(width, height);
      }
      // The length counts its own two bytes: a segment whose length field is at 4 with value 16
      // ends at 20.
      c.Seek(segment + length);
    }
  } catch (const ImageReadError &) {
  }
  return false;
}

bool ReadImageDimensions(const uint8_t *data, int64_t size, int &width, int &height) {
  width = height = 0;
  if (StartsWith(data, size, "\xFF\xD8", 2)) return ReadJpegDimensions(data, size, width, height);
  try {
    const TByteCursor c(data, size);
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return ReadPngSize(c, width, height);
    if (StartsWith(data, size, "GIF8", 4)) return ReadGif(c, width, height);
    if (StartsWith(data, size, "BM", 2)) return ReadBmp(c, width, height);
    if (StartsWith(data, size, "RIFF", 4) && StartsWith(data, size, "WEBP", 4, 8)) return ReadWebpSize(c, width, height);
    if (StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4)) return ReadBigTiffIfd0(c, width, height);
    if (IsHeifFile(data, size)) return ReadHeifDimensions(data, size, width, height);
    // Many raw formats share the TIFF signature, and their first directory may describe just a
    // preview, so LibRaw goes before the plain TIFF parser.
    if (ReadRaw(data, size, width, height)) return true;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return ReadTiffIfd0(c, width, height);
  } catch (const ImageReadError &) {
  }
  return false;
}

}  // namespace quorvel
