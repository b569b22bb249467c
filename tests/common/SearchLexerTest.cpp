/*
 * Checks the lexer that cuts a search condition into tokens, one call at a time. NextSearchToken
 * puts the next token into its last argument and, if asked to remove, takes it off the front of
 * the text, so repeated calls walk through a condition. The table checks both the token and the
 * remaining text, because the remainder is where the next call starts.
 */
#include <gtest/gtest.h>

#include <QByteArrayList>

#include "common/text/SearchLexer.h"

using namespace quorvel;

namespace {

struct Options {
  // Blanks are then tokens of their own, one at a time: "  x" gives " " and leaves " x".
  bool keepBlanks = false;
  // "-12 " then splits into "-" and "12 " instead of giving the number -12.
  bool minusNeverSigns = false;
  // Splits operators and quotes into single characters, but an identifier such as ab12_c still
  // comes out whole.
  bool oneChar = false;
  bool minusInIdentifiers = false;
};

struct Case {
  const char *text;
  const char *token;
  const char *rest;
  Options options;
};

}  // namespace

TEST(SearchLexer, CutsTheNextToken) {
  // A date takes one following blank with it, so "2012-05-17 and" leaves "and", while a time
  // leaves the blank in place.
  const Case cases[] = {
      {"  abc=5", "abc", "=5", {}},
      {"=5", "=", "5", {}},
      {"'it''s' x", "'it''s'", " x", {}},
      {"a'b'", "a", "'b'", {}},
      {"'open", "'open", "", {}},
      {"-12 ", "-12", " ", {}},
      {"-12 ", "-", "12 ", {.minusNeverSigns = true}},
      {"1,5.2x", "1,5.2", "x", {}},
      {"2012-05-17 and", "2012-05-17", "and", {}},
      {"2012-05 x", "2012-05", "x", {}},
      {"2012-05-17T10:20:30+02:00)", "2012-05-17T10:20:30+02:00", ")", {}},
      {"2012-05-17T10:20:30-05:30", "2012-05-17T10:20:30-05:30", "", {}},
      {"2012-05-17T10:20:30Z,1", "2012-05-17T10:20:30Z", ",1", {}},
      {"2012-05-17x", "2012", "-05-17x", {}},
      {"2012-99-99=", "2012-99-99", "=", {}},  // only the pattern is checked
      {"12:30:00=", "12:30:00", "=", {}},
      {"12:30:00 x", "12:30:00", " x", {}},  // no blank consumed after a time
      {"12:30", "12", ":30", {}},
      {">= 3", ">=", " 3", {}},
      {"((a", "(", "(a", {}},
      {">= 3", ">", "= 3", {.oneChar = true}},
      {"'a'", "'", "a'", {.oneChar = true}},
      {"ab12_c", "ab12_c", "", {.oneChar = true}},
      {"ab-cd", "ab", "-cd", {}},
      {"ab-cd", "ab-cd", "", {.minusInIdentifiers = true}},
      {"\xC3\xA4x1 y", "\xC3\xA4x1", " y", {}},
      {"", "", "", {}},
      {"   ", "", "", {}},
      {"  x", " ", " x", {.keepBlanks = true}},
      {"%{Name}", "%", "{Name}", {.keepBlanks = true, .minusNeverSigns = true, .oneChar = true}},
      {"x.y", "x", ".y", {}},
      {"<>a", "<>", "a", {}},
  };
  for (const Case &c : cases) {
    // The stale token shows that the call overwrites it even when there is nothing to read, as
    // with "" or "   ".
    QByteArray text = c.text, token = "stale";
    NextSearchToken(text, c.options.keepBlanks, true, c.options.minusNeverSigns, c.options.oneChar,
                    c.options.minusInIdentifiers, token);
    EXPECT_EQ(token, QByteArray(c.token)) << c.text;
    EXPECT_EQ(text, QByteArray(c.rest)) << c.text;
  }
}

TEST(SearchLexer, WithoutRemoveTheTextStays) {
  QByteArray text = "  2012-05-17 and", token;
  NextSearchToken(text, false, false, false, false, false, token);
  EXPECT_EQ(token, QByteArray("2012-05-17"));
  EXPECT_EQ(text, QByteArray("  2012-05-17 and"));
}

TEST(SearchLexer, TokensOfAConditionInOrder) {
  QByteArray text = "(City = 'New ''York''') OR Date >= 2020-01-01", token;
  QByteArrayList tokens;
  for (;;) {
    NextSearchToken(text, false, true, false, false, false, token);
    // An empty token marks the end of the text. The loop gets there because each call removes what
    // it returned.
    if (token.isEmpty()) break;
    tokens << token;
  }
  EXPECT_EQ(tokens, (QByteArrayList{"(", "City", "=", "'New ''York'''", ")", "OR", "Date", ">=", "2020-01-01"}));
}
