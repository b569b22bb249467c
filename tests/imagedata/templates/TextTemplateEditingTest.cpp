/*
 * Checks the text functions behind a template editor: find the placeholder at the caret, choose
 * its option panel, read its options into a struct, write them back and toggle placeholders from a
 * menu. Options are the text after a placeholder's first colon; writing leaves out defaults, so a
 * placeholder with default settings has no colon at all. Functions that change the template return
 * the new text and set the caret through their last argument. The last test covers the named
 * patterns, which several uses share through one section of the settings file.
 */
#include "imagedata/templates/TextTemplateEditing.h"

#include "common/storage/IniFile.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/templates/TextTemplate.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace quorvel {
namespace {

using T = TImageDataItemType;

TEST(TextTemplateEditing, FindsThePlaceholderAroundTheCaret) {
  // The braces of City stand at 1 and 10, those of Counter at 12 and 20. A caret position lies
  // before the character of that index, so 2 to 10 are inside City, while 1 and 11 are outside.
  // The "{" at 22 is never closed and gives nothing.
  const QString text = QStringLiteral("a{City:3-7}_{Counter}b{");
  struct Case {
    int position;
    QString expected;  // empty: none
  } cases[] = {{0, ""}, {1, ""}, {2, "City:3-7"}, {7, "City:3-7"}, {10, "City:3-7"}, {11, ""},
               {13, "Counter"}, {20, "Counter"}, {21, ""}, {22, ""}, {23, ""}, {-1, ""}};
  for (const Case &c : cases) {
    const auto found = FindPlaceholderAt(text, c.position);
    // No placeholder is compared as an empty text, which lets the table state both outcomes in one
    // column.
    EXPECT_EQ(found ? found->Text : QString(), c.expected) << c.position;
  }
  const auto city = FindPlaceholderAt(text, 4);
  ASSERT_TRUE(city);
  EXPECT_EQ(city->Name(), QStringLiteral("City"));
  EXPECT_EQ(city->Options(), QStringLiteral("3-7"));
  EXPECT_EQ(city->Open, 1);
  EXPECT_EQ(city->Close, 10);
}

TEST(TextTemplateEditing, PanelsFollowThePlaceholderKind) {
  const std::pair<const char *, TPlaceholderPanel> cases[] = {
      {"Counter", TPlaceholderPanel::Counter},        {"filename", TPlaceholderPanel::Text},
      {"Folder", TPlaceholderPanel::Text},            {"City", TPlaceholderPanel::Text},
      {"Keywords", TPlaceholderPanel::Text},          {"TakenDate", TPlaceholderPanel::Date},
      {"Coordinates", TPlaceholderPanel::Coordinates}, {"Speed", TPlaceholderPanel::Speed},
      {"Altitude", TPlaceholderPanel::Altitude},      {"NoSuchField", TPlaceholderPanel::None},
  };
  for (const auto &[name, panel] : cases)
    EXPECT_EQ(PlaceholderPanelOf(PlaceholderIdentifier(QString::fromLatin1(name))), panel) << name;
  // For a metadata field the identifier is the ordinal of its type, so it can be passed without a
  // name lookup.
  EXPECT_EQ(PlaceholderPanelOf(Ord(T::GpsDestCoordinates)), TPlaceholderPanel::Coordinates);
}

TEST(TextTemplateEditing, CounterOptionsReadAndWrite) {
  // The first number is the start, the second the number of digits. 0 is no valid start, so the
  // default 1 stays, "x" is ignored, and 15 digits are cut to 9.
  const TCounterOptions read = ReadCounterOptions(QStringLiteral("5:3:R"));
  EXPECT_EQ(read.Start, 5);
  EXPECT_TRUE(read.CustomDigits);
  EXPECT_EQ(read.Digits, 3);
  EXPECT_TRUE(read.Random);
  EXPECT_EQ(ReadCounterOptions(QStringLiteral("0:x")).Start, 1);
  EXPECT_FALSE(ReadCounterOptions(QStringLiteral("0:x")).CustomDigits);
  EXPECT_EQ(ReadCounterOptions(QStringLiteral("1:15")).Digits, 9);

  struct Case {
    TCounterOptions options;
    QString expected;
  } cases[] = {{{1, false, 1, false}, ""},   {{7, false, 1, false}, "7"}, {{7, true, 4, false}, "7:4"},
               {{1, false, 1, true}, "R"},   {{7, false, 1, true}, "7:R"}, {{1, true, 2, true}, "1:2:R"}};
  for (const Case &c : cases) EXPECT_EQ(WriteCounterOptions(c.options), c.expected) << c.expected.toStdString();
}

TEST(TextTemplateEditing, TextOptionsReadAndWrite) {
  struct Case {
    QString options;
    int from;
    int length;
  } cases[] = {{"3-7", 3, 5}, {"250", 1, 99}, {"10-", 10, 99}, {"", 1, 99}, {"x:4", 1, 4}, {"-5", 1, 5}};
  for (const Case &c : cases) {
    const TTextOptions read = ReadTextOptions(c.options);
    EXPECT_EQ(read.From, c.from) << c.options.toStdString();
    EXPECT_EQ(read.Length, c.length) << c.options.toStdString();
  }
  EXPECT_EQ(WriteTextOptions({1, 99}), QString());
  EXPECT_EQ(WriteTextOptions({1, 8}), QStringLiteral("8"));
  // The end is written, not the length: 3 + 5 - 1 = 7. The full length of 99 is written as an open
  // end instead.
  EXPECT_EQ(WriteTextOptions({3, 5}), QStringLiteral("3-7"));
  EXPECT_EQ(WriteTextOptions({10, 99}), QStringLiteral("10-"));
}

TEST(TextTemplateEditing, CoordinateAndUnitOptions) {
  // Which is 1 for the latitude, 2 for the longitude and 0 for both. Unknown parts such as "foo"
  // are skipped, decimals are capped at 8, and the default of 6 is not written.
  const TCoordinateOptions read = ReadCoordinateOptions(QStringLiteral("LAT:s:3:foo"));
  EXPECT_EQ(read.Which, 1);
  EXPECT_TRUE(read.Sexagesimal);
  EXPECT_EQ(read.Decimals, 3);
  EXPECT_EQ(ReadCoordinateOptions(QStringLiteral("y:12")).Decimals, 8);
  EXPECT_EQ(WriteCoordinateOptions({2, false, 6}), QStringLiteral("lng"));
  EXPECT_EQ(WriteCoordinateOptions({0, true, 4}), QStringLiteral("s:4"));
  EXPECT_EQ(WriteCoordinateOptions({0, false, 6}), QString());

  using U = TUnitChoice;
  // Metric named while the application is metric shows as its default unless Metric was checked.
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("k"), false, false, U::Default), U::Default);
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("k"), false, false, U::Metric), U::Metric);
  // The second argument tells altitude from speed, and "m" depends on it: for speed it is the
  // imperial choice, while for altitude it is what the metric choice is written as. The third says
  // whether the application is imperial, in which case "ft" shows as the default.
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("m"), false, false, U::Default), U::Imperial);
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("FT"), true, false, U::Default), U::Imperial);
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("ft"), true, true, U::Default), U::Default);
  EXPECT_EQ(ReadUnitOptions(QStringLiteral("x"), true, false, U::Metric), U::Default);
  EXPECT_EQ(WriteUnitOptions(U::Metric, false), QStringLiteral("k"));
  EXPECT_EQ(WriteUnitOptions(U::Metric, true), QStringLiteral("m"));
  EXPECT_EQ(WriteUnitOptions(U::Imperial, true), QStringLiteral("ft"));
  EXPECT_EQ(WriteUnitOptions(U::Default, true), QString());
}

