#pragma once

#include "common/Errors.h"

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
  TByteCursor(const uint8_t *data, int64_t size, bool intel = false) : data_(data), size_(size), intel_(intel) {}

  int64_t Size() const { return size_; }
  int64_t Position() const { return pos_; }
  int64_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  const uint8_t *Data() const { return data_; }
  bool Intel() const { return intel_; }
  void SetIntel(bool intel) { intel_ = intel; }

  // Any position at or after 0 may be set; reading beyond the end fails.
  void Seek(int64_t position) {
    if (position < 0) throw ImageReadError();
    pos_ = position;
  }
  void Skip(int64_t count) { Seek(pos_ + count); }

  // True when count bytes can be read at position.
  bool Fits(int64_t position, int64_t count) const {
    return position >= 0 && count >= 0 && position <= size_ && count <= size_ - position;
  }
  void Require(int64_t count) const {
    if (!Fits(pos_, count)) throw ImageReadError();
  }

  uint8_t U8() {
    Require(1);
    return data_[pos_++];
  }
  uint16_t U16() { return intel_ ? U16LE() : U16BE(); }
  uint32_t U32() { return intel_ ? U32LE() : U32BE(); }
  uint16_t U16BE() {
    Require(2);
    const uint16_t v = uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint16_t U16LE() {
    Require(2);
    const uint16_t v = uint16_t(data_[pos_ + 1] << 8 | data_[pos_]);
    pos_ += 2;
    return v;
  }
  uint32_t U32BE() {
    Require(4);
    const uint32_t v = uint32_t(data_[pos_]) << 24 | uint32_t(data_[pos_ + 1]) << 16 |
                       uint32_t(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
    pos_ += 4;
    return v;
  }
  uint32_t U32LE() {
    Require(4);
    const uint32_t v = uint32_t(data_[pos_ + 3]) << 24 | uint32_t(data_[pos_ + 2]) << 16 |
                       uint32_t(data_[pos_ + 1]) << 8 | data_[pos_];
    pos_ += 4;
    return v;
  }

  // count bytes from the current position, copied.
  QByteArray Bytes(int64_t count) {
    Require(count);
    QByteArray out(reinterpret_cast<const char *>(data_ + pos_), qsizetype(count));
    pos_ += count;
    return out;
  }
  // True when the bytes at the current position equal text; the position does not move.
  bool LookingAt(const char *text, int64_t length) const {
    if (!Fits(pos_, length)) return false;
    for (int64_t i = 0; i < length; ++i)
      if (data_[pos_ + i] != uint8_t(text[i])) return false;
    return true;
  }

 private:
  const uint8_t *data_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;
  bool intel_ = false;
};

}  // namespace quorvel
