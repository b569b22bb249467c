/*
 * Pins down a binary stream format for strings, integers, integer arrays and variants. Writers are
 * compared with exact bytes given in hex, and readers get either bytes made by the writers or
 * hand-made broken ones. Integers are little-endian, and strings and arrays begin with a four-byte
 * count. A string or number cut short raises StreamError, whereas an array cut short yields the
 * items that are complete. Several tests place a known value or the end of the stream behind the
 * data, to show that a read consumed exactly its own bytes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>

#include "common/storage/StreamEncoding.h"

using namespace quorvel;

namespace {

// Runs one writer on an empty memory buffer and returns the bytes it produced.
QByteArray Written(const std::function<void(QIODevice &)> &write) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  write(buffer);
  return buffer.data();
}

// A read-only buffer over bytes given as hex text.
struct Reader {
  // fromHex joins adjacent literals into one byte sequence, so the cases can split count and
  // content for legibility.
  explicit Reader(const char *hex) : bytes(QByteArray::fromHex(hex)) {
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
  }
  QByteArray bytes;
  QBuffer buffer;
};

}  // namespace

TEST(StreamEncoding, WritesTheDocumentedBytes) {
  struct Case {
    const char *name;
    std::function<void(QIODevice &)> write;
    const char *hex;
  };
  // A variant is a two-byte type code and then its value: 7 becomes 0300 and 07000000. Null and
  // empty have no value bytes. Currency is stored as its raw eight-byte integer, so 15000, hex
  // 3A98, becomes 983a and six zero bytes.
  const Case cases[] = {
      {"8-bit ab", [](QIODevice &s) { StreamWriteString(s, "ab"); }, "020000006162"},
      {"8-bit empty", [](QIODevice &s) { StreamWriteString(s, ""); }, "00000000"},
      {"16-bit ab", [](QIODevice &s) { StreamWriteWideString(s, QStringLiteral("ab")); }, "0200000061006200"},
      {"16-bit empty", [](QIODevice &s) { StreamWriteWideString(s, QString()); }, "00000000"},
      {"int -2", [](QIODevice &s) { StreamWriteInt(s, -2); }, "feffffff"},
      {"int array", [](QIODevice &s) { StreamWriteIntArray(s, {1, -1}); }, "0200000001000000ffffffff"},
      {"variant int 7", [](QIODevice &s) { StreamWriteVariant(s, Variant(7)); }, "030007000000"},
      {"variant true", [](QIODevice &s) { StreamWriteVariant(s, Variant(true)); }, "0b0001"},
      {"variant null", [](QIODevice &s) { StreamWriteVariant(s, Variant::Null()); }, "0100"},
      {"variant empty", [](QIODevice &s) { StreamWriteVariant(s, Variant()); }, "0000"},
      {"variant wide", [](QIODevice &s) { StreamWriteVariant(s, Variant(QStringLiteral("a"))); }, "080001000000" "6100"},
      {"variant ansi", [](QIODevice &s) { StreamWriteVariant(s, Variant::FromAnsi("a")); }, "00010100000061"},
      {"variant currency", [](QIODevice &s) { StreamWriteVariant(s, Variant::FromCurrency(15000)); },
       "0600983a000000000000"},
  };
  // Both sides are turned into hex again so that a failure prints readable bytes.
  for (const Case &c : cases)
    EXPECT_EQ(Written(c.write).toHex(), QByteArray::fromHex(c.hex).toHex()) << c.name;
}

TEST(StreamEncoding, VariantsReadBackWithTheirType) {
  // The integers use the range of their type: 65000 would turn negative if Word were read as
  // signed, and 4000000000 likewise for LongWord.
  const Variant values[] = {
      Variant(),
      Variant::Null(),
      Variant::WithoutValue(VariantType::Unknown),
      Variant::FromInteger(VariantType::SmallInt, -300),
      Variant(-70000),
      Variant::FromReal(VariantType::Single, 1.5),
      Variant(2.25),
      Variant::FromCurrency(-123456789),
      Variant::FromDate(45000.75),
      Variant(QStringLiteral("Zürich")),
      Variant(false),
      Variant::FromInteger(VariantType::ShortInt, -5),
      Variant::FromInteger(VariantType::Byte, 250),
      Variant::FromInteger(VariantType::Word, 65000),
      Variant::FromInteger(VariantType::LongWord, 4000000000LL),
      Variant::FromInteger(VariantType::Int64, -9000000000LL),
      Variant::FromAnsi("abc"),
  };
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // All values go into one stream back to back, so a value read with the wrong length also spoils
  // those after it.
  for (const Variant &v : values) StreamWriteVariant(buffer, v);
  buffer.seek(0);
  for (const Variant &expected : values) {
    Variant read;
    StreamReadVariant(buffer, read);
    // Type and every kind of value are compared, so a value that came back under another type is
    // noticed too.
    EXPECT_EQ(read.Type(), expected.Type()) << int(expected.Type());
    EXPECT_EQ(read.IntegerValue(), expected.IntegerValue()) << int(expected.Type());
    EXPECT_EQ(read.RealValue(), expected.RealValue()) << int(expected.Type());
    EXPECT_EQ(read.WideValue(), expected.WideValue());
    EXPECT_EQ(read.AnsiValue(), expected.AnsiValue());
  }
  // Nothing may be left over once the last value is read.
  EXPECT_TRUE(buffer.atEnd());
}

TEST(StreamEncoding, UnknownVariantTypeRaisesBlablaAfterTheCode) {
  // Codes are little-endian as well: "0900" is type 9 and "0020" is hex 2000.
  for (const char *hex : {"0900", "0a00", "0e00", "0020", "ffff"}) {
    Reader r(hex);
    Variant v;
    try {
      StreamReadVariant(r.buffer, v);
      // Reached only if the read did not throw.
      ADD_FAILURE() << hex;
    } catch (const Error &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Blabla"));
      // Only the two bytes of the code have been consumed when the error is raised.
      EXPECT_EQ(r.buffer.pos(), 2) << hex;
    }
  }
}

TEST(StreamEncoding, StringsWithCountZeroOrLessAreEmpty) {
  // The counts are 0 and -1 for the 8-bit strings, 0 and -2 for the 16-bit ones, followed by the
  // integer 7.
  Reader r("00000000" "ffffffff" "00000000" "feffffff" "07000000");
  EXPECT_EQ(StreamReadString(r.buffer), QByteArray());
  EXPECT_EQ(StreamReadString(r.buffer), QByteArray());
  EXPECT_EQ(StreamReadWideString(r.buffer), QString());
  EXPECT_EQ(StreamReadWideString(r.buffer), QString());
  EXPECT_EQ(StreamReadInt(r.buffer), 7);  // nothing after a count of 0 or less was consumed
}

TEST(StreamEncoding, CountsBeyondTheBytesLeftAreRefused) {
  struct Case {
    const char *name;
    const char *hex;
    std::function<void(QIODevice &)> read;
  };
  // Counts are in units, not bytes: a 16-bit count of 2 needs four bytes and finds three.
  // "00000100" is 65536, just above the bound for one piece, and "ffffff7f" is the largest
  // positive 32-bit count.
  const Case cases[] = {
      {"8-bit string one byte short", "03000000" "6162", [](QIODevice &s) { StreamReadString(s); }},
      {"8-bit string huge count", "ffffff7f" "61", [](QIODevice &s) { StreamReadString(s); }},
      {"16-bit string half a unit short", "02000000" "610062", [](QIODevice &s) { StreamReadWideString(s); }},
      {"16-bit string above 65535", "00000100" "6100", [](QIODevice &s) { StreamReadWideString(s); }},
      {"int cut short", "0100", [](QIODevice &s) { StreamReadInt(s); }},
      {"variant double cut short", "0500" "0000", [](QIODevice &s) { Variant v; StreamReadVariant(s, v); }},
      {"variant string cut short", "0001" "05000000" "61", [](QIODevice &s) { Variant v; StreamReadVariant(s, v); }},
  };
  for (const Case &c : cases) {
    Reader r(c.hex);
    EXPECT_THROW(c.read(r.buffer), StreamError) << c.name;
  }
}

TEST(StreamEncoding, IntArrayRoundTripsAndAnEndedStreamGivesAnEmptyArray) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  StreamWriteIntArray(buffer, {5, -7, 2147483647});
  StreamWriteIntArray(buffer, {});
  buffer.seek(0);
  // The old content shows that reading replaces the array and does not append to it.
  IntArray values{99};
  EXPECT_EQ(StreamReadIntArray(values, buffer), 3);
  EXPECT_EQ(values, (IntArray{5, -7, 2147483647}));
  EXPECT_EQ(StreamReadIntArray(values, buffer), 0);
  EXPECT_TRUE(values.isEmpty());
  values = {1};
  // With no bytes left there is not even a count to read; that gives an empty array and no
  // exception.
  EXPECT_EQ(StreamReadIntArray(values, buffer), 0);  // at the end
  EXPECT_TRUE(values.isEmpty());
}

TEST(StreamEncoding, IntArrayCutShortGivesTheWholeItemsLeft) {
  struct Case {
    const char *name;
    const char *hex;
    IntArray expected;
  };
  // The result is the number of items read, not the count stored. With a count of 2 and six bytes
  // behind it, the 7 is complete and the half item 0800 is dropped.
  const Case cases[] = {
      {"count 5 with 3 items", "05000000" "010000000200000003000000", {1, 2, 3}},
      {"count 2 with one and a half items", "02000000" "07000000" "0800", {7}},
      {"huge count", "ffffff7f" "01000000", {1}},
      {"negative count", "ffffffff" "01000000", {}},
      {"count alone", "03000000", {}},
  };
  for (const Case &c : cases) {
    Reader r(c.hex);
    IntArray values{99, 98};
    EXPECT_EQ(StreamReadIntArray(values, r.buffer), c.expected.size()) << c.name;
    EXPECT_EQ(values, c.expected) << c.name;
  }
}

TEST(StreamEncoding, WideStringsOfAnyLengthReadBackWithinTheReadersBound) {
  constexpr qint32 kMax = kMaxStreamWideStringLength;
  // A long text is written in pieces, each with its own count, length / kMax + 1 of them. A text
  // of exactly kMax units therefore takes two counts, and an empty one still takes one.
  const struct {
    qsizetype length;
    qint64 pieces;  // counts written
  } cases[] = {{0, 1}, {kMax - 1, 1}, {kMax, 2}, {kMax + 1, 2}, {70000, 2}, {2 * kMax, 3}, {200000, 4}};
  for (const auto &c : cases) {
    QString text(c.length, Qt::Uninitialized);
    // Repeating a to z makes a lost or shifted piece visible in the comparison.
    for (qsizetype i = 0; i < c.length; ++i) text[i] = QChar(char16_t(u'a' + i % 26));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    StreamWriteWideString(buffer, text);
    // The 42 behind the text shows whether the reader stops after the last piece.
    StreamWriteInt(buffer, 42);
    // Two bytes for each unit, four for each count and four for the 42; an empty text gives 0 + 4
    // + 4 = 8.
    EXPECT_EQ(buffer.size(), c.length * 2 + c.pieces * 4 + 4) << c.length;
    // Each count lies within the bound a reader accepts.
    for (qint64 at = 0, left = c.pieces; left > 0; --left) {
      buffer.seek(at);
      const qint32 count = StreamReadInt(buffer);
      EXPECT_GE(count, 0);
      EXPECT_LE(count, kMax) << c.length;
      // Steps over the count and its units to the next count.
      at += 4 + qint64(count) * 2;
    }
    buffer.seek(0);
    EXPECT_EQ(StreamReadWideString(buffer), text) << c.length;
    EXPECT_EQ(StreamReadInt(buffer), 42) << c.length;
  }
}

TEST(StreamEncoding, WideStringKeepsSurrogatePairs) {
  const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80z");
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  StreamWriteWideString(buffer, text);
  // The count is in UTF-16 units: a, the two halves of the surrogate pair and z make 4, although
  // these are three characters.
  EXPECT_EQ(buffer.data().left(4).toHex(), QByteArray("04000000"));
  buffer.seek(0);
  EXPECT_EQ(StreamReadWideString(buffer), text);
}

TEST(StreamEncoding, WriteToAClosedDeviceRaises) {
  QBuffer buffer;
  // The buffer is open, but only for reading, so the device rejects the write and the writer has
  // to turn that into a StreamError.
  buffer.open(QIODevice::ReadOnly);
  EXPECT_THROW(StreamWriteInt(buffer, 1), StreamError);
}
