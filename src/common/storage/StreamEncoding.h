#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "common/base/Errors.h"
#include "common/values/IntArray.h"
#include "common/values/Variant.h"

namespace quorvel {

// A stream that ended early, failed to write, or holds a count that cannot be right.
class StreamError : public Error {
 public:
  using Error::Error;
};

// The shared binary encodings of the program's own files; all numbers little-endian, read and
// written at the device's current position. Every count read is checked against the bytes left.

// 8-bit string: int32 byte count, then the bytes.
void StreamWriteString(QIODevice &stream, const QByteArray &text);
QByteArray StreamReadString(QIODevice &stream);

// 16-bit string: int32 count of UTF-16 units (at most 65535), then the units. A longer text is written
// as pieces of 65535 units each followed by the next piece, the last one shorter (possibly empty), so
// that no count a reader meets passes the bound.
inline constexpr qint32 kMaxStreamWideStringLength = 65535;
void StreamWriteWideString(QIODevice &stream, const QString &text);
QString StreamReadWideString(QIODevice &stream);

void StreamWriteInt(QIODevice &stream, qint32 value);
qint32 StreamReadInt(QIODevice &stream);

// Integer array: int32 count, then the items.
void StreamWriteIntArray(QIODevice &stream, const IntArray &values);
// Reads into values (replacing them); returns the number of items read. A stream at its end
// gives an empty array; one that ends before count items gives the whole items it holds.
int StreamReadIntArray(IntArray &values, QIODevice &stream);

// Variant: uint16 type code, then the value; a type without an encoding raises Error("Blabla").
void StreamWriteVariant(QIODevice &stream, const Variant &value);
void StreamReadVariant(QIODevice &stream, Variant &value);

// Raw fixed-size values, for records that store them as they are.
void StreamWriteBytes(QIODevice &stream, const QByteArray &bytes);
QByteArray StreamReadBytes(QIODevice &stream, qint64 count);
void StreamWriteByte(QIODevice &stream, quint8 value);
quint8 StreamReadByte(QIODevice &stream);
void StreamWriteBool(QIODevice &stream, bool value);
bool StreamReadBool(QIODevice &stream);
void StreamWriteUInt16(QIODevice &stream, quint16 value);
quint16 StreamReadUInt16(QIODevice &stream);
void StreamWriteInt64(QIODevice &stream, qint64 value);
qint64 StreamReadInt64(QIODevice &stream);
void StreamWriteDouble(QIODevice &stream, double value);
double StreamReadDouble(QIODevice &stream);

// The bytes between the device's position and its end.
qint64 StreamBytesLeft(const QIODevice &stream);

}  // namespace quorvel
