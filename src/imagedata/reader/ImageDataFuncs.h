#pragma once

#include <QByteArray>
#include <cstdint>

namespace quorvel {

// Byte-order helpers of TIFF structures; intel = true for "II" (little-endian), false for "MM".

// A 16-bit value as read from the file: unchanged for Intel, its bytes swapped for Motorola.
uint16_t OrderWord(uint16_t value, bool intel);
// A 32-bit value as read from the file, reversed for Motorola.
uint32_t OrderLong(uint32_t value, bool intel);
// Size of one element of a TIFF field type; unknown types count one byte.
int TiffTypeSize(int tiffType);
// Bytes as one unsigned integer (Intel: last byte most significant); wraps past 64 bits; empty gives 0.
uint64_t BytesToInt(const QByteArray &bytes, bool intel);
// The 32-bit and 16-bit values at a 1-based position; 0 when the bytes are not all there.
uint32_t ReadLongAt(const QByteArray &bytes, int position, bool intel);
uint16_t ReadWordAt(const QByteArray &bytes, int position, bool intel);
QByteArray LongToBytes(uint32_t value, bool intel);
QByteArray WordToBytes(uint16_t value, bool intel);
// 8-bit text without the blanks and control characters at both ends.
QByteArray TrimControls(const QByteArray &text);

}  // namespace quorvel
