// Typed numbers: a comma is a decimal point, never a thousands separator, and a text that is no
// number is told apart from an empty one.
#include <gtest/gtest.h>

#include "common/text/UserNumber.h"

using namespace quorvel;

// A single comma or point splits whole part from fraction, so "1,234" reads as 1.234 and not as
// 1234. With both marks, as in "1.234,5", the text is refused rather than guessed at.
TEST(UserNumber, CommaIsADecimalPointAndNothingGroupsDigits) {
  using S = TUserNumberState;
  struct Case {
    const char *text;
    S state;
    double value;
  };
  const Case cases[] = {
      {"1,5", S::Number, 1.5},
      {" 60,0 ", S::Number, 60},
      {"-12.25", S::Number, -12.25},
      {",5", S::Number, 0.5},
      {"1,234", S::Number, 1.234},
      {"1.234,5", S::Unreadable, 0},
      {"1'234,5", S::Unreadable, 0},
      {"1 234", S::Unreadable, 0},
      {"1234,5 m", S::Unreadable, 0},
      {"12x,5", S::Unreadable, 0},
      {"1x2,5", S::Unreadable, 0},
      {"inf", S::Unreadable, 0},
      {"nan", S::Unreadable, 0},
      {"", S::Empty, 0},
      {"   ", S::Empty, 0},
  };
  for (const Case &c : cases) {
    const TUserNumber read = ReadUserNumber(QString::fromUtf8(c.text));
    EXPECT_EQ(read.State, c.state) << c.text;
    // The value is compared for readable texts alone; the 0 in the other rows is a filler.
    if (c.state == S::Number) {
      EXPECT_DOUBLE_EQ(read.Value, c.value) << c.text;
    }
  }
}

// The classification looks at the form and not at the fraction's worth: "1,5" and "60,0" are both
// Fraction. Telling them apart is left to DropZeroFraction, which shortens "60,0" to "60" and
// keeps "1,5".
TEST(UserNumber, WholeNumberBoxesTakeAFractionOnlyWhenItIsZero) {
  using W = TWholeNumberTyping;
  struct Case {
    const char *text;
    W typing;
    // A text with nothing to drop comes back unchanged, refused ones included; ",0" stays too,
    // having no digit before the comma.
    const char *whole;  // after the zero fraction is dropped
  };
  const Case cases[] = {
      {"60", W::Digits, "60"},
      {"-7", W::Digits, "-7"},
      {"", W::Digits, ""},
      {"-", W::Digits, "-"},
      {"60,", W::Fraction, "60"},
      {"60,0", W::Fraction, "60"},
      {"60.00", W::Fraction, "60"},
      {"-3,0", W::Fraction, "-3"},
      {"1,5", W::Fraction, "1,5"},
      {"1.234", W::Fraction, "1.234"},
      {",0", W::Fraction, ",0"},
      {"1.234,5", W::Refused, "1.234,5"},
      {"1'234", W::Refused, "1'234"},
      {"12x", W::Refused, "12x"},
      {"1 5", W::Refused, "1 5"},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ClassifyWholeNumberTyping(text), c.typing) << c.text;
    EXPECT_EQ(DropZeroFraction(text), QString::fromUtf8(c.whole)) << c.text;
  }
}
