/*
 * Checks how Variant compares, converts and stores its values. Equality is tested through
 * VariantsEqual, with its tolerance, and through the == operator; conversions are tested for the
 * error they raise. The last test assigns values of different kinds over one another and reads
 * each result through all the typed readers, which give zero or an empty text for a kind they do
 * not hold.
 */
#include <gtest/gtest.h>

#include "common/base/Errors.h"
#include "common/values/Variant.h"

#include <utility>

using namespace quorvel;

TEST(Variant, VariantsEqualFollowsItsRules) {
  struct Case {
    const char *name;
    Variant a, b;
    // 0 asks for the default tolerance. The rows place it between the two differences tried:
    // 0.000000001 still counts as equal, 0.0000001 no longer does.
    double epsilon;
    bool equal;
  };
  // Null and empty differ here: null equals 0 but not an empty text, while an empty variant equals
  // both. Two dates get no tolerance, yet a date against a double does. Currency is given in
  // ten-thousandths, so 15000 equals 1.5.
  const Case cases[] = {
      {"doubles within the default epsilon", Variant(1.0), Variant(1.000000001), 0, true},
      {"doubles outside the default epsilon", Variant(1.0), Variant(1.0000001), 0, false},
      {"doubles within a given epsilon", Variant(100.0), Variant(100.009), 0.01, true},
      {"doubles outside a given epsilon", Variant(100.0), Variant(100.02), 0.01, false},
      {"date against double", Variant::FromDate(2.0), Variant(2.000000001), 0, true},
      {"two dates compare exactly", Variant::FromDate(2.0), Variant::FromDate(2.000000001), 0, false},
      {"wide texts are case-sensitive", Variant(QStringLiteral("abc")), Variant(QStringLiteral("ABC")), 0, false},
      {"equal wide texts", Variant(QStringLiteral("abc")), Variant(QStringLiteral("abc")), 0, true},
      {"null and integer 0", Variant::Null(), Variant(0), 0, true},
      {"integer 0 and null", Variant(0), Variant::Null(), 0, true},
      {"null and integer 1", Variant::Null(), Variant(1), 0, false},
      {"null and empty text", Variant::Null(), Variant(QString()), 0, false},
      {"two nulls", Variant::Null(), Variant::Null(), 0, true},
      {"empty and empty text", Variant(), Variant(QString()), 0, true},
      {"empty and 0", Variant(), Variant(0), 0, true},
      {"integer and equal double", Variant(3), Variant(3.0), 0, true},
      {"text that is a number", Variant(QStringLiteral("3")), Variant(3), 0, true},
      {"text that is no number", Variant(QStringLiteral("x")), Variant(3), 0, false},
      {"8-bit and wide text", Variant::FromAnsi("abc"), Variant(QStringLiteral("abc")), 0, true},
      {"currency and double", Variant::FromCurrency(15000), Variant(1.5), 0, true},
  };
  for (const Case &c : cases) EXPECT_EQ(VariantsEqual(c.a, c.b, c.epsilon), c.equal) << c.name;
}

// Blanks around a number are accepted, other trailing characters are not: " 12 " gives 12, "1a"
// raises.
TEST(Variant, ConversionsThatCannotWorkRaise) {
  EXPECT_THROW(Variant::Null().ToDouble(), Error);
  EXPECT_THROW(Variant(QStringLiteral("1a")).ToInt64(), Error);
  EXPECT_EQ(Variant(QStringLiteral(" 12 ")).ToInt64(), 12);
  EXPECT_FALSE(Variant(QStringLiteral("1a")) == Variant(1));  // equality turns the error into false
}

// Values out of range wrap to the type's width: 300 - 256 = 44 for a byte, 40000 - 65536 = -25536
// for 16 bits, and -1 + 4294967296 = 4294967295 for an unsigned 32-bit type. A Single keeps the
// rounding of a float, so 0.1 does not read back as the double 0.1.
TEST(Variant, IntegerTypesKeepTheirWidth) {
  EXPECT_EQ(Variant::FromInteger(VariantType::Byte, 300).IntegerValue(), 44);
  EXPECT_EQ(Variant::FromInteger(VariantType::SmallInt, 40000).IntegerValue(), -25536);
  EXPECT_EQ(Variant::FromInteger(VariantType::LongWord, -1).IntegerValue(), 4294967295LL);
  EXPECT_EQ(Variant::FromReal(VariantType::Single, 0.1).RealValue(), double(0.1f));
}

// The type is kept beside the value in little room: copying or moving a value of one kind over one of
// another keeps the new value's type and value whole, and a value of another kind reads as nothing.
TEST(Variant, AValueGivenOverAnotherKeepsItsTypeAndValue) {
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(qint32(-7)),
                            Variant(true),
                            Variant::FromCurrency(-10000),
                            Variant(2.5),
                            Variant::FromDate(45000.25),
                            Variant(QStringLiteral("wide text")),
                            Variant::FromAnsi("8-bit text")};
  // Reads both sides through all four readers, so a remnant of the overwritten value shows up even
  // when the type is right.
  auto same = [](const Variant &a, const Variant &b) {
    return a.Type() == b.Type() && a.IntegerValue() == b.IntegerValue() && a.RealValue() == b.RealValue() &&
           a.WideValue() == b.WideValue() && a.AnsiValue() == b.AnsiValue();
  };
  for (const Variant &before : values) {
    for (const Variant &after : values) {
      Variant copied = before;
      copied = after;
      EXPECT_TRUE(same(copied, after)) << int(before.Type()) << " -> " << int(after.Type());
      Variant moved = before;
      // The move takes from a copy, because the table's entries are const and serve the later
      // pairs as well.
      Variant source = after;
      moved = std::move(source);
      EXPECT_TRUE(same(moved, after)) << int(before.Type()) << " -> " << int(after.Type());
    }
  }
  EXPECT_EQ(Variant(QStringLiteral("x")).IntegerValue(), 0);
  EXPECT_EQ(Variant(qint32(3)).RealValue(), 0);
  EXPECT_TRUE(Variant(2.5).WideValue().isEmpty());
  EXPECT_TRUE(Variant(QStringLiteral("x")).AnsiValue().isEmpty());
}
