/*
 * Holds the text helpers to exact results: splitting, escaping for URLs and HTML, recently used
 * lists, unique names, searches, the hash and the code page test. The splitting and list helpers
 * change their argument in place, so the tests compare what is left as well as what was taken.
 * Letters outside ASCII appear throughout, since case rules and 8-bit code pages treat them
 * differently.
 */
#include <gtest/gtest.h>

#include "common/text/TextTools.h"

using namespace quorvel;

TEST(TextTools, SplitFirstVariants) {
  struct Case {
    QByteArray text;
    bool skip;
    QByteArray head, rest;
  };
  // With skip set, a run of separators counts as one, so a,,b leaves b; without it the second
  // comma stays and the rest is ,b. A text without a separator becomes the head whole and leaves
  // nothing.
  const Case cases[] = {
      {"a,,b", true, "a", "b"},
      {"a,,b", false, "a", ",b"},
      {"abc", true, "abc", ""},
      {",a", false, "", "a"},
      {"a,", true, "a", ""},
  };
  for (const Case &c : cases) {
    QByteArray text = c.text, head;
    SplitFirst(text, ',', c.skip, head);
    EXPECT_EQ(head, c.head) << c.text.constData();
    EXPECT_EQ(text, c.rest) << c.text.constData();
  }
  QByteArray text = "a; ,b", head;
  // Each character of the set separates, and the whole run of semicolon, blank and comma goes in
  // one step.
  SplitFirstAny(text, "; ,", head);
  EXPECT_EQ(head, "a");
  EXPECT_EQ(text, "b");
  text = "abc";
  SplitFirstAny(text, ";", head);
  EXPECT_EQ(head, "abc");
  EXPECT_TRUE(text.isEmpty());

  QString wide = QStringLiteral("x||y"), wideHead;
  WideSplitFirst(wide, QLatin1Char('|'), wideHead);
  EXPECT_EQ(wideHead, QStringLiteral("x"));
  EXPECT_EQ(wide, QStringLiteral("|y"));
}

TEST(TextTools, SplitNthAndTrailingNumber) {
  QByteArray text = "a b c", token;
  // Tokens count from zero, so 1 gives b.
  SplitNth(text, ' ', 1, token);
  EXPECT_EQ(token, "b");
  text = "a  b c";
  // An index of -1 asks for the last token and uses up the text on the way.
  SplitNth(text, ' ', -1, token);
  EXPECT_EQ(token, "c");
  EXPECT_TRUE(text.isEmpty());

  struct Case {
    QString text;
    qint32 number;
    QString rest;
  };
  // A result of -1 also stands for no number, so Track -1 stays uncut, while A B -7 gives -7 and
  // leaves A B. 99999999999 does not fit 32 bits and counts as no number.
  const Case cases[] = {
      {"Track 12", 12, "Track"},
      {"Track -1", -1, "Track -1"},
      {"Track x", -1, "Track x"},
      {"Track", -1, "Track"},
      {"A B -7", -7, "A B"},
      {"Track 99999999999", -1, "Track 99999999999"},
  };
  for (const Case &c : cases) {
    QString t = c.text;
    EXPECT_EQ(SplitTrailingNumber(t), c.number) << c.text.toStdString();
    EXPECT_EQ(t, c.rest) << c.text.toStdString();
  }
}

TEST(TextTools, EncodeForUrlOrHtml) {
  const QString text = QString::fromUtf8("a b&\xC3\xBC");
  EXPECT_EQ(EncodeForUrlOrHtml(text, true, false), QByteArray("a%20b%26%C3%BC"));
  // The last flag doubles the percent signs, so a printf-style format would turn %%20 back into
  // %20.
  EXPECT_EQ(EncodeForUrlOrHtml(text, true, true), QByteArray("a%%20b%%26%%C3%%BC"));
  // A URL encodes the UTF-8 bytes, so ü becomes %C3%BC; HTML gets the code point as one decimal
  // reference, 252.
  EXPECT_EQ(EncodeForUrlOrHtml(text, false, false), QByteArray("a b&#38;&#252;"));
  EXPECT_EQ(EncodeForHtml(text), QStringLiteral("a b&#38;&#252;"));
  // Address and label are both escaped, here with named entities, so a quote in the address cannot
  // end the href attribute.
  EXPECT_EQ(HtmlLink(QStringLiteral("https://x.org/?a=1&b=\"2\""), QStringLiteral("<b>")),
            QStringLiteral("<a href=\"https://x.org/?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;</a>"));
  EXPECT_EQ(EncodeForUrlOrHtml(QStringLiteral("!,-.:;?"), true, false), QByteArray("!,-.:;?"));
  // One reference per code point: an emoji is one character, a lone surrogate the replacement character.
  EXPECT_EQ(EncodeForUrlOrHtml(QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), false, false), QByteArray("a&#128512;b"));
  EXPECT_EQ(EncodeForUrlOrHtml(QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00), false, false),
            QByteArray("&#65533;x&#65533;"));
}

