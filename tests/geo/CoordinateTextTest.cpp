/*
 * Checks the conversion of coordinates to and from text: degrees with minutes and seconds, decimal
 * numbers, geo keywords and JSON. The reading tests look at the returned stop position as well as
 * the value, because a caller reads a latitude and longitude pair by starting the second call just
 * behind the stop of the first. A coordinate of 1000 stands for "not set" throughout, and most of
 * the writers turn it into empty text or null.
 */
#include "geo/CoordinateText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace quorvel {
namespace {

// Built from its code point, so it does not depend on the encoding of this source file.
const QString kDeg = QString(QChar(0x00B0));

// The case of the language code does not matter, and an empty code gives the English letter.
TEST(CoordinateText, ReferenceLettersByLanguage) {
  EXPECT_EQ(SouthRefLetter(QStringLiteral("nl")), QStringLiteral("Z"));
  EXPECT_EQ(SouthRefLetter(QStringLiteral("NL")), QStringLiteral("Z"));
  EXPECT_EQ(SouthRefLetter(QString()), QStringLiteral("S"));
  EXPECT_EQ(WestRefLetter(QStringLiteral("NL")), QStringLiteral("W"));
}

TEST(CoordinateText, ToSexagesimal) {
  struct Case {
    bool latitude;
    const char *language;
    bool withSeconds;
    double value;
    // The sign moves into the letter, so -0.5 becomes W0 and 30 minutes. Seconds have two decimals
    // and minutes four. 48.9999999 is 0.00036 seconds short of 49, which would round to 60.00 and
    // so carries up to 49; 47.99999 is 0.036 seconds short and stays at 59.96.
    QString expected;
  } cases[] = {
      {true, "EN", true, 48.5, "N48" + kDeg + "30'0.00\""},
      {true, "nl", false, -33.25, "Z33" + kDeg + "15.0000'"},
      {false, "DE", true, -0.5, "W0" + kDeg + "30'0.00\""},
      {false, "EN", true, 11.5824388889, "E11" + kDeg + "34'56.78\""},
      // rounding carries into minutes and degrees instead of printing 60
      {true, "EN", true, 48.9999999, "N49" + kDeg + "0'0.00\""},
      {true, "EN", false, 48.99999999, "N49" + kDeg + "0.0000'"},
      {true, "EN", true, 47.99999, "N47" + kDeg + "59'59.96\""},
  };
  for (const Case &c : cases) {
    const QString language = QString::fromLatin1(c.language);
    const QString text = c.latitude ? LatitudeToSexagesimal(language, c.withSeconds, c.value)
                                    : LongitudeToSexagesimal(language, c.withSeconds, c.value);
    EXPECT_EQ(text, c.expected) << c.value;
  }
}

TEST(CoordinateText, SexagesimalToDecimal) {
  struct Case {
    QString text;
    const char *language;
    int stop;
    // A stop of 0 means the text was refused, as for 61 minutes, 61 seconds, two decimal points or
    // 181 degrees. Otherwise it tells where reading ended: 11 is the index of the seconds mark in
    // the first row, while "S33" with 15 minutes has 7 characters and gives 8, one past its
    // length. A fraction of a minute becomes seconds, so 8.5 is 8 minutes and 30 seconds, with a
    // point or a comma. The letter may stand before or behind the numbers.
    double value;
  } cases[] = {
      {"N48" + kDeg + "8'12.34\"", "EN", 11, 48 + 8 / 60.0 + 12.34 / 3600},
      {"E11" + kDeg + "34'56.78\"", "EN", 12, 11 + 34 / 60.0 + 56.78 / 3600},
      {"S33" + kDeg + "15'", "EN", 8, -33.25},
      {"33 15 30", "EN", 8, 33 + 15 / 60.0 + 30 / 3600.0},
      {"E13 24 40.92", "EN", 12, 13 + 24 / 60.0 + 40.92 / 3600},
      {"33 15 30'", "EN", 7, 33.25},
      {"48.75", "EN", 6, 48},
      {"48" + kDeg + "8.5'", "EN", 8, 48 + 8 / 60.0 + 30 / 3600.0},
      {"48" + kDeg + "8,5'", "EN", 8, 48 + 8 / 60.0 + 30 / 3600.0},
      {"Z10", "NL", 4, -10},
      {"O5", "NL", 3, 5},
      {"w12 30", "EN", 7, -12.5},
      {"N", "EN", 0, 0},
      {"48" + kDeg + "61'", "EN", 0, 0},
      {"10 0 61 ", "EN", 0, 0},
      {"", "EN", 0, 0},
      {"1.2.3", "EN", 0, 0},
      {"181", "EN", 0, 0},
      {"-12" + kDeg + "30'", "EN", 8, -12.5},
      {QStringLiteral(u"12\u00BA30'"), "EN", 7, 12.5},
      {" -12 30", "EN", 8, -12.5},
      {"+12 30", "EN", 7, 12.5},
      {"48N", "EN", 4, 48},
      {"13 24 40.92E", "EN", 12, 13 + 24 / 60.0 + 40.92 / 3600},
      {"12 30W", "EN", 6, -12.5},
      {"1e5", "EN", 0, 0},
      {"12x30", "EN", 0, 0},
      {"abc", "EN", 0, 0},
  };
  for (const Case &c : cases) {
    // A number no row expects, so a call that reports success without setting the value is
    // noticed.
    double value = -999;
    const int stop = SexagesimalToDecimal(c.text, QString::fromLatin1(c.language), value);
    EXPECT_EQ(stop, c.stop) << qPrintable(c.text);
    // The value is compared for accepted text only; the 0 in the refused rows is just a filler.
    if (c.stop > 0) {
      EXPECT_NEAR(value, c.value, 1e-12) << qPrintable(c.text);
    }
  }
}

TEST(CoordinateText, SexagesimalPairReadsOnAfterTheStop) {
  const QString text = "N48" + kDeg + "8'12.34\" E11" + kDeg + "34'56.78\"";
  double latitude = 0;
  double longitude = 0;
  const int stop = SexagesimalToDecimal(text, QStringLiteral("EN"), latitude, 90);
  ASSERT_EQ(stop, 11);
  // Index 11 is the seconds mark, so the rest starts at 12 with the blank before "E11", which the
  // second call has to skip.
  ASSERT_GT(SexagesimalToDecimal(text.mid(stop + 1), QStringLiteral("EN"), longitude), 0);
  EXPECT_NEAR(latitude, 48.1367611, 1e-7);
  EXPECT_NEAR(longitude, 11.5824388, 1e-7);
}

TEST(CoordinateText, SexagesimalPairWithSecondsAtTheEnd) {
  const QString text = QStringLiteral("N52 33 7.76 E13 24 40.92");
  double latitude = 0;
  double longitude = 0;
  const int stop = SexagesimalToDecimal(text, QStringLiteral("EN"), latitude, 90);
  // Without a seconds mark the stop is the blank after 7.76, also index 11, and the rest starts
  // right at "E13".
  ASSERT_EQ(stop, 11);
  ASSERT_GT(SexagesimalToDecimal(text.mid(stop + 1), QStringLiteral("EN"), longitude), 0);
  EXPECT_NEAR(latitude, 52 + 33 / 60.0 + 7.76 / 3600, 1e-12);
  EXPECT_NEAR(longitude, 13 + 24 / 60.0 + 40.92 / 3600, 1e-12);
}

TEST(CoordinateText, LatitudeLimitRefusesOutOfRangeInput) {
  double value = 0;
  EXPECT_EQ(SexagesimalToDecimal(QStringLiteral("N91 0 0\""), QStringLiteral("EN"), value, 90), 0);
  EXPECT_GT(SexagesimalToDecimal(QStringLiteral("E179 59"), QStringLiteral("EN"), value, 180), 0);
}

TEST(CoordinateText, GeoTags) {
  // The old keywords differ in case from those written, to show that they are found and replaced
  // regardless of case. Other keywords keep their place and the new ones go to the end.
  TKeywordList keywords{{"Geo:Lat=1", 0}, {"beach", 0}, {"GEOTAGGED", 0}};
  SetGeoTags(keywords, 1.5, 2.25);
  const TKeywordList expected{{"beach", 0}, {"geotagged", 0}, {"geo:lat=1.50000000", 0}, {"geo:lon=2.25000000", 0}};
  EXPECT_EQ(keywords, expected);

  double latitude = 0;
  double longitude = 0;
  EXPECT_TRUE(GetGeoTagsCoordinate(keywords, latitude, longitude));
  EXPECT_EQ(latitude, 1.5);
  EXPECT_EQ(longitude, 2.25);

  // An unset latitude removes the geo keywords and adds none, even though the longitude is valid.
  SetGeoTags(keywords, 1000, 2.25);
  EXPECT_EQ(keywords, (TKeywordList{{"beach", 0}}));
  EXPECT_FALSE(HasGeoTags(keywords));
}

TEST(CoordinateText, GeoTagQueries) {
  const TKeywordList keywords{{"beach", 1}, {"GEO:LON=oops", 2}, {"geo:lat=48.5", 1}};
  EXPECT_TRUE(HasGeoTags(keywords));
  // With a number given, a keyword counts only if it carries that number; here 2 belongs to
  // "GEO:LON=oops".
  EXPECT_TRUE(HasGeoTags(keywords, 2));
  EXPECT_FALSE(HasGeoTags({{"beach", 1}}, -1));
  EXPECT_FALSE(HasGeoTags({{"geotagged", 3}}, 1));

  double latitude = 0;
  double longitude = 0;
  // "oops" is not a number, so there is no longitude and the pair as a whole fails.
  EXPECT_FALSE(GetGeoTagsCoordinate(keywords, latitude, longitude));
  EXPECT_EQ(latitude, 48.5);  // a latitude found without a longitude stays
  EXPECT_EQ(longitude, 1000);
}

TEST(CoordinateText, Json) {
  // One unset half is enough to make the whole coordinate null.
  EXPECT_EQ(CoordinateToJson(1000, 5), QStringLiteral("null"));
  EXPECT_EQ(CoordinateToJson(48.1, -11.5), QStringLiteral("{\"lat\":48.1000000000,\"lng\":-11.5000000000}"));
  EXPECT_EQ(TGeoCoordinate(1, 2).ToJson(), QStringLiteral("{\"lat\":1.0000000000,\"lng\":2.0000000000}"));
  EXPECT_EQ(CoordinatesToJson({}), QStringLiteral("[]"));
  // In a list an unset coordinate keeps its place and is written as 1000 instead of null.
  EXPECT_EQ(CoordinatesToJson({TGeoCoordinate(1, 2), TGeoCoordinate()}),
            QStringLiteral("[[1.0000000000,2.0000000000],[1000.0000000000,1000.0000000000]]"));
}

TEST(CoordinateText, FormatDecimalAndText) {
  const TGeoCoordinate c(1.5, 2);
  // Asking for nine decimals gives eight, the most that are written.
  EXPECT_EQ(c.FormatDecimal(9, false), QStringLiteral("1.50000000 2.00000000"));
  EXPECT_EQ(c.FormatDecimal(0, false), QStringLiteral("2 2"));
  EXPECT_EQ(c.FormatDecimal(7, false), QStringLiteral("1.5000000 2.0000000"));
  EXPECT_EQ(TGeoCoordinate().FormatDecimal(3, false), QString());

  // Holds the default locale of the moment. setDefault works on the whole process, so it has to be
  // put back for later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German));
  // With true the decimal sign follows the locale, a comma in German; with false it stays a point.
  EXPECT_EQ(c.FormatDecimal(1, true), QStringLiteral("1,5 2,0"));
  EXPECT_EQ(c.FormatDecimal(1, false), QStringLiteral("1.5 2.0"));
  QLocale::setDefault(previous);

  const TGeoCoordinate south(-33.25, -0.5);
  // The first argument picks the form: 0 for decimal, 1 for degrees, minutes and seconds, 2 for
  // degrees and minutes. The count of 2 decimals shapes the decimal form, while the minutes keep
  // their four.
  EXPECT_EQ(south.FormatText(0, "EN", 2, false), QStringLiteral("-33.25 -0.50"));
  EXPECT_EQ(south.FormatText(1, "EN", 2, false), "S33" + kDeg + "15'0.00\" W0" + kDeg + "30'0.00\"");
  EXPECT_EQ(south.FormatText(2, "NL", 2, false), "Z33" + kDeg + "15.0000' W0" + kDeg + "30.0000'");
  EXPECT_EQ(TGeoCoordinate().FormatText(1, "EN", 2, false), QString());
}

}  // namespace
}  // namespace quorvel
