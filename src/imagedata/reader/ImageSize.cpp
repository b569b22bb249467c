#include "imagedata/reader/ImageSize.h"

#include "imagedata/reader/ByteCursor.h"

#include <libraw/libraw.h>
#include <memory>

namespace quorvel {
namespace {

bool StartsWith(const uint8_t *data, int64_t size, const char *text, int64_t length, int64_t at = 0) {
  return TByteCursor(data, size).Fits(at, length) &&
         std::equal(data + at, data + at + length, reinterpret_cast<const uint8_t *>(text));
}

bool Valid(int width, int height) { return width > 0 && height > 0; }

bool ReadPng(TByteCursor c, int &width, int &height) {
  c.Seek(16);  // signature, IHDR length and type
  width = int(c.U32BE() & 0x7FFFFFFF);
  height = int(c.U32BE() & 0x7FFFFFFF);
  return Valid(width, height);
}

bool ReadGif(TByteCursor c, int &width, int &height) {
  c.Seek(6);
  width = c.U16LE();
  height = c.U16LE();
  return Valid(width, height);
}

bool ReadBmp(TByteCursor c, int &width, int &height) {
  c.Seek(14);
  const uint32_t header = c.U32LE();
  if (header == 12) {
    width = c.U16LE();
    height = c.U16LE();
  } else {
    width = int32_t(c.U32LE());
    const int32_t h = int32_t(c.U32LE());
    height = h == INT32_MIN ? 0 : (h < 0 ? -h : h);  // negative: rows stored top-down
  }
  return Valid(width, height);
}

bool ReadWebp(TByteCursor c, int &width, int &height) {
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
    const uint32_t bits = c.U32LE();
    width = int(bits & 0x3FFF) + 1;
    height = int((bits >> 14) & 0x3FFF) + 1;
  } else if (chunk == "VP8 ") {
    c.Skip(3);
    if (!c.LookingAt("\x9d\x01\x2a", 3)) return false;
    c.Skip(3);
    width = c.U16LE() & 0x3FFF;
    height = c.U16LE() & 0x3FFF;
  } else {
    return false;
  }
  return Valid(width, height);
}

bool ReadTiffIfd0(TByteCursor c, int &width, int &height) {
  c.SetIntel(c.LookingAt("II", 2));
  c.Skip(4);
  c.Seek(c.U32());
  const int count = c.U16();
  width = height = 0;
  for (int i = 0; i < count && i < 1000; ++i) {
    const uint16_t tag = c.U16();
    const uint16_t type = c.U16();
    c.Skip(4);
    const uint32_t value = type == 3 ? c.U16() : c.U32();
    if (type == 3) c.Skip(2);
    if (tag == 0x0100) width = int(value & 0x7FFFFFFF);
    if (tag == 0x0101) height = int(value & 0x7FFFFFFF);
  }
  return Valid(width, height);
}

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
      if (c.U8() != 0xFF) return false;
      uint8_t marker = c.U8();
      while (marker == 0xFF) marker = c.U8();  // fill bytes
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
      if (marker == 0xD9 || marker == 0xDA) return false;
      const int64_t segment = c.Position();
      const uint16_t length = c.U16BE();
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        c.Skip(1);  // precision
        height = c.U16BE();
        width = c.U16BE();
        return Valid(width, height);
      }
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
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return ReadPng(c, width, height);
    if (StartsWith(data, size, "GIF8", 4)) return ReadGif(c, width, height);
    if (StartsWith(data, size, "BM", 2)) return ReadBmp(c, width, height);
    if (StartsWith(data, size, "RIFF", 4) && StartsWith(data, size, "WEBP", 4, 8)) return ReadWebp(c, width, height);
    if (ReadRaw(data, size, width, height)) return true;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return ReadTiffIfd0(c, width, height);
  } catch (const ImageReadError &) {
  }
  return false;
}

}  // namespace quorvel