TEST(TextTemplateEditing, LongerDateSpecifiersHideShorterOnes) {
  // Upper case is reported in lower case, and "yyyy" does not count as "yy" as well. The list is
  // sorted first, so this check does not depend on the order of the result.
  QStringList used = UsedDateSpecifiers(QStringLiteral("YYYY-mm-dd-hhnnss"));
  used.sort();
  EXPECT_EQ(used, (QStringList{"dd", "hh", "mm", "nn", "ss", "yyyy"}));
  EXPECT_EQ(UsedDateSpecifiers(QStringLiteral("d.m.yy")), (QStringList{"yy", "m", "d"}));
}

TEST(TextTemplateEditing, OptionsAreWrittenIntoThePlaceholder) {
  int caret = 0;
  // The caret ends right before the closing brace, at 9 in "x{Counter}y". A caret outside any
  // placeholder leaves the text unchanged.
  EXPECT_EQ(WritePlaceholderOptions(QStringLiteral("x{Counter:5:3:R}y"), 4, QString(), caret),
            QStringLiteral("x{Counter}y"));
  EXPECT_EQ(caret, 9);
  EXPECT_EQ(WritePlaceholderOptions(QStringLiteral("{City}"), 2, QStringLiteral("3-7"), caret),
            QStringLiteral("{City:3-7}"));
  EXPECT_EQ(WritePlaceholderOptions(QStringLiteral("plain"), 2, QStringLiteral("3"), caret), QStringLiteral("plain"));
}

