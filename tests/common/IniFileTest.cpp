/*
 * Pins down how TIniFile parses, edits and saves ini text. Tests plant raw bytes in a temporary
 * file or start without one, work on a TIniFile, and compare its lookups or the bytes on disk.
 * Edits stay in memory until UpdateFile, which writes only if something changed. Section and key
 * names match regardless of case, the first copy of a repeated key is the one that counts, and
 * lines nobody edited must survive a save byte for byte.
 */
#include "common/base/Errors.h"
#include "common/storage/IniFile.h"

#include "../support/Printers.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString fileName = dir.filePath("config.ini");

  // ASSERT_TRUE needs a void function and returns from this helper alone, so the calling test goes
  // on after a failed write.
  void WriteFile(const QByteArray &content) { ASSERT_TRUE(test::WriteFile(fileName, content)); }
  QByteArray ReadFile() { return test::ReadFile(fileName); }
};

TEST_F(IniFileTest, ReadsAHandWrittenFile) {
  WriteFile(
      "\xEF\xBB\xBF"
      "ignored=before any section\r\n"
      "[Misc]\r\n"
      "; a comment\r\n"
      "Language=de\r\n"
      "  Spaced Key  =keeps  the value \r\n"
      "Language=second one is ignored\r\n"
      "no equals sign\r\n"
      "[Edit\\History\\35]\n"
      "Item0=a=b\n"
      "[misc]\n"
      "Later=merged into Misc\n"
      "[Broken\n");
  TIniFile ini(fileName);
  // The second [misc] header adds to Misc instead of opening a new section, and "[Broken" without
  // its closing bracket opens none.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Misc", "Edit\\History\\35"}));
  EXPECT_EQ(ini.ReadSection("MISC"), (QStringList{"Language", "Spaced Key", "Later"}));
  EXPECT_EQ(ini.ReadString("misc", "LANGUAGE"), "de");
  // Blanks around the key are dropped, while those inside and at the end of the value stay. The
  // carriage return belongs to the line break, not to the value.
  EXPECT_EQ(ini.ReadString("Misc", "spaced key"), "keeps  the value ");
  EXPECT_EQ(ini.ReadString("edit\\history\\35", "item0"), "a=b");
  EXPECT_EQ(ini.ReadString("Misc", "missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("Nowhere", "Language", "def"), "def");
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, BlanksAroundTheEqualsSignAreNotPartOfKeyOrValue) {
  WriteFile("[A]\nKey = Value\nTabbed\t=\tx y\nNone =\n");
  const TIniFile ini(fileName);
  EXPECT_EQ(ini.ReadString("A", "Key"), "Value");
  EXPECT_EQ(ini.ReadString("A", "Tabbed"), "x y");
  // A key with nothing after the equals sign exists, so its empty value wins over the default.
  EXPECT_EQ(ini.ReadString("A", "None", "def"), "");
  EXPECT_EQ(ini.ReadSectionValues("A"), (QList<QByteArray>{"Key=Value", "Tabbed=x y", "None="}));
}

TEST_F(IniFileTest, LinesTheProgramDidNotChangeAreWrittenBackByteForByte) {
  const QByteArray original =
      "\xEF\xBB\xBF"
      "; settings of a careful user\r\n"
      "orphan = above every section\r\n"
      "\r\n"
      "[Misc]\r\n"
      "; the language\r\n"
      "Language = de\r\n"
      "Kept  =  as written \r\n"
      "Gone=1\r\n"
      "Language=a repeated key\r\n"
      "\r\n"
      "# not a key\r\n"
      "[Erased]\r\n"
      "x=1\r\n"
      "[Last]\r\n"
      "y=2";
  WriteFile(original);
  TIniFile ini(fileName);
  ini.WriteString("Misc", "Language", "en");
  ini.WriteString("Misc", "Added", "new");
  ini.DeleteKey("Misc", "Gone");
  ini.EraseSection("Erased");
  ini.WriteString("New", "z", "3");
  ini.UpdateFile();
  // The edited line is rebuilt as "Language=en" in its old place, while the repeated copy and the
  // odd spacing of Kept stay. Added goes after the last line of its section, even behind a
  // comment. The final "y=2" first gets the line break it lacked, then New follows after a blank
  // line, with the CRLF breaks of the rest of the file.
  EXPECT_EQ(ReadFile(),
            "\xEF\xBB\xBF"
            "; settings of a careful user\r\n"
            "orphan = above every section\r\n"
            "\r\n"
            "[Misc]\r\n"
            "; the language\r\n"
            "Language=en\r\n"
            "Kept  =  as written \r\n"
            "Language=a repeated key\r\n"
            "\r\n"
            "# not a key\r\n"
            "Added=new\r\n"
            "[Last]\r\n"
            "y=2\r\n"
            "\r\n"
            "[New]\r\n"
            "z=3\r\n");

  // A file nobody changed stays exactly as it was, even without a line break at its end.
  WriteFile(original);
  TIniFile again(fileName);
  // The parsed value already is "as written " with its trailing blank, so this is no change, and
  // the spacing around the equals sign must not be rebuilt.
  again.WriteString("Misc", "Kept", "as written ");
  EXPECT_FALSE(again.Modified());
  again.WriteString("Misc", "Language", "de");
  EXPECT_FALSE(again.Modified());
  // Adding a key and deleting it again must leave no trace, such as a line break added after the
  // last line.
  again.WriteString("Misc", "Passing", "x");
  again.DeleteKey("Misc", "Passing");
  again.UpdateFile();
  EXPECT_EQ(ReadFile(), original);
}

TEST_F(IniFileTest, OlderTextsReadAsUtf8WhenValidElseAsWindows1252) {
  // C3 BC is a valid UTF-8 "ü". A lone FC is not valid UTF-8, so that whole value is read as
  // Windows-1252, where FC is "ü" and 80 is "€".
  WriteFile("[A]\nUtf8=Z\xC3\xBCrich\nAnsi=Z\xFCrich \x80\nAscii=plain\n");
  const TIniFile ini(fileName);
  EXPECT_EQ(ini.ReadAnsiString("A", "Utf8"), QStringLiteral(u"Zürich"));
  EXPECT_EQ(ini.ReadAnsiString("A", "Ansi"), QStringLiteral(u"Zürich €"));
  EXPECT_EQ(ini.ReadAnsiString("A", "Ascii"), QStringLiteral(u"plain"));
  EXPECT_EQ(ini.ReadAnsiString("A", "Missing", QStringLiteral(u"def")), QStringLiteral(u"def"));
}

TEST_F(IniFileTest, ValuesRoundTripAsBytes) {
  // The literal has 19 bytes, so the length 20 takes in its closing null: the value must survive
  // with a zero byte, control characters and bytes that are no valid UTF-8.
  const QByteArray bytes("\x01\xFF\xE4 caf\xC3\xA9 [x] ;y =z", 20);
  {
    TIniFile ini(fileName);
    ini.WriteString("Files\\History", "Raw", bytes);
    ini.WriteUtf8String("Collections", "Current", QStringLiteral("Ürlaub 東京"));
    ini.WriteString("Collections", "Empty", "");
    ini.UpdateFile();
  }
  // A second object, opened after the first is gone, reads what really reached the disk.
  TIniFile ini(fileName);
  EXPECT_EQ(ini.ReadString("files\\history", "raw"), bytes);
  EXPECT_EQ(ini.ReadUtf8String("Collections", "Current"), QStringLiteral("Ürlaub 東京"));
  EXPECT_TRUE(ini.ValueExists("Collections", "Empty"));
  EXPECT_EQ(ini.ReadString("Collections", "Empty", "def"), "");
}

TEST_F(IniFileTest, TypedValues) {
  WriteFile(
      "[N]\nDec= -42 \nHex=$1F\nHex2=0x10\nBad=12abc\nEmpty=\nTrue=1\nTrue2=-1\nFalse=0\n"
      "Float=2.5\nFloatBad=2,5\nBig=9000000000\n");
  TIniFile ini(fileName);
  struct Case {
    const char *key;
    qint64 integer;
  } integers[] = {{"Dec", -42}, {"Hex", 31}, {"Hex2", 16}, {"Bad", 7}, {"Empty", 7}, {"Missing", 7}, {"Big", 9000000000}};
  // "$1F" and "0x10" are both read as hex, giving 31 and 16, and blanks around a number do no
  // harm. Text that is only partly a number, as "12abc", gives the default 7 and not 12. The last
  // case does not fit into 32 bits.
  for (const Case &c : integers) EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.integer) << c.key;
  EXPECT_TRUE(ini.ReadBool("N", "True", false));
  EXPECT_TRUE(ini.ReadBool("N", "True2", false));
  EXPECT_FALSE(ini.ReadBool("N", "False", true));
  EXPECT_TRUE(ini.ReadBool("N", "Bad", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Float", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "FloatBad", 1.25), 1.25);

  ini.WriteBool("W", "B", true);
  ini.WriteInteger("W", "I", -7);
  ini.WriteFloat("W", "F", 0.1);
  EXPECT_EQ(ini.ReadString("W", "B"), "1");
  EXPECT_EQ(ini.ReadString("W", "I"), "-7");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("W", "F", 0), 0.1);
  // The decimal sign has to be a point, because ReadFloat answers "2,5" with its default.
  EXPECT_FALSE(ini.ReadString("W", "F").contains(','));
}

TEST_F(IniFileTest, BinaryValuesAreUpperCaseHex) {
  TIniFile ini(fileName);
  // The explicit length is needed because the first byte is zero and would end a C string.
  const QByteArray bytes("\x00\x01\xAB\xFF", 4);
  ini.WriteBinary("Map\\History", "Data", bytes);
  EXPECT_EQ(ini.ReadString("Map\\History", "Data"), "0001ABFF");
  EXPECT_EQ(ini.ReadBinary("map\\history", "data"), bytes);
  // A missing key gives nullopt, which a caller can tell from a value of no bytes.
  EXPECT_EQ(ini.ReadBinary("Map\\History", "Missing"), std::nullopt);
  ini.WriteString("Map\\History", "Broken", "0A0BZZ0C");
  // Decoding stops at the first pair that is not hex, so the valid "0C" after "ZZ" is dropped too.
  EXPECT_EQ(ini.ReadBinary("Map\\History", "Broken"), QByteArray("\x0A\x0B"));
}

TEST_F(IniFileTest, DeleteAndErase) {
  WriteFile("[A]\nx=1\ny=2\n[B]\nz=3\n");
  TIniFile ini(fileName);
  EXPECT_TRUE(ini.DeleteKey("a", "X"));
  EXPECT_FALSE(ini.DeleteKey("a", "X"));
  EXPECT_FALSE(ini.DeleteKey("None", "X"));
  EXPECT_EQ(ini.ReadSectionValues("A"), QList<QByteArray>{"y=2"});
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  ini.EraseSection("B");
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(), "[A]\ny=2\n");
}

// Reads pass over a second copy of a key; once the first is deleted no copy may take its place.
TEST_F(IniFileTest, DeletingARepeatedKeyRemovesEveryCopy) {
  WriteFile("[A]\nx=1\n; x=comment\nX = 2\n[B]\nx=3\n[a]\nx=4\ny=5\n");
  TIniFile ini(fileName);
  // Copies count whatever their case or spacing, and also under a second header of the same
  // section: "X = 2" and the x below [a] both go. The comment line and the x of section B stay.
  EXPECT_TRUE(ini.DeleteKey("A", "x"));
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(), "[A]\n; x=comment\n[B]\nx=3\n[a]\ny=5\n");
  EXPECT_FALSE(TIniFile(fileName).ValueExists("A", "x"));
}