TEST(TextTools, MruLists) {
  QByteArrayList list{"B", "C", "D"};
  AddToMruList(list, "a", 3);
  EXPECT_EQ(list, (QByteArrayList{"a", "B", "C"}));
  list = {"B", "C", "D"};
  // The entry is trimmed and matched without regard to case, so b replaces B in its new spelling
  // and nothing drops off the end.
  AddToMruList(list, " b ", 3);
  EXPECT_EQ(list, (QByteArrayList{"b", "C", "D"}));
  AddToMruList(list, "  ", 3);
  EXPECT_EQ(list, (QByteArrayList{"b", "C", "D"}));

  QStringList wide{"Zürich", "Bern"};
  WideAddToMruList(wide, QStringLiteral("ZÜRICH"), 5);
  EXPECT_EQ(wide, (QStringList{"ZÜRICH", "Bern"}));
  // At the limit the last entry goes; an equal entry is removed first, so nothing else is lost.
  wide = {"B", "C", "D"};
  WideAddToMruList(wide, QStringLiteral("a"), 3);
  EXPECT_EQ(wide, (QStringList{"a", "B", "C"}));
  wide = {"B", "C", "D"};
  WideAddToMruList(wide, QStringLiteral("d"), 3);
  EXPECT_EQ(wide, (QStringList{"d", "B", "C"}));
  // Texts the 8-bit code page cannot hold are told apart by their own characters.
  wide = {QStringLiteral("Дом")};
  // Converted to code page 1252, both words would become three question marks and pass for the
  // same entry.
  WideAddToMruList(wide, QStringLiteral("Сад"), 3);
  EXPECT_EQ(wide, (QStringList{QStringLiteral("Сад"), QStringLiteral("Дом")}));
}

TEST(TextTools, GetUniqueName) {
  // Names are compared without regard to case and numbering starts at 2: track blocks Track, Track
  // (2) is taken, so 3 is next.
  EXPECT_EQ(GetUniqueName("Track", {"track", "Track (2)"}, " (%d)", false), QStringLiteral("Track (3)"));
  // With the last argument true, the entry track no longer blocks Track.
  EXPECT_EQ(GetUniqueName("Track", {"track"}, " (%d)", true), QStringLiteral("Track"));
  EXPECT_EQ(GetUniqueName(QStringLiteral("Трек"), {QStringLiteral("Трек")}, " %d", false), QStringLiteral("Трек 2"));
}

TEST(TextTools, TextTests) {
  // The run of three control characters becomes a single blank, unlike the file name characters
  // below, where nine give nine underscores.
  EXPECT_EQ(ReplaceControlChars(QStringLiteral("a\r\n\tb\x01"), QLatin1Char(' ')), QStringLiteral("a b "));
  EXPECT_EQ(ReplaceInvalidFileNameChars(QStringLiteral("a\"*/:<>?\\|b\t")), QStringLiteral("a_________b\t"));
  EXPECT_TRUE(ContainsAllLines(QStringLiteral("x"), QString()));
  EXPECT_FALSE(ContainsAllLines(QString(), QStringLiteral("x")));
  EXPECT_TRUE(ContainsAllLines(QStringLiteral("One\r\ntwo\nThree"), QStringLiteral("three\r\nONE")));
  EXPECT_FALSE(ContainsAllLines(QStringLiteral("One\r\ntwo"), QStringLiteral("one\nfour")));
  // A final line break adds no empty line to look for; an empty line inside the text does count.
  EXPECT_TRUE(ContainsAllLines(QStringLiteral("One\r\ntwo"), QStringLiteral("two\r\n")));
  EXPECT_FALSE(ContainsAllLines(QStringLiteral("One\r\ntwo\r\n"), QStringLiteral("two\r\n\r\none")));
  EXPECT_TRUE(ContainsAllLines(QStringLiteral("One\r\n\r\ntwo"), QStringLiteral("two\r\n\r\none")));
  EXPECT_TRUE(WideContainsText(QStringLiteral("Straße Nord"), QStringLiteral("nord")));
  // The first match wins: Köln at 1, although KÖLN at 2 matches too.
  EXPECT_EQ(WideIndexOfText({"a", "Köln", "KÖLN"}, QStringLiteral("kÖln")), 1);
  EXPECT_EQ(WideIndexOfText({"a"}, QStringLiteral("b")), -1);
  EXPECT_TRUE(IsAsciiText(QStringLiteral("abc~")));
  EXPECT_FALSE(IsAsciiText(QStringLiteral("é")));
  EXPECT_EQ(WideCharCodesToText(QStringLiteral("aé")), QStringLiteral("97,233"));
  // Bytes count as unsigned, so 0xFF gives 255 and not -1.
  EXPECT_EQ(CharCodesToText("a\xff"), QByteArray("97,255"));
  EXPECT_EQ(AddTrailingNull(""), QByteArray(1, '\0'));
  // A null already at the end is not doubled.
  EXPECT_EQ(AddTrailingNull(QByteArray("a\0", 2)), QByteArray("a\0", 2));
  EXPECT_EQ(AddTrailingNull("ab"), QByteArray("ab\0", 3));
}

TEST(TextTools, HashWideTextIsTheElfHash) {
  EXPECT_EQ(HashWideText(QString()), 0u);
  EXPECT_EQ(HashWideText(QStringLiteral("a")), 97u);
  EXPECT_EQ(HashWideText(QStringLiteral("ab")), 97u * 16 + 98);
  // Long enough for the top nibble to fold back.
  EXPECT_EQ(HashWideText(QStringLiteral("abcdefghij")), 0xABAA66Au);
}

TEST(TextTools, IsCodePageSafe) {
  // The euro sign is in code page 1252 although Latin-1 lacks it, so a Latin-1 test would wrongly
  // refuse this text.
  EXPECT_TRUE(IsCodePageSafe(QStringLiteral("Zürich €"), 1252));
  EXPECT_FALSE(IsCodePageSafe(QStringLiteral("Москва"), 1252));
  EXPECT_TRUE(IsCodePageSafe(QStringLiteral("Москва"), 1251));
  EXPECT_FALSE(IsCodePageSafe(QStringLiteral("Москва"), 0));  // the system's code page is 1252
  EXPECT_TRUE(IsCodePageSafe(QString::fromUtf8("\xC2\x81"), 1252));  // unassigned bytes round-trip
}
