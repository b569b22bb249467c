/*
 * Checks the list of recently entered texts, first in memory and then through an INI file. New
 * texts go to the top of a bounded list without duplicates; the file tests write such a list as
 * numbered keys of one section and read it back in key order. Those tests share a fixture that
 * gives each of them its own temporary folder.
 */
#include "common/storage/EditHistory.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/storage/IniFile.h"

namespace quorvel {
namespace {

TEST(EditHistory, AddMovesTheTextToTheTopIgnoringCase) {
  QStringList history{"one", "two", "three", "four", "five", "Berlin", "seven"};
  EXPECT_EQ(AddToEditHistory(history, "  berlin\t"), "berlin");
  EXPECT_EQ(history, (QStringList{"berlin", "one", "two", "three", "four", "five", "seven"}));

  const QStringList before = history;
  // Blanks and control characters are trimmed away, which leaves nothing to add: the result is
  // empty and the list stays as it was.
  EXPECT_EQ(AddToEditHistory(history, " \t \x01"), "");
  EXPECT_EQ(history, before);
}

TEST(EditHistory, AddKeepsAtMostHundredEntriesDroppingTheOldest) {
  QStringList history;
  for (int i = 0; i < kEditHistoryMax; ++i) history.append(QString::number(i));
  AddToEditHistory(history, "new");
  EXPECT_EQ(history.size(), kEditHistoryMax);
  EXPECT_EQ(history.first(), "new");
  // The list held "0" to "99"; the new entry pushes out "99", so "98" is last.
  EXPECT_EQ(history.last(), "98");
}

class EditHistoryFile : public ::testing::Test {
 protected:
  QString FileName() const { return dir.filePath("config.ini"); }
  QTemporaryDir dir;
};

TEST_F(EditHistoryFile, ReadsKeysInOrderSkippingEmptyValuesAndDecodingOldKeys) {
  {
    // The keys are written out of order to show that reading sorts them. A key ending in u holds
    // UTF-8; in one without it, the single byte FC is read as ü. Key 004u holds blanks and is
    // skipped.
    TIniFile ini(FileName());
    ini.WriteString("Edit\\History\\35", "002u", "Z\xC3\xBCrich");
    ini.WriteString("Edit\\History\\35", "001u", " first ");
    ini.WriteString("Edit\\History\\35", "003", "old");
    ini.WriteString("Edit\\History\\35", "005", "M\xFCnchen");
    ini.WriteString("Edit\\History\\35", "004u", "   ");
    ini.UpdateFile();
  }
  const TIniFile ini(FileName());
  EXPECT_EQ(ReadEditHistory(ini, 35),
            (QStringList{"first", QString::fromUtf8("Z\xC3\xBCrich"), "old", QString::fromUtf8("M\xC3\xBCnchen")}));
  EXPECT_TRUE(ReadEditHistory(ini, 36).isEmpty());
}

TEST_F(EditHistoryFile, WriteReplacesTheSectionWithNumberedUtf8Keys) {
  TIniFile ini(FileName());
  ini.WriteString("edit\\history\\7", "050u", "stale");
  // The text with a line break is left out, since an INI value ends with its line; that is why two
  // keys remain.
  WriteEditHistory(ini, 7, {QString::fromUtf8("M\xC3\xBCnchen"), "Paris", "line\nbreak"});
  EXPECT_EQ(ini.ReadSection("Edit\\History\\7"), (QStringList{"001u", "002u"}));
  EXPECT_EQ(ini.ReadString("Edit\\History\\7", "001u"), QByteArray("M\xC3\xBCnchen"));
  EXPECT_EQ(ReadEditHistory(ini, 7), (QStringList{QString::fromUtf8("M\xC3\xBCnchen"), "Paris"}));

  WriteEditHistory(ini, 7, {});
  EXPECT_FALSE(ini.SectionExists("Edit\\History\\7"));
}

TEST_F(EditHistoryFile, AFullHistoryComesBackFromTheFileInItsOrder) {
  QStringList history;
  // 105 additions leave numbers 104 down to 5. Adding number 50 again in other letter case
  // replaces its entry, so the size stays at 100 and 5 stays last.
  for (int i = 0; i < kEditHistoryMax + 5; ++i) AddToEditHistory(history, QString::fromUtf8("Z\xC3\xBCrich %1").arg(i));
  AddToEditHistory(history, QString::fromUtf8("z\xC3\xBCRICH 50"));
  ASSERT_EQ(history.size(), kEditHistoryMax);
  {
    TIniFile ini(FileName());
    WriteEditHistory(ini, 12, history);
    ini.UpdateFile();
  }
  // Key 100u sorts after 099u, so the hundredth entry stays last.
  const QStringList read = ReadEditHistory(TIniFile(FileName()), 12);
  EXPECT_EQ(read, history);
  EXPECT_EQ(read.first(), QString::fromUtf8("z\xC3\xBCRICH 50"));
  EXPECT_EQ(read.count(QString::fromUtf8("Z\xC3\xBCrich 50")), 0);
  EXPECT_EQ(read.last(), QString::fromUtf8("Z\xC3\xBCrich 5"));
}

}  // namespace
}  // namespace quorvel