TEST_F(IniFileTest, WritesKeepTheFirstSpellingAndOrder) {
  TIniFile ini(fileName);
  ini.WriteString("Misc", "Language", "en");
  ini.WriteString("Map", "Zoom", "3");
  ini.WriteString("MISC", "LANGUAGE", "de");
  ini.WriteUtf8String("Set [1]", "Data", "x");
  ini.UpdateFile();
  // The later write in capitals changed the value but not the spelling. Sections in a new file are
  // parted by a blank line, and "Set [1]" keeps its inner brackets, so a header must not end at
  // the first closing one.
  EXPECT_EQ(ReadFile(), "[Misc]\nLanguage=de\n\n[Map]\nZoom=3\n\n[Set [1]]\nData=x\n");
  EXPECT_EQ(TIniFile(fileName).ReadSections(), (QStringList{"Misc", "Map", "Set [1]"}));
}

TEST_F(IniFileTest, TheFileIsWrittenOnlyWhenSomethingChanged) {
  WriteFile("[A]\nx=1\n");
  TIniFile ini(fileName);
  ini.WriteString("A", "x", "1");
  EXPECT_FALSE(ini.Modified());
  // Altering the file from outside reveals whether UpdateFile writes: without a pending change
  // this text has to survive.
  WriteFile("changed behind our back");
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(), "changed behind our back");
  ini.WriteString("A", "x", "2");
  ini.UpdateFile();
  // Once there is a change, the file is written from memory and the outside text is lost.
  EXPECT_EQ(ReadFile(), "[A]\nx=2\n");
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, RefusesWhatALineCannotHold) {
  TIniFile ini(fileName);
  struct Case {
    QString section, key;
    QByteArray value;
  } cases[] = {
      {"A", "k", "two\nlines"}, {"A", "k", "cr\r"},  {"A", "k=v", "x"}, {"A", "[k", "x"},
      {"A", ";k", "x"},         {"A\nB", "k", "x"}, {"", "k", "x"},    {"A", "", "x"},
  };
  // Each of these would read back as something else: a line break splits the entry, "=" moves the
  // end of the key, and a leading "[" or ";" makes a header or a comment. An empty section or key
  // is refused as well.
  for (const Case &c : cases)
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), Error) << c.section.toStdString() << "/" << c.key.toStdString();
  // A refused write must not leave an empty section behind.
  EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST_F(IniFileTest, AFailedSaveRaisesAndKeepsTheChanges) {
  // The folder "missing" is never created, so the save cannot open its file.
  TIniFile ini(dir.filePath("missing/config.ini"));
  ini.WriteString("A", "x", "1");
  EXPECT_THROW(ini.UpdateFile(), Error);
  // Still being marked as modified lets a later UpdateFile try again.
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadString("A", "x"), "1");
}

}  // namespace
