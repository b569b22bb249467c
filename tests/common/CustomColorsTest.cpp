/*
 * Tests how sixteen custom colours are kept in an ini section, as the keys ColorA to ColorP with
 * hex values, and how the colours a dialog shows are merged with the stored ones. An empty slot
 * has a marker value of its own, which must survive both ways.
 */
#include "common/storage/CustomColors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/storage/IniFile.h"

namespace quorvel {
namespace {

TEST(CustomColors, WritesSixteenUpperCaseHexKeysAndReadsThemBack) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("config.ini"));
  // This key must be gone after the write, or the count of sixteen below would be wrong.
  ini.WriteString("TracksCustomColors", "Stale", "1");
  QList<quint32> colors(kCustomColorCount, kNoCustomColor);
  colors[0] = 0x0000FF;   // pure red as 0x00BBGGRR
  colors[1] = 0xABCDEF;
  // A small value is padded to six digits, giving 000012.
  colors[15] = 0x000012;
  WriteCustomColors(ini, "TracksCustomColors", colors);

  const QStringList keys = ini.ReadSection("TracksCustomColors");
  ASSERT_EQ(keys.size(), kCustomColorCount);
  EXPECT_EQ(keys.first(), "ColorA");
  EXPECT_EQ(keys.last(), "ColorP");
  EXPECT_EQ(ini.ReadString("TracksCustomColors", "ColorA"), "0000FF");
  EXPECT_EQ(ini.ReadString("TracksCustomColors", "ColorB"), "ABCDEF");
  EXPECT_EQ(ini.ReadString("TracksCustomColors", "ColorC"), "FFFFFFFF");
  EXPECT_EQ(ini.ReadString("TracksCustomColors", "ColorP"), "000012");
  EXPECT_EQ(ReadCustomColors(ini, "TracksCustomColors"), colors);
}

TEST(CustomColors, EmptySlotsTheDialogShowsAsWhiteStayEmpty) {
  QList<quint32> stored(kCustomColorCount, kNoCustomColor);
  stored[1] = 0xFFFFFF;  // white chosen by the user earlier
  stored[2] = 0x123456;
  QList<quint32> shown(kCustomColorCount, kEmptyCustomColorShown);
  shown[2] = 0x123456;
  shown[3] = 0x00FF00;  // newly set
  const QList<quint32> colors = CustomColorsFromDialog(stored, shown);
  // Slots 0 and 1 are both shown as white, and only the stored value tells the empty one from the
  // chosen one.
  EXPECT_EQ(colors[0], kNoCustomColor);
  EXPECT_EQ(colors[1], 0xFFFFFFu);
  EXPECT_EQ(colors[2], 0x123456u);
  EXPECT_EQ(colors[3], 0x00FF00u);
  EXPECT_EQ(colors[15], kNoCustomColor);
}

TEST(CustomColors, MissingOrBrokenKeysAreEmptySlots) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("config.ini"));
  ini.WriteString("Colors", "ColorB", "12AB34");
  ini.WriteString("Colors", "ColorC", "not hex");
  const QList<quint32> colors = ReadCustomColors(ini, "Colors");
  ASSERT_EQ(colors.size(), kCustomColorCount);
  EXPECT_EQ(colors[0], kNoCustomColor);
  EXPECT_EQ(colors[1], 0x12AB34u);
  EXPECT_EQ(colors[2], kNoCustomColor);
}

}  // namespace
}  // namespace quorvel