TEST(TextTemplateEditing, MenuEntriesRemoveOrInsertPlaceholders) {
  const int city = PlaceholderIdentifier(QStringLiteral("City"));
  // Caret is where the selection starts and Selected its length.
  struct Case {
    const char *Text;
    int Caret;
    int Selected;
    int Identifier;
    const char *Expected;
    int NewCaret;
  };
  const Case cases[] = {
      // Used: the first one goes, whatever is selected.
      {"a_{City}_{City:3}", 0, 0, city, "a__{City:3}", 2},
      {"a_{City}_x", 9, 1, city, "a__x", 2},
      // Unused, caret inside another placeholder: inserted after it, caret after the new "{".
      {"{TakenDate:yyyy}_x", 5, 0, kTemplateKeyCounter, "{TakenDate:yyyy}{Counter}_x", 17},
      {"ab", 1, 0, city, "a{City}b", 2},
      // A selection is replaced; inside a placeholder it is dropped instead.
      {"a_old_b", 2, 3, city, "a_{City}_b", 3},
      {"old", 0, 3, kTemplateKeyFolder, "{Folder}", 1},
      {"{TakenDate:yyyy}_x", 11, 4, kTemplateKeyCounter, "{TakenDate:yyyy}{Counter}_x", 17},
      // A selection reaching past the end takes the rest.
      {"ab", 1, 9, city, "a{City}", 2},
  };
  for (const Case &c : cases) {
    // Starts at a value no case expects, so a call that leaves the caret unset fails.
    int caret = -1;
    EXPECT_EQ(TogglePlaceholder(QString::fromLatin1(c.Text), c.Caret, c.Selected, c.Identifier, caret),
              QString::fromLatin1(c.Expected))
        << c.Text;
    EXPECT_EQ(caret, c.NewCaret) << c.Text;
  }
}

TEST(TextTemplateEditing, PatternsLiveInTheSettingsFile) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("config.ini"));
  {
    TIniFile file(ini);
    file.WriteUtf8String(QStringLiteral("CaptionPatterns"), QStringLiteral("RenameFiles"), QStringLiteral("{City}"));
    // The file has to be written before the patterns below open it by its path.
    file.UpdateFile();
  }
  // Only the last template: the built-in patterns and their first text.
  TTextTemplatePatterns patterns(ini, QStringLiteral("CaptionPatterns"), QStringLiteral("RenameFiles"));
  patterns.Load();
  EXPECT_EQ(patterns.Patterns().size(), 4u);
  EXPECT_EQ(patterns.StartText(), QStringLiteral("{TakenDate:yyyy-mm-dd-hhnnss}"));

  // Names are compared without regard to case, so the second Put changes the template of "Trip"
  // and the count stays at 5. Templates are looked up with the blanks around them removed.
  const int trip = patterns.Put(QStringLiteral("Trip"), QStringLiteral("{City}_{Counter}"));
  EXPECT_EQ(trip, patterns.IndexOfName("trip"));
  patterns.Put(QStringLiteral("trip"), QStringLiteral("{Sublocation}"));
  EXPECT_EQ(patterns.Patterns().size(), 5u);
  EXPECT_EQ(patterns.IndexOfTemplate(QStringLiteral(" {Sublocation} ")), patterns.IndexOfName("TRIP"));
  patterns.Save(false, QStringLiteral(" {Folder} "));

  // Another key in the same section sees the same five patterns but has a start text of its own,
  // which is empty as none was saved. The trailing underscore is needed because export is a C++
  // keyword.
  TTextTemplatePatterns export_(ini, QStringLiteral("CaptionPatterns"), QStringLiteral("GoogleEarthExport"));
  export_.Load();
  EXPECT_EQ(export_.Patterns().size(), 5u);
  EXPECT_EQ(export_.StartText(), QString());
  TTextTemplatePatterns rename(ini, QStringLiteral("CaptionPatterns"), QStringLiteral("RenameFiles"));
  rename.Load();
  // The text passed to Save comes back without its outer blanks and takes the place of the first
  // pattern as start text.
  EXPECT_EQ(rename.StartText(), QStringLiteral("{Folder}"));
  EXPECT_EQ(rename.Patterns()[rename.IndexOfName("trip")].Template, QStringLiteral("{Sublocation}"));

  // A value without the separator is a name with an empty template.
  TIniFile file(ini);
  file.WriteString(QStringLiteral("CaptionPatterns"), QStringLiteral("9"), QByteArray("Lonely"));
  file.UpdateFile();
  rename.Load();
  // Must stop the test on failure: the index would be -1 and is used to access the list next.
  ASSERT_GE(rename.IndexOfName("Lonely"), 0);
  EXPECT_EQ(rename.Patterns()[rename.IndexOfName("Lonely")].Template, QString());
}

}  // namespace
}  // namespace quorvel
