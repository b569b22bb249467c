#pragma once

#include "common/base/Errors.h"

#include <QByteArray>
#include <cstdint>

namespace quorvel {

// A structure in an image file that cannot be read: an offset, count or length that points past the data.
class ImageReadError : public Error {
 public:
  ImageReadError() : Error(QStringLiteral("Damaged image structure")) {}
};

// A position in a span of file bytes with the byte order of the structure being read. Every read is checked
// against the span; positions and sizes are 64-bit so that no offset from a file can wrap.
class TByteCursor {
 public:
  TByteCursor() = default;
  TByteCursor(const uint8_t *data, int64_t size, bool intel = false) : FData(data), FSize(size), FIntel(intel) {}

  int64_t Size() const { return FSize; }
  int64_t Position() const { return FPos; }
  int64_t Remaining() const { return FPos < FSize ? FSize - FPos : 0; }
  const uint8_t *Data() const { return FData; }
  bool Intel() const { return FIntel; }
  void SetIntel(bool intel) { FIntel = intel; }

  // Any position at or after 0 may be set; reading beyond the end fails.
  void Seek(int64_t position) {
    if (position < 0) throw ImageReadError();
    FPos = position;
  }
  void Skip(int64_t count) { Seek(FPos + count); }

  // True when count bytes can be read at position.
  bool Fits(int64_t position, int64_t count) const {
    return position >= 0 && count >= 0 && position <= FSize && count <= FSize - position;
  }
  void Require(int64_t count) const {
    if (!Fits(FPos, count)) throw ImageReadError();
  }

  uint8_t U8() {
    Require(1);
    return FData[FPos++];
  }
  uint16_t U16() { return FIntel ? U16LE() : U16BE(); }
  uint32_t U32() { return FIntel ? U32LE() : U32BE(); }
  uint16_t U16BE() {
    Require(2);
    const uint16_t v = uint16_t(FData[FPos] << 8 | FData[FPos + 1]);
    FPos += 2;
    return v;
  }
  uint16_t U16LE() {
    Require(2);
    const uint16_t v = uint16_t(FData[FPos + 1] << 8 | FData[FPos]);
    FPos += 2;
    return v;
  }
  uint32_t U32BE() {
    Require(4);
    const uint32_t v = uint32_t(FData[FPos]) << 24 | uint32_t(FData[FPos + 1]) << 16 |
                       uint32_t(FData[FPos + 2]) << 8 | FData[FPos + 3];
    FPos += 4;
    return v;
  }
  uint32_t U32LE() {
    Require(4);
    const uint32_t v = uint32_t(FData[FPos + 3]) << 24 | uint32_t(FData[FPos + 2]) << 16 |
                       uint32_t(FData[FPos + 1]) << 8 | FData[FPos];
    FPos += 4;
    return v;
  }

  // count bytes from the current position, copied.
  QByteArray Bytes(int64_t count) {
    Require(count);
    QByteArray out(reinterpret_cast<const char *>(FData + FPos), qsizetype(count));
    FPos += count;
    return out;
  }
  // True when the bytes at the current position equal text; the position does not move.
  bool LookingAt(const char *text, int64_t length) const {
    if (!Fits(FPos, length)) return false;
    for (int64_t i = 0; i < length; ++i)
      if (FData[FPos + i] != uint8_t(text[i])) return false;
    return true;
  }

 private:
  const uint8_t *FData = nullptr;
  int64_t FSize = 0;
  int64_t FPos = 0;
  bool FIntel = false;
};

}  // namespace quorvel
