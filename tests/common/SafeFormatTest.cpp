/*
 * Pins down the output of the printf-like formatter by comparing whole strings. One test covers
 * patterns that don't match their arguments, where SafeWideFormat returns the raw pattern with a
 * warning behind it and WideFormat throws FormatError. The other walks through the accepted types,
 * widths, precisions and argument indexes.
 */
#include "common/base/SafeFormat.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvel;

namespace {

const QString kWarning =
    QStringLiteral("\r\n\r\nATTENTION: A translation exception occured. Please send me a screenshot of this dialog!");

TEST(SafeWideFormat, AMismatchGivesThePatternAndTheWarning) {
  EXPECT_EQ(SafeWideFormat("%d", QStringLiteral("text")), "%d" + kWarning);
  // The calls run while the table is built, so the field pattern already holds the formatter's
  // output and result the text expected of it.
  struct Case {
    QString pattern;
    QString result;
  } cases[] = {
      {SafeWideFormat("%s files", 3), "%s files" + kWarning},
      {SafeWideFormat("%f km", 3), "%f km" + kWarning},
      {SafeWideFormat("%d of %d", 3), "%d of %d" + kWarning},
      {SafeWideFormat("%y", 3), "%y" + kWarning},
      {SafeWideFormat("50 %", 3), "50 %" + kWarning},
      {SafeWideFormat("%.f", 1.5), "%.f" + kWarning},
      {SafeWideFormat("%*d", "x", 3), "%*d" + kWarning},
      {SafeWideFormat("%d", 1.5), "%d" + kWarning},
  };
  for (const Case &c : cases) EXPECT_EQ(c.pattern, c.result);
  EXPECT_THROW(WideFormat("%d", "x"), FormatError);
}

// The underlying type is unsigned and one byte wide, so Blue has to print as FF and not as a
// negative number.
enum class TColour : quint8 { Red = 1, Blue = 255 };

// Ties round away from zero: 0.125 gives 0.13 and -0.125 gives -0.13. 2.675 gives 2.68 although
// the nearest double lies slightly below it. An index also moves the position for what follows: in
// "%1:s %0:s %s" the last placeholder comes after argument 0 and so takes argument 1, giving "b a
// b".
TEST(SafeWideFormat, FormatsEveryTypeLikeTheOriginalLanguage) {
  struct Case {
    QString got;
    const char *expected;
  } cases[] = {
      {SafeWideFormat("%d:%.2d:%.2d", 1, 2, 3), "1:02:03"},
      {SafeWideFormat("%.2d", -5), "-05"},
      {SafeWideFormat("[%5d][%-5d]", 42, 42), "[   42][42   ]"},
      {SafeWideFormat("%05d", 42), "   42"},  // no zero flag: 0 is part of the width
      {SafeWideFormat("%*d", 4, 7), "   7"},
      {SafeWideFormat("%d", std::numeric_limits<quint64>::max()), "18446744073709551615"},
      {SafeWideFormat("%d", std::numeric_limits<qint64>::min()), "-9223372036854775808"},
      {SafeWideFormat("%u", -1), "4294967295"},
      {SafeWideFormat("%x %x", 255, -1), "FF FFFFFFFF"},
      {SafeWideFormat("%x", qint64(-1)), "FFFFFFFFFFFFFFFF"},
      {SafeWideFormat("%.4x", 10), "000A"},
      {SafeWideFormat("%f|%0f|%.0f", 1.0, 2.5, 2.5), "1.00|2.50|3"},
      {SafeWideFormat("%.2f %.2f %.2f", 0.125, -0.125, 2.675), "0.13 -0.13 2.68"},
      {SafeWideFormat("%.1f", 9.96), "10.0"},
      {SafeWideFormat("%.8f", 48.12345678912), "48.12345679"},
      {SafeWideFormat("%.10f", 1e-12), "0.0000000000"},
      {SafeWideFormat("%10.2f|", 3.14159), "      3.14|"},
      {SafeWideFormat("%e", 12345.678), "1.23456780000000E+004"},
      {SafeWideFormat("%.3e", -0.00012345), "-1.23E-004"},
      {SafeWideFormat("%g %g %g %g %g", 0.5, 100.0, 1e20, 0.00001, 0.000001), "0.5 100 1E20 0.00001 1E-6"},
      {SafeWideFormat("%n", 1234567.891), "1,234,567.89"},
      {SafeWideFormat("%f %f", std::nan(""), -HUGE_VAL), "NAN -INF"},
      {SafeWideFormat("%s|%.3s|%-4s|%4s", "abc", "abcdef", "ab", "ab"), "abc|abc|ab  |  ab"},
      {SafeWideFormat("%s%s", QChar(0x00E9), QByteArray("\xC3\xBC")), "\xC3\xA9\xC3\xBC"},
      {SafeWideFormat("%1:s %0:s %s", "a", "b", "c"), "b a b"},
      {SafeWideFormat("100%% %D %S", 5, "x"), "100% 5 x"},
      {SafeWideFormat("no placeholders", 1, 2), "no placeholders"},
      {SafeWideFormat("%d %x", TColour::Red, TColour::Blue), "1 FF"},
      {SafeWideFormat("%.1f", 2.25L), "2.3"},
  };
  // The expected texts are UTF-8 bytes, so they are decoded as such before the comparison.
  for (const Case &c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

}  // namespace
