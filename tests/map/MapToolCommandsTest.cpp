/*
 * Pins down how a command text from the map page is taken apart: the table of words and numbers in
 * both directions, the words that are turned away, the split into word and parameters, and the
 * readers that consume the parameters field by field. Expected numbers are literals, so a shifted
 * enum value fails here.
 */
#include <gtest/gtest.h>

#include "common/base/Errors.h"
#include "map/page/MapToolCommands.h"

namespace quorvel {
namespace {

TEST(MapToolCommandType, WordsAndValuesMatchBothWays) {
  struct Case {
    const char *word;
    int value;
  } cases[] = {
      {"ADD_DIRECTION", 0},          {"CLICKED_FOCUS_MARKER", 9},   {"CLICKED_MAP", 10},
      {"MOVED_PHOTO_MARKER", 29},    {"SELECT_NERABY_IMAGES_BY_COORD", 35}, {"ZOOM_FAVORITE", 36},
      {"DELETE_DIRECTION_DEST_COORD", 40}, {"CLICKED_ATTRIBUTION_LINK", 42},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<int>(MapToolCommandTypeFromString(QString::fromLatin1(c.word))), c.value) << c.word;
    EXPECT_EQ(MapToolCommandTypeToString(c.value).toStdString(), c.word);
  }
  // Going through lower case shows that the lookup ignores case and that each value's word leads
  // back to that value alone.
  for (int v = 0; v < kMapToolCommandCount; ++v) {
    EXPECT_EQ(static_cast<int>(MapToolCommandTypeFromString(MapToolCommandTypeToString(v).toLower())), v);
  }
}

TEST(MapToolCommandType, UnknownWordsAndValuesRaise) {
  try {
    // Words match letter for letter: the table's entry for 35 is spelled NERABY, so this spelling
    // raises.
    MapToolCommandTypeFromString(QStringLiteral("SELECT_NEARBY_IMAGES_BY_COORD"));
    FAIL() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No TMapToolCommandType found for \"SELECT_NEARBY_IMAGES_BY_COORD\""));
  }
  // The values next to both ends of the table, whose last word has 42.
  for (int value : {-1, 43}) {
    try {
      MapToolCommandTypeToString(value);
      FAIL() << "no error for " << value;
    } catch (const Error &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("No String for TMapToolCommandType(%1)").arg(value));
    }
  }
}

TEST(MapToolCommandType, RejectsExactlyTheFourWordsThePageNeverSends) {
  int rejected = 0;
  for (int v = 0; v < kMapToolCommandCount; ++v) {
    if (IsRejectedMapToolCommand(static_cast<TMapToolCommandType>(v))) {
      // This catches a wrong value, the count below a missing one.
      EXPECT_TRUE(v == 9 || v == 26 || v == 31 || v == 32) << v;
      ++rejected;
    }
  }
  EXPECT_EQ(rejected, 4);
}

TEST(SplitMapCommand, GivesTheUpperCasedWordAndTheParameterText) {
  struct Case {
    const char *text;
    const char *word;
    const char *params;
  } cases[] = {
      {"clicked_map,R,48.1,11.5", "CLICKED_MAP", "R,48.1,11.5"},
      {"ZOOM_FAVORITE", "ZOOM_FAVORITE", ""},
      {"SELECT_PHOTOS,,+12,15", "SELECT_PHOTOS", "+12,15"},
      {"CLICKED_ATTRIBUTION_LINK,https://x.org/a?b=1,2", "CLICKED_ATTRIBUTION_LINK", "https://x.org/a?b=1,2"},
  };
  for (const Case &c : cases) {
    QString word;
    QByteArray params;
    SplitMapCommand(QString::fromLatin1(c.text), word, params);
    EXPECT_EQ(word.toStdString(), c.word);
    EXPECT_EQ(params.toStdString(), c.params);
  }
}

TEST(NextParam, ReadsFieldsAndSkipsRepeatedCommas) {
  QByteArray params = "a,,b";
  int value = 0;
  // A field that is no number is still consumed, together with both commas, and sets the value to
  // 2147483647.
  EXPECT_FALSE(NextParamInt(params, value));
  EXPECT_EQ(value, 2147483647);
  EXPECT_EQ(params, QByteArray("b"));

  params = "12,-3,x,";
  EXPECT_TRUE(NextParamInt(params, value));
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(NextParamInt(params, value));
  EXPECT_EQ(value, -3);
  // Takes "x" and the trailing comma, which leaves the text empty.
  EXPECT_FALSE(NextParamInt(params, value));
  EXPECT_FALSE(NextParamInt(params, value));  // nothing left

  // Each coordinate falls back to 1000 on its own. "nan" and "inf" count as unreadable, while
  // "1e2" is read as 100, so no latitude range applies here.
  struct Case {
    const char *text;
    double latitude;
    double longitude;
  } cases[] = {
      {"48.1,11.5", 48.1, 11.5}, {"48.1,x", 48.1, 1000}, {"", 1000, 1000}, {"-33.5", -33.5, 1000},
      {"nan,inf", 1000, 1000},   {"1e2,2", 100, 2},
  };
  for (const Case &c : cases) {
    double latitude = 0, longitude = 0;
    ParseMapPosition(QString::fromLatin1(c.text), latitude, longitude);
    EXPECT_DOUBLE_EQ(latitude, c.latitude) << c.text;
    EXPECT_DOUBLE_EQ(longitude, c.longitude) << c.text;
  }
}

}  // namespace
}  // namespace quorvel
