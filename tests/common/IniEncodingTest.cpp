/*
 * Checks the helpers that store a byte stream or an integer array as hex text in an ini file, and
 * the one that renames a section. The fixture sends bytes through a QBuffer into key Pos of
 * section S and reads them back the same way, so a test can compare the round trip as well as the
 * raw text under the keys. Long streams are spread over numbered keys, and several tests look at
 * what happens when such keys are left over or lost. Only the integer array test saves the file
 * and opens it a second time.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "common/storage/IniEncoding.h"
#include "common/storage/StreamEncoding.h"

using namespace quorvel;

namespace {

class IniEncodingTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Declared after dir because members are initialised in order and this path is built from dir.
  TIniFile ini{dir.filePath(QStringLiteral("test.ini"))};

  void WriteBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(ini, QStringLiteral("S"), QStringLiteral("Pos"), buffer);
  }
  QByteArray ReadBytes() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    IniReadStream(ini, QStringLiteral("S"), QStringLiteral("Pos"), buffer);
    return buffer.data();
  }
  qsizetype ValueLength(const char *key) { return ini.ReadString(QStringLiteral("S"), QLatin1String(key)).size(); }
};

QByteArray Pattern(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The cast keeps the low byte, so the pattern repeats after 256 bytes. A chunk holds 1000 bytes,
  // no multiple of 256, so swapped chunks would show up in a comparison.
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 7);
  return bytes;
}

}  // namespace

TEST_F(IniEncodingTest, ChunksAreWrittenAndLeftoversDeleted) {
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Pos_4"), "x");
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Pos_5"), "x");
  // 2500 bytes make chunks of 1000, 1000 and 500, which are 2000, 2000 and 1000 hex digits. The
  // planted Pos_4 and Pos_5 have to go, or a reader would append them as further chunks.
  WriteBytes(Pattern(2500));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), (QStringList{"Pos", "Pos_2", "Pos_3"}));
  EXPECT_EQ(ValueLength("Pos"), 2000);
  EXPECT_EQ(ValueLength("Pos_2"), 2000);
  EXPECT_EQ(ValueLength("Pos_3"), 1000);
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Pos")).left(6), QByteArray("00070E"));
  EXPECT_EQ(ReadBytes(), Pattern(2500));

  WriteBytes(Pattern(900));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), (QStringList{"Pos"}));
  EXPECT_EQ(ReadBytes(), Pattern(900));

  WriteBytes(QByteArray());
  EXPECT_TRUE(ini.ReadSection(QStringLiteral("S")).isEmpty());
  EXPECT_EQ(ReadBytes(), QByteArray());
}

TEST_F(IniEncodingTest, ReadingStopsAtTheFirstMissingChunk) {
  WriteBytes(Pattern(2500));
  ini.DeleteKey(QStringLiteral("S"), QStringLiteral("Pos_2"));
  // Pos_3 is still stored, but the gap before it ends the read after the first 1000 bytes.
  EXPECT_EQ(ReadBytes(), Pattern(1000));
}

TEST_F(IniEncodingTest, WritesFromTheStreamPosition) {
  QBuffer buffer;
  buffer.setData("abcdef");
  buffer.open(QIODevice::ReadOnly);
  buffer.seek(4);
  IniWriteStream(ini, QStringLiteral("S"), QStringLiteral("Pos"), buffer);
  // From position 4 just "ef" is left, 0x65 and 0x66.
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Pos")), QByteArray("6566"));
}

TEST_F(IniEncodingTest, IntArraysRoundTripThroughTheFile) {
  IniWriteIntArray(ini, QStringLiteral("Columns"), QStringLiteral("Widths"), {120, -1, 0});
  // Four-byte little-endian numbers: the count 3 first, then 120 (0x78), -1 and 0.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Columns"), QStringLiteral("Widths")),
            QByteArray("0300000078000000FFFFFFFF00000000"));
  ini.UpdateFile();
  TIniFile reread(ini.FileName());
  // The 7 is there to show that reading replaces the old contents.
  IntArray values{7};
  IniReadIntArray(reread, QStringLiteral("Columns"), QStringLiteral("Widths"), values);
  EXPECT_EQ(values, (IntArray{120, -1, 0}));
  IniReadIntArray(reread, QStringLiteral("Columns"), QStringLiteral("Missing"), values);
  EXPECT_TRUE(values.isEmpty());
  // A value cut short (here its second chunk lost) gives the items that are left.
  ini.WriteString(QStringLiteral("Columns"), QStringLiteral("Cut"), "0900000078000000FFFFFFFF0000");
  // The count claims 9 items, but after 120 and -1 just two bytes follow, too few for a third.
  IniReadIntArray(ini, QStringLiteral("Columns"), QStringLiteral("Cut"), values);
  EXPECT_EQ(values, (IntArray{120, -1}));
}

TEST_F(IniEncodingTest, RenameSection) {
  ini.WriteString(QStringLiteral("Old"), QStringLiteral("a"), "1");
  ini.WriteString(QStringLiteral("Old"), QStringLiteral("b"), "2");
  ini.WriteString(QStringLiteral("New"), QStringLiteral("stale"), "x");
  RenameIniSection(ini, QStringLiteral("Old"), QStringLiteral("New"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("Old")));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("New")), (QStringList{"a", "b"}));
  EXPECT_EQ(ini.ReadString(QStringLiteral("New"), QStringLiteral("b")), QByteArray("2"));

  // A missing source must leave the target alone instead of emptying it.
  RenameIniSection(ini, QStringLiteral("Missing"), QStringLiteral("New"));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("New")), (QStringList{"a", "b"}));

  // The same section under another spelling keeps its keys.
  RenameIniSection(ini, QStringLiteral("New"), QStringLiteral("NEW"));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("new")), (QStringList{"a", "b"}));
}
