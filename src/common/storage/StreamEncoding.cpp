/*
 * Moves typed values between memory and a device at its current position. Numbers pass through
 * WriteLE and ReadLE, and the bytes in the end through StreamWriteBytes and StreamReadBytes, which
 * turn a short transfer into a StreamError. Strings, arrays and variants are built from these,
 * with a count or type code ahead of the content. Nothing marks where a field starts, so a reader
 * must make its calls in the order the writer did.
 */
#include "common/storage/StreamEncoding.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <limits>

namespace quorvel {

namespace {

// Puts the lowest byte first whatever the host's byte order: a quint16 of 258 goes out as 2, 1.
template <typename T>
void WriteLE(QIODevice &stream, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  StreamWriteBytes(stream, QByteArray::fromRawData(bytes, sizeof(T)));
}

template <typename T>
T ReadLE(QIODevice &stream) {
  // StreamReadBytes returns exactly this many bytes or throws, so the conversion below cannot run
  // past the array.
  const QByteArray bytes = StreamReadBytes(stream, sizeof(T));
  return qFromLittleEndian<T>(bytes.constData());
}

// Counts come from files: one that asks for more than the stream holds is refused before
// anything is allocated.
void CheckCount(QIODevice &stream, qint64 count, qint64 itemSize, const char *what) {
  // Dividing the bytes left, instead of multiplying the count, cannot overflow: 11 bytes left
  // allow 5 items of 2 bytes.
  if (count < 0 || count > StreamBytesLeft(stream) / itemSize)
    throw StreamError(QStringLiteral("Invalid %1 count %2 in stream").arg(QLatin1String(what)).arg(count));
}

}  // namespace

qint64 StreamBytesLeft(const QIODevice &stream) {
  // A sequential device has no end to measure from, so only what has already arrived counts.
  if (stream.isSequential()) return stream.bytesAvailable();
  return qMax<qint64>(0, stream.size() - stream.pos());
}

void StreamWriteBytes(QIODevice &stream, const QByteArray &bytes) {
  if (bytes.isEmpty()) return;
  // A partial write is a failure too, as is the -1 the device returns on an error.
  if (stream.write(bytes) != bytes.size()) throw StreamError(QStringLiteral("Stream write error"));
}

QByteArray StreamReadBytes(QIODevice &stream, qint64 count) {
  if (count <= 0) return QByteArray();
  CheckCount(stream, count, 1, "byte");
  QByteArray bytes = stream.read(count);
  // The count was checked above, but the device can still fail or deliver less during the read
  // itself.
  if (bytes.size() != count) throw StreamError(QStringLiteral("Stream read error"));
  return bytes;
}

void StreamWriteByte(QIODevice &stream, quint8 value) { WriteLE<quint8>(stream, value); }
quint8 StreamReadByte(QIODevice &stream) { return ReadLE<quint8>(stream); }
void StreamWriteBool(QIODevice &stream, bool value) { StreamWriteByte(stream, value ? 1 : 0); }
bool StreamReadBool(QIODevice &stream) { return StreamReadByte(stream) != 0; }
void StreamWriteUInt16(QIODevice &stream, quint16 value) { WriteLE<quint16>(stream, value); }
quint16 StreamReadUInt16(QIODevice &stream) { return ReadLE<quint16>(stream); }
void StreamWriteInt(QIODevice &stream, qint32 value) { WriteLE<qint32>(stream, value); }
qint32 StreamReadInt(QIODevice &stream) { return ReadLE<qint32>(stream); }
void StreamWriteInt64(QIODevice &stream, qint64 value) { WriteLE<qint64>(stream, value); }
qint64 StreamReadInt64(QIODevice &stream) { return ReadLE<qint64>(stream); }
// The bits travel unchanged as an integer, so the value read back is exactly the one written.
void StreamWriteDouble(QIODevice &stream, double value) { WriteLE<quint64>(stream, std::bit_cast<quint64>(value)); }
double StreamReadDouble(QIODevice &stream) { return std::bit_cast<double>(ReadLE<quint64>(stream)); }

void StreamWriteString(QIODevice &stream, const QByteArray &text) {
  // Checked before the cast below: a larger size could turn into a negative count, which
  // StreamReadString takes for an empty text.
  if (text.size() > std::numeric_limits<qint32>::max()) throw StreamError(QStringLiteral("String too long for stream"));
  StreamWriteInt(stream, qint32(text.size()));
  StreamWriteBytes(stream, text);
}

QByteArray StreamReadString(QIODevice &stream) {
  const qint32 count = StreamReadInt(stream);
  if (count <= 0) return QByteArray();
  CheckCount(stream, count, 1, "string byte");
  return StreamReadBytes(stream, count);
}

// A text of 70000 units becomes a piece of 65535 and one of 4465; one of exactly 65535 is followed
// by a count of 0. An empty text is a single count of 0.
void StreamWriteWideString(QIODevice &stream, const QString &text) {
  qsizetype done = 0;
  for (;;) {
    const qsizetype count = std::min<qsizetype>(text.size() - done, kMaxStreamWideStringLength);
    StreamWriteInt(stream, qint32(count));
    if (count > 0) {
      QByteArray bytes(count * 2, Qt::Uninitialized);
      // The offset is in UTF-16 units, so a surrogate pair may be split between two pieces; the
      // reader joins the units again without decoding them.
      qToLittleEndian<quint16>(text.utf16() + done, count, bytes.data());
      StreamWriteBytes(stream, bytes);
    }
    done += count;
    // A full piece says that another one follows, possibly empty.
    if (count < kMaxStreamWideStringLength) return;
  }
}

// Mirrors the writer: a full piece sends the loop on to the next count, while a shorter one, or a
// count of 0 or less, ends the text.
QString StreamReadWideString(QIODevice &stream) {
  QString text;
  for (;;) {
    const qint32 count = StreamReadInt(stream);
    if (count <= 0) return text;
    // A longer count cannot come from our writer; taking it as an empty text would read its characters
    // as the next fields, so the stream is refused as damaged instead.
    if (count > kMaxStreamWideStringLength)
      throw StreamError(QStringLiteral("Invalid stream string length %1").arg(count));
    CheckCount(stream, count, 2, "string character");
    const QByteArray bytes = StreamReadBytes(stream, qint64(count) * 2);
    // Each piece is appended behind the units already read, so the earlier pieces must survive the
    // resize.
    const qsizetype start = text.size();
    text.resize(start + count);
    qFromLittleEndian<quint16>(bytes.constData(), count, text.data() + start);
    if (count < kMaxStreamWideStringLength) return text;
  }
}

void StreamWriteIntArray(QIODevice &stream, const IntArray &values) {
  StreamWriteInt(stream, qint32(values.size()));
  QByteArray bytes(values.size() * 4, Qt::Uninitialized);
  qToLittleEndian<qint32>(values.constData(), values.size(), bytes.data());
  StreamWriteBytes(stream, bytes);
}

// The result can be smaller than the stored count. With a count of 5 and 11 bytes left, two items
// are read and the last 3 bytes stay in the stream; a negative count gives no items.
int StreamReadIntArray(IntArray &values, QIODevice &stream) {
  values.clear();
  // Without this test a stream at its end would make StreamReadInt throw instead of giving an
  // empty array.
  if (StreamBytesLeft(stream) == 0) return 0;
  const qint32 count = StreamReadInt(stream);
  // A stream that ends early gives the whole items it still holds; bounding the count by the bytes
  // left also keeps a damaged count from allocating more than the stream holds.
  const qint64 items = std::clamp<qint64>(count, 0, StreamBytesLeft(stream) / 4);
  const QByteArray bytes = StreamReadBytes(stream, items * 4);
  values.resize(items);
  qFromLittleEndian<qint32>(bytes.constData(), items, values.data());
  return int(items);
}

// The type code goes first, since StreamReadVariant needs it to know how many bytes follow: an
// Integer takes 6 bytes, 2 for the code and 4 for the value. A change to a case here needs the
// same change there, or files already written are misread.
void StreamWriteVariant(QIODevice &stream, const Variant &value) {
  const VariantType type = value.Type();
  StreamWriteUInt16(stream, quint16(type));
  switch (type) {
    // These types are complete with their code; no value follows.
    case VariantType::Empty:
    case VariantType::Null:
    case VariantType::Variant:
    case VariantType::Unknown: return;
    case VariantType::SmallInt: WriteLE<qint16>(stream, qint16(value.IntegerValue())); return;
    case VariantType::Integer: WriteLE<qint32>(stream, qint32(value.IntegerValue())); return;
    // Narrowed to float first, so that the bits fill 4 bytes and not the 8 of a Double.
    case VariantType::Single: WriteLE<quint32>(stream, std::bit_cast<quint32>(float(value.RealValue()))); return;
    case VariantType::Double:
    case VariantType::Date: StreamWriteDouble(stream, value.RealValue()); return;
    // Currency travels as its underlying 64-bit integer, not as a real number, so no rounding
    // occurs here; FromCurrency takes the same integer back.
    case VariantType::Currency:
    case VariantType::Int64: StreamWriteInt64(stream, value.IntegerValue()); return;
    case VariantType::WideString: StreamWriteWideString(stream, value.WideValue()); return;
    case VariantType::Boolean: StreamWriteBool(stream, value.IntegerValue() != 0); return;
    case VariantType::ShortInt: WriteLE<qint8>(stream, qint8(value.IntegerValue())); return;
    case VariantType::Byte: StreamWriteByte(stream, quint8(value.IntegerValue())); return;
    case VariantType::Word: StreamWriteUInt16(stream, quint16(value.IntegerValue())); return;
    case VariantType::LongWord: WriteLE<quint32>(stream, quint32(value.IntegerValue())); return;
    case VariantType::String: StreamWriteString(stream, value.AnsiValue()); return;
  }
  throw Error(QStringLiteral("Blabla"));
}

void StreamReadVariant(QIODevice &stream, Variant &value) {
  const quint16 code = StreamReadUInt16(stream);
  // The code comes straight from the stream and may match no case; it then falls out of the switch
  // to the throw below.
  switch (VariantType(code)) {
    case VariantType::Empty:
    case VariantType::Null:
    case VariantType::Variant:
    case VariantType::Unknown: value = Variant::WithoutValue(VariantType(code)); return;
    case VariantType::SmallInt: value = Variant::FromInteger(VariantType::SmallInt, ReadLE<qint16>(stream)); return;
    case VariantType::Integer: value = Variant::FromInteger(VariantType::Integer, StreamReadInt(stream)); return;
    case VariantType::Single:
      value = Variant::FromReal(VariantType::Single, std::bit_cast<float>(ReadLE<quint32>(stream)));
      return;
    case VariantType::Double: value = Variant::FromReal(VariantType::Double, StreamReadDouble(stream)); return;
    case VariantType::Date: value = Variant::FromDate(StreamReadDouble(stream)); return;
    case VariantType::Currency: value = Variant::FromCurrency(StreamReadInt64(stream)); return;
    case VariantType::Int64: value = Variant::FromInteger(VariantType::Int64, StreamReadInt64(stream)); return;
    case VariantType::WideString: value = Variant(StreamReadWideString(stream)); return;
    case VariantType::Boolean: value = Variant(StreamReadBool(stream)); return;
    case VariantType::ShortInt: value = Variant::FromInteger(VariantType::ShortInt, ReadLE<qint8>(stream)); return;
    case VariantType::Byte: value = Variant::FromInteger(VariantType::Byte, StreamReadByte(stream)); return;
    case VariantType::Word: value = Variant::FromInteger(VariantType::Word, StreamReadUInt16(stream)); return;
    case VariantType::LongWord: value = Variant::FromInteger(VariantType::LongWord, ReadLE<quint32>(stream)); return;
    case VariantType::String: value = Variant::FromAnsi(StreamReadString(stream)); return;
  }
  // The length of an unlisted type is not known, so its value cannot be skipped; the variable
  // passed in keeps its old content.
  throw Error(QStringLiteral("Blabla"));
}

}  // namespace quorvel
