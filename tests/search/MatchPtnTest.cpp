#include "search/MatchPtn.h"

#include <QString>
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <clocale>
#include <random>

namespace quorvel {
namespace {

TEST(MatchPatternTest, WildcardsAndSets) {
  struct Case {
    const char *text;
    const char *pattern;
    bool matches;
  } cases[] = {
      {"BERLIN", "BER*", true},
      {"BERN", "BER*", true},
      {"BRLIN", "B?RLIN", false},
      {"BERLIN", "B?RLIN", true},
      {"BONN", "[A-C]*", true},
      {"BONN", "[^B]*", false},
      {"ANN", "[^B]*", true},
      {"X", "[^]", true},       // the first "]" closes the negated set: any one character
      {"X", "[]X]", false},     // a set may not start with "]"
      {"[", "[[]", false},      // nor with "["
      {"A", "[A", false},       // no closing "]"
      {"", "[A]", false},       // a set needs a character
      {"", "?", false},
      {"", "*", true},
      {"", "", true},
      {"ABC", "", false},
      {"ABC", "A*C", true},
      {"ABC", "A*B", false},
      {"AXBXC", "*X*C", true},
      {"A-B", "A[-]B", true},
      {"B", "[A-]", false},     // a "-" before "]" is itself
      {"-", "[A-]", true},
      {"ABCD", "AB", false},    // the whole text must match
      {"AB", "ABCD", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MatchPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
        << c.text << " ~ " << c.pattern;
  }
}

// Where the two agree by definition (no backslash; sets that do not start with "]", "[" or "!"
// after an optional "^"; ranges in code order) the matcher must answer as glibc's fnmatch.
// Texts stay ASCII: this glibc's fnmatch miscounts multi-byte characters under C.UTF-8 when the
// pattern is ASCII ("a?" does not match "a\u00e9").
TEST(MatchPatternTest, AgreesWithFnmatchOnGeneratedPatterns) {
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  const QString alphabet = QStringLiteral(u"ab-]^!.xyz/");
  const QString setMembers = QStringLiteral(u"abz.x~");
  std::mt19937 random(31);
  const auto pick = [&](const QString &from) { return from[static_cast<qsizetype>(random() % from.size())]; };
  const auto makeSet = [&]() {
    QString set = QStringLiteral("[");
    if (random() % 2 == 0) set += u'^';
    const int members = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < members; ++i) {
      QChar first = pick(setMembers);
      set += first;
      if (random() % 3 == 0) {
        QChar last = pick(setMembers);
        if (last < first) std::swap(first, last);
        set.back() = first;
        set += u'-';
        set += last;
      }
    }
    return set + u']';
  };
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int textLength = static_cast<int>(random() % 7);
    for (int i = 0; i < textLength; ++i) text += pick(alphabet);
    QString pattern;
    const int patternLength = static_cast<int>(random() % 6);
    for (int i = 0; i < patternLength; ++i) {
      switch (random() % 6) {
        case 0: pattern += u'*'; break;
        case 1: pattern += u'?'; break;
        case 2: pattern += makeSet(); break;
        default:
          // Literal characters, taken from the text now and then so that patterns do match.
          pattern += !text.isEmpty() && random() % 2 == 0 ? pick(text) : pick(alphabet);
          if (pattern.back() == u'!' || pattern.back() == u'^' || pattern.back() == u']') pattern.back() = u'a';
      }
    }
    const bool expected =
        fnmatch(pattern.toUtf8().constData(), text.toUtf8().constData(), FNM_NOESCAPE) == 0;
    EXPECT_EQ(MatchPattern(text, pattern), expected) << text.toStdString() << " ~ " << pattern.toStdString();
    ++compared;
  }
  std::setlocale(LC_ALL, "C");
  EXPECT_GT(compared, 0);
}

// The places where this matcher differs from fnmatch on purpose.
TEST(MatchPatternTest, DiffersFromFnmatchByDesign) {
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  struct Case {
    const char *text;
    const char *pattern;
    bool matches;  // this matcher's answer; fnmatch gives the other one
  } cases[] = {
      {"x", "[^]", true},      // fnmatch reads "]" as a member and the set as unclosed
      {"b", "[!a]", false},    // "!" is no negation here, just a member
      {"]", "[]]", false},     // a set starting with "]" never matches here
      {"[a", "[a", false},     // an unclosed set never matches; fnmatch takes "[" literally
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(MatchPattern(text, pattern), c.matches) << c.text << " ~ " << c.pattern;
    const bool glibc = fnmatch(c.pattern, c.text, FNM_NOESCAPE) == 0;
    EXPECT_NE(glibc, c.matches) << c.text << " ~ " << c.pattern;
  }
  std::setlocale(LC_ALL, "C");
}

// A pattern of many stars against a long text that never matches stays linear in the stars.
TEST(MatchPatternTest, ManyStarsDoNotBacktrackExponentially) {
  const QString text(20000, u'A');
  EXPECT_FALSE(MatchPattern(text, QString(QStringLiteral("*A")).repeated(40) + u'B'));
  EXPECT_TRUE(MatchPattern(text, QString(QStringLiteral("*A")).repeated(40)));
}

}  // namespace
}  // namespace quorvel
