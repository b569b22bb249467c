/*
 * Converts between integers and the byte sequences of TIFF fields in either byte order, and trims
 * text fields. The positional readers share one byte-joining routine and report missing bytes as
 * 0, which a caller cannot tell from a stored 0.
 */
#include "imagedata/reader/ImageDataFuncs.h"

namespace quorvel {

uint16_t OrderWord(uint16_t value, bool intel) { return intel ? value : uint16_t(value >> 8 | value << 8); }

uint32_t OrderLong(uint32_t value, bool intel) {
  if (intel) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// In TIFF's numbering 5 and 10 are rationals, pairs of 32-bit numbers, hence 8 bytes.
int TiffTypeSize(int tiffType) {
  switch (tiffType) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

uint64_t BytesToInt(const QByteArray &bytes, bool intel) {
  uint64_t result = 0;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    // The most significant byte is taken first: 01 02 gives 0x0201 for Intel and 0x0102 for
    // Motorola.
    const uint8_t b = uint8_t(bytes[intel ? n - 1 - i : i]);
    result = (result << 8) | b;
  }
  return result;
}

uint32_t ReadLongAt(const QByteArray &bytes, int position, bool intel) {
  // Position + 3 is the last byte needed, so four bytes allow only position 1. Widening before the
  // addition avoids int overflow.
  if (position < 1 || qsizetype(position) + 3 > bytes.size()) return 0;
  return uint32_t(BytesToInt(bytes.mid(position - 1, 4), intel));
}

uint16_t ReadWordAt(const QByteArray &bytes, int position, bool intel) {
  if (position < 1 || qsizetype(position) + 1 > bytes.size()) return 0;
  return uint16_t(BytesToInt(bytes.mid(position - 1, 2), intel));
}

QByteArray LongToBytes(uint32_t value, bool intel) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[intel ? i : 3 - i] = char((value >> (8 * i)) & 0xFF);
  return out;
}

QByteArray WordToBytes(uint16_t value, bool intel) {
  QByteArray out(2, '\0');
  out[intel ? 0 : 1] = char(value & 0xFF);
  out[intel ? 1 : 0] = char(value >> 8);
  return out;
}

// The cast to unsigned matters where char is signed: bytes from 0x80 up would compare below a
// blank and be trimmed.
QByteArray TrimControls(const QByteArray &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && uint8_t(text[begin]) <= ' ') ++begin;
  while (end > begin && uint8_t(text[end - 1]) <= ' ') --end;
  return text.mid(begin, end - begin);
}

}  // namespace quorvel
