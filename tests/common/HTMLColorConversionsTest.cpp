/*
 * Checks the conversion between colour numbers and HTML colour text in both directions, and then
 * the name table that both directions draw on. Text that cannot be read gives 0, the same number
 * as black, so a caller cannot tell the two apart by the result.
 */
#include <gtest/gtest.h>

#include "common/values/HTMLColorConversions.h"

namespace quorvel {
namespace {

// Red sits in the lowest byte: Rgb(1, 2, 3) is 0x030201, the reverse of the order in the text
// #010203.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

TEST(ColorToHtml, NamesTheFirstMatchingTableEntryElseHex) {
  struct Case {
    std::uint32_t color;
    const char *expected;
  } cases[] = {
      {Rgb(255, 0, 0), "red"},
      {Rgb(1, 2, 3), "#010203"},
      {Rgb(0, 255, 255), "aqua"},       // not "cyan"
      {Rgb(255, 0, 255), "fuchsia"},    // not "magenta"
      {Rgb(0xD3, 0xD3, 0xD3), "lightgrey"},
      {Rgb(0x80, 0x80, 0x80), "gray"},
      {Rgb(0xAB, 0xCD, 0xEF), "#ABCDEF"},
      {Rgb(0, 0, 0) | 0x01000000, "black"},  // the high byte is not part of the colour
  };
  for (const Case &c : cases) EXPECT_EQ(ColorToHtml(c.color).toStdString(), c.expected) << c.expected;
}

TEST(HtmlToColor, ReadsHexWithOrWithoutHashThenNames) {
  struct Case {
    const char *text;
    std::uint32_t expected;
  } cases[] = {
      {"#FF0000", Rgb(255, 0, 0)},
      {"FF0000", Rgb(255, 0, 0)},
      {"Red", Rgb(255, 0, 0)},
      {"#F00", 0},          // three-digit forms are not read, and "#f00" is no name
      {"ivory", Rgb(0xFF, 0xFF, 0xF0)},
      {"#3399FFAA", Rgb(0x33, 0x99, 0xFF)},
      {"#12345G", 0},
      {"+12345", 0},        // a sign is no hexadecimal digit
      {"", 0},
      {"mediumpurple", Rgb(0x93, 0x70, 0xDB)},
      {"grey", 0},          // only one spelling of each grey is in the table
  };
  // Of more than six digits the first six count, so the AA in #3399FFAA is dropped. Names match in
  // any letter case.
  for (const Case &c : cases) EXPECT_EQ(HtmlToColor(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(HtmlColorTable, HoldsTheCssNamesOnceEachExceptTheRepeatedMediumPurple) {
  const auto table = HtmlColorTable();
  ASSERT_EQ(table.size(), 141u);
  for (std::size_t i = 1; i < table.size(); ++i) {
    const QString prev = QString::fromLatin1(table[i - 1].Name);
    const QString name = QString::fromLatin1(table[i].Name);
    // The second mediumpurple stands after mediumseagreen, out of alphabetical order, so this pair
    // is let through.
    if (name == QLatin1String("mediumpurple") && prev == QLatin1String("mediumseagreen")) continue;
    if (prev == QLatin1String("mediumpurple") && name == QLatin1String("mediumslateblue")) continue;
    EXPECT_LT(prev, name) << "order at " << i;
  }
  for (const RColor &c : table) {
    const QString name = QString::fromLatin1(c.Name);
    // Colours are compared instead of names, because two names can share one: cyan comes back as
    // aqua.
    EXPECT_EQ(HtmlToColor(ColorToHtml(HtmlToColor(name))), HtmlToColor(name)) << c.Name;
  }
}

}  // namespace
}  // namespace quorvel
