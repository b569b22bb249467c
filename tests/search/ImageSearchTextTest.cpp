/*
 * Checks the text form of search conditions in both directions. ParseText fills a group from text,
 * GetText writes the normal form, and GetFormattedText writes an indented form that reads back the
 * same. Parsing is lenient: it drops or corrects what it cannot use, so FindUnreadableSearchNumber
 * exists to point out a bad number beforehand.
 */
#include "search/ImageSearch.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class ImageSearchTextTest : public ::testing::Test {
 protected:
  TFileFormatGroups formats;
  // Holds the address of formats and so must be declared after it.
  TImageSearchItemsGroup root{nullptr, &formats};
};

// Texts that read back to themselves.
TEST_F(ImageSearchTextTest, TextsReadBackUnchanged) {
  // These are in normal form already, with fixed decimals such as 2.50 and 0.004000. Inside quotes
  // a doubled apostrophe stands for one.
  const char *texts[] = {
      "(FILE_TYPE = Jpeg) AND (Rating >= 3) AND (TakenDate = 2010-05-01)",
      "(Coordinates NEARBY 2.50 km 'Home') OR (Coordinates IS_EMPTY)",
      "(City = 'B*') AND ((Keywords HAS 'beach') OR (Keywords HAS 'sea'))",
      "(GpsDestCoordinates = MAP_POSITION) AND (Coordinates != CURRENT_IMAGE)",
      "(Coordinates NEARBY 100.00 ft 'It''s here')",
      "(TakenDate < 12:30:00) AND (TakenDate = MONTH 7) AND (TakenDate >= 1999)",
      "(TakenDate = THIS_WEEK) OR (TakenDate = THIS_MONTH) OR (TakenDate != THIS_YEAR)",
      "(TakenDate <= CreatedDate) AND (GpsDate IS_NOT_EMPTY)",
      "(FILE_NAME = 'IMG_*.JPG') AND (ALL_TEXT_FIELDS HAS_NOT 'x')",
      "(ExposureTime < 0.004000) AND (Altitude > 120.50000000)",
      "(City = '\xc3\x9c''berlingen')",
      "(Rating = 1) OR ()",
      "",
  };
  for (const char *text : texts) {
    root.ParseText(text);
    EXPECT_EQ(root.GetText(), QByteArray(text));
  }
}

// Reading takes a number it cannot read as 0; the text editor asks for the first such number first.
TEST_F(ImageSearchTextTest, FindsTheFirstNumberThatDoesNotRead) {
  struct Case {
    const char *text, *unreadable;
  } cases[] = {
      {"(Altitude > 1.234,5)", "1.234,5"},
      {"(Rating = 3) AND (Altitude < -1,2,3)", "-1,2,3"},
      {"(Coordinates NEARBY 1.5.0 km 'Home')", "1.5.0"},
      {"(Altitude > 2,5) AND (Altitude < 1.234)", ""},
      {"(TakenDate = 2010-05-01) OR (TakenDate < 12:30:00) OR (TakenDate = MONTH 7)", ""},
      {"(City = '1.234,5')", ""},
      {"", ""},
  };
  // A single comma or point is a decimal separator, so "2,5" and "1.234" both read, but "1.234,5"
  // has two separators and does not. Dates and quoted text are not reported, and an empty result
  // means nothing was found.
  for (const Case &c : cases) EXPECT_EQ(FindUnreadableSearchNumber(c.text), QByteArray(c.unreadable)) << c.text;
}

TEST_F(ImageSearchTextTest, LenientReading) {
  struct Case {
    const char *text;
    const char *readAs;
  } cases[] = {
      {"Rating >= 3", "(Rating >= 3)"},
      {"Rating >= 3 AND City = 'x'", "(Rating >= 3)"},
      {"(Rating = 1) AND (Rating = 2) OR (Rating = 3)", "(Rating = 1) OR (Rating = 2) OR (Rating = 3)"},
      {"(NoSuchField = 1) AND (Rating = 2)", "(Rating = 2)"},
      {"(Rating = 2) AND (City = 'x'", "(Rating = 2)"},
      {"(City = x)", "(City = '')"},
      {"(Altitude > 2,5) AND (Coordinates NEARBY 1,5 mi 'a')",
       "(Altitude > 2.50000000) AND (Coordinates NEARBY 1.50 mi 'a')"},
      {"(TakenDate = MONTH 13)", "(TakenDate = MONTH 1)"},
      {"(TakenDate = 0)", "(TakenDate = 1)"},
      {"(TakenDate = 12000)", "(TakenDate = 9999)"},
      {"(file_type = raw) and (rating IS_empty)", "(FILE_TYPE = Raw) AND (Rating IS_EMPTY)"},
      {"(FILE_TYPE = Nothing)", "(FILE_TYPE = All)"},
  };
  // A group has one mode, so mixed AND and OR come back as OR throughout. Without parentheses only
  // the first condition is read. Years are held within 1 to 9999, so 0 becomes 1 and 12000 becomes
  // 9999, while month 13 becomes 1.
  for (const Case &c : cases) {
    root.ParseText(c.text);
    EXPECT_EQ(root.GetText(), QByteArray(c.readAs)) << c.text;
  }
}

TEST_F(ImageSearchTextTest, ReadsKindsAndValues) {
  // Two conditions are read even though no AND or OR stands between them.
  root.ParseText("(TakenDate = 12:30:00) (City = 'it''s')");
  ASSERT_EQ(root.GetCount(), 2);
  const auto *date = dynamic_cast<TImageSearchItemDate *>(root.GetItem(0));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->ValueKind, TImageSearchDateKind::TimeOfDay);
  const auto *text = dynamic_cast<TImageSearchItemText *>(root.GetItem(1));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value, QStringLiteral("it's"));
  EXPECT_EQ(text->Field, T::IptcCity);
}

TEST_F(ImageSearchTextTest, FormattedTextIndentsAndLeavesPlainTextAlone) {
  const QByteArray plain = "(City = 'B*') AND ((Keywords HAS 'beach') OR (Keywords HAS 'sea'))";
  root.ParseText(plain);
  // The operator leads its line, and a nested group is indented by two spaces.
  EXPECT_EQ(root.GetFormattedText(),
            QByteArray("(City = 'B*')\r\nAND (\r\n  (Keywords HAS 'beach')\r\n  OR (Keywords HAS 'sea'))"));
  // Formatting must not alter the group, so the plain text is the same afterwards.
  EXPECT_EQ(root.GetText(), plain);
  TImageSearchItemsGroup reread(nullptr, &formats);
  reread.ParseText(root.GetFormattedText());
  EXPECT_EQ(reread.GetText(), plain);
}

TEST_F(ImageSearchTextTest, DeepNestingIsDropped) {
  QByteArray deep = "(Rating = 1)";
  // Wraps the condition in 200 pairs of parentheses, more than the parser keeps.
  for (int i = 0; i < 200; ++i) deep = "(" + deep + ")";
  root.ParseText(deep);
  int depth = 0;
  const TImageSearchItemsGroup *group = &root;
  // Follows the first item downwards and counts the nested groups, ending at an empty group or at
  // an item that is no group.
  while (group->GetCount() > 0) {
    const auto *nested = dynamic_cast<TImageSearchItemsGroup *>(group->GetItem(0));
    if (nested == nullptr) break;
    group = nested;
    ++depth;
  }
  EXPECT_EQ(depth, kMaxSearchDepth);
  EXPECT_EQ(group->GetCount(), 0);  // the condition below the limit is gone with its groups
}

}  // namespace
}  // namespace quorvel
