/*
 * Pins down how CodePageToWide and WideToCodePage treat bytes and characters that a code page
 * cannot hold, and which pages count as valid. Both directions replace what they cannot convert by
 * a question mark instead of failing, and an unknown page number falls back to the ANSI page. The
 * list from EnumerateInstalledCodePages is checked page by page against the same two functions.
 */
#include "platform/CodePageConversion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

TEST(CodePageConversion, Windows1252RoundTripsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString wide = CodePageToWide(all, 1252);
  ASSERT_EQ(wide.size(), 256);
  // Windows-1252 assigns no character to these five bytes. They become the control characters of
  // the same value; a question mark here would break the round trip below.
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(wide.at(b).unicode(), b) << b;
  EXPECT_EQ(wide.at(0x80), QChar(0x20AC));
  EXPECT_EQ(WideToCodePage(wide, 1252), all);
}

TEST(CodePageConversion, UnrepresentableBecomesQuestionMark) {
  struct Case {
    QString text;
    int codePage;
    QByteArray expected;
  };
  // In 1252 only ó (F3) and d (64) of "Łódź" exist, so its ends turn into question marks, while
  // 1250 has all four. The d is written \x64 because a plain d after \xF3 would be read as another
  // hex digit. The emoji is two UTF-16 units but gives one question mark.
  const Case cases[] = {
      {QStringLiteral(u"Łódź"), 1252, QByteArray("?\xF3\x64?")},
      {QStringLiteral(u"Łódź"), 1250, QByteArray("\xA3\xF3\x64\x9F")},
      {QStringLiteral(u"Москва"), 1251, QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0")},
      {QStringLiteral(u"日本"), 1252, QByteArray("??")},
      {QStringLiteral(u"日本"), 932, QByteArray("\x93\xFA\x96\x7B")},
      {QStringLiteral(u"a\U0001F600b"), 1252, QByteArray("a?b")},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WideToCodePage(c.text, c.codePage), c.expected) << c.text.toStdString();
  }
}

TEST(CodePageConversion, UndecodableBytesBecomeQuestionMark) {
  // 0x81 0x20 is no Shift-JIS character; a lone lead byte at the end neither.
  EXPECT_EQ(CodePageToWide(QByteArray("a\x81 b"), 932).at(0), QChar(u'a'));
  EXPECT_TRUE(CodePageToWide(QByteArray("a\x81 b"), 932).contains(u'?'));
  // Neither the substitute control character 0x1A nor U+FFFD may show through in place of the
  // question mark.
  EXPECT_FALSE(CodePageToWide(QByteArray("a\x81 b"), 932).contains(QChar(0x1A)));
  EXPECT_FALSE(CodePageToWide(QByteArray("\x93"), 932).contains(QChar(0xFFFD)));
}

TEST(CodePageConversion, EveryInstalledPageIsAsciiCompatible) {
  const auto pages = EnumerateInstalledCodePages();
  ASSERT_FALSE(pages.empty());
  QByteArray ascii;
  for (int b = 0x20; b < 0x7F; ++b) ascii.append(static_cast<char>(b));
  for (const InstalledCodePage &page : pages) {
    EXPECT_NE(page.number, 65000);
    EXPECT_TRUE(IsValidCodePage(page.number)) << page.number;
    EXPECT_EQ(CodePageToWide(ascii, page.number), QString::fromLatin1(ascii)) << page.number;
    EXPECT_EQ(WideToCodePage(QString::fromLatin1(ascii), page.number), ascii) << page.number;
  }
}

// IPTC texts stored as UTF-8 without declaring it are read and written in UTF-8 when that page is chosen.
TEST(CodePageConversion, Utf8IsAnInstalledPage) {
  const auto pages = EnumerateInstalledCodePages();
  EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const InstalledCodePage &page) { return page.number == 65001; }));
  EXPECT_TRUE(IsValidCodePage(65001));
  const QString text = QStringLiteral(u"München Straße €");
  EXPECT_EQ(CodePageToWide(text.toUtf8(), 65001), text);
  EXPECT_EQ(WideToCodePage(text, 65001), text.toUtf8());
  // 0xFF occurs nowhere in valid UTF-8, so it becomes one question mark and the text before it
  // survives.
  EXPECT_EQ(CodePageToWide(QByteArray("a\xFF"), 65001), QStringLiteral("a?"));
}

TEST(CodePageConversion, UnknownPagesConvertAsTheAnsiPage) {
  for (int codePage : {65000, 1200, 37, 12345}) {
    EXPECT_FALSE(IsValidCodePage(codePage)) << codePage;
    // E9 80 is "é€" in Windows-1252, the ANSI page these tests expect.
    EXPECT_EQ(WideToCodePage(QStringLiteral(u"é€"), codePage), QByteArray("\xE9\x80")) << codePage;
  }
  // Unlike the numbers above, 0 is a valid page; it reads E9 as the ANSI page does.
  EXPECT_TRUE(IsValidCodePage(0));
  EXPECT_EQ(CodePageToWide(QByteArray("\xE9"), 0), QStringLiteral(u"é"));
}

}  // namespace
}  // namespace quorvel
