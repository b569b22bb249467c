/*
 * Checks the conversions of CodePages.h with a full round trip for Windows-1252 and known byte
 * sequences for other pages. Two rules matter to callers: page 0 means UTF-8 here, and an unknown
 * page throws Error instead of falling back to another one.
 */
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "platform/CodePages.h"

using namespace quorvel;

TEST(CodePages, Windows1252RoundTripsAllByteValues) {
  QByteArray all(256, Qt::Uninitialized);
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  const QString wide = CodePageToWide(all, 1252);
  ASSERT_EQ(wide.size(), 256);
  EXPECT_EQ(wide[0x80], QChar(0x20AC));
  for (int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(wide[unassigned], QChar(unassigned));
  EXPECT_EQ(wide[0xE9], QChar(0xE9));
  EXPECT_EQ(WideToCodePage(wide, 1252), all);
}

TEST(CodePages, OtherCodePagesGoThroughIcu) {
  const QString moscow = QStringLiteral("Москва");
  EXPECT_EQ(WideToCodePage(moscow, 1251).toHex(), QByteArray("cceef1eae2e0"));
  EXPECT_EQ(CodePageToWide(QByteArray::fromHex("cceef1eae2e0"), 1251), moscow);
  // Two characters of two bytes each in Shift-JIS.
  EXPECT_EQ(WideToCodePage(QStringLiteral("日本"), 932).size(), 4);
  EXPECT_EQ(WideToCodePage(moscow, 0), moscow.toUtf8());
  EXPECT_EQ(WideToCodePage(QStringLiteral("aЖ"), 1252), QByteArray("a?"));
  EXPECT_THROW(WideToCodePage(moscow, 12345), Error);
  EXPECT_TRUE(IsCodePageSupported(1250));
  EXPECT_FALSE(IsCodePageSupported(12345));
}
