#include "search/MatchPtn.h"

#include <QString>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvel
