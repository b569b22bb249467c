/*
 * Checks how typed coordinates are read and how links to map services are built from a position.
 * Tables of texts go through a parser for decimal pairs, through the wider one that also takes
 * degrees with direction letters, and through the test for bad input. The remaining tests pin the
 * wording of the error message and the list of services with their filled-in addresses.
 */
#include <gtest/gtest.h>

#include "map/commands/MapCoordinateInput.h"
#include "map/layers/MapServices.h"

namespace quorvel {
namespace {

// A comma can be a decimal sign or a separator: "52,5 13,4" and "52.5, 13.4" both give 52.5 and
// 13.4. Degrees, minutes and seconds add up as 52 + 33/60 + 7.76/3600 = 52.552156. A single number
// is no pair and fails both parsers.
TEST(MapCoordinateInput, ReadsDecimalAndDegreePairs) {
  const struct {
    const char *text;
    bool decimal;  // read by the decimal parser
    bool valid;    // read by one of the two
    double latitude, longitude;
  } cases[] = {
      {"52,5 13,4", true, true, 52.5, 13.4},
      {"52.5, 13.4", true, true, 52.5, 13.4},
      {"  52.552154; 13.411367 ", true, true, 52.552154, 13.411367},
      {"52.5° 13.4", true, true, 52.5, 13.4},
      {"-33.9  151.2", true, true, -33.9, 151.2},
      {"N52 33 7.76 E13 24 40.92", false, true, 52.552156, 13.411367},
      {"N52°33'7.76\" E13°24'40.92\"", false, true, 52.552156, 13.411367},
      {"N52°33.13' E13°24.68'", false, true, 52.552167, 13.411333},
      {"S33 54 0 W151 12 0", false, true, -33.9, -151.2},
      {"52.5", false, false, 0, 0},
      {"Berlin", false, false, 0, 0},
      {"", false, false, 0, 0},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    double latitude = 0;
    double longitude = 0;
    EXPECT_EQ(ParseDecimalCoordinates(text, latitude, longitude), c.decimal) << c.text;
    EXPECT_EQ(ParseCoordinateInput(text, QStringLiteral("en"), latitude, longitude), c.valid) << c.text;
    // Bad input is text that neither parser takes. "Berlin" is bad, whereas an empty field is
    // invalid without being bad.
    EXPECT_EQ(IsBadCoordinateInput(text, QStringLiteral("en")), !c.valid && !text.trimmed().isEmpty()) << c.text;
    // Rows without a valid reading carry zeros as fillers, which must not be compared.
    if (!c.valid) continue;
    EXPECT_NEAR(latitude, c.latitude, 1e-6) << c.text;
    EXPECT_NEAR(longitude, c.longitude, 1e-6) << c.text;
  }
}

// Every form of the error message's examples, turned south and west: the longitude keeps its letter
// whether the latitude ends with seconds, minutes or degrees.
TEST(MapCoordinateInput, SouthAndWestLettersTurnTheirValues) {
  const struct {
    const char *text;
    // The direction letters depend on the language: with "nl", Z marks a southern latitude, so
    // "Z33 15" is -(33 + 15/60) = -33.25.
    const char *language;
    double latitude, longitude;
  } cases[] = {
      {"-52.552154; -13.411367", "en", -52.552154, -13.411367},
      {"-52,552154 -13,411367", "en", -52.552154, -13.411367},
      {"S52°33'7.76\" W13°24'40.92\"", "en", -52.552156, -13.411367},
      {"S52°33'7.76\"W13°24'40.92\"", "en", -52.552156, -13.411367},
      {"S52 33 7.76 W13 24 40.92", "en", -52.552156, -13.411367},
      {"N52°33.13' W13°24.68'", "en", 52.552167, -13.411333},
      {"S52°33.13' E13°24.68'", "en", -52.552167, 13.411333},
      {"S52 33.13 W13 24.68", "en", -52.552167, -13.411333},
      {"N52 33,13 W13 24,68", "en", 52.552167, -13.411333},
      {"S33 15 W70 40", "en", -33.25, -70.666667},
      {"S33° W70°", "en", -33, -70},
      {"Z33 15 W70 40", "nl", -33.25, -70.666667},
  };
  for (const auto &c : cases) {
    double latitude = 0;
    double longitude = 0;
    // An ASSERT, because after a failed reading the two values below would mean nothing.
    ASSERT_TRUE(ParseCoordinateInput(QString::fromUtf8(c.text), QString::fromLatin1(c.language), latitude, longitude))
        << c.text;
    EXPECT_NEAR(latitude, c.latitude, 1e-6) << c.text;
    EXPECT_NEAR(longitude, c.longitude, 1e-6) << c.text;
  }
}

TEST(MapCoordinateInput, ErrorTextShowsExamplesWithTheSeparator) {
  const QString text = CoordinateInputErrorText(QLatin1Char(','));
  EXPECT_TRUE(text.startsWith(QStringLiteral("You put in the coordinate values in a wrong format.\r\n"
                                             "Please put them in like this:\r\n\r\n  52,552154; 13,411367\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("  N52 33,13 E13 24,68")));
  EXPECT_FALSE(text.contains(u'.') && text.indexOf(u'.') > text.indexOf(QStringLiteral("\r\n\r\n")));
}

TEST(MapServices, FillBothPlaceholdersWithSixDecimals) {
  const QList<TMapService> &services = MapServices();
  ASSERT_EQ(services.size(), 5);
  // The strict comparison rules out two services with the same name and pins the order, on which
  // the fixed indexes 4 and 0 below rest.
  for (int i = 1; i < services.size(); ++i) EXPECT_LT(services[i - 1].Name, services[i].Name);
  for (const TMapService &service : services) {
    EXPECT_TRUE(service.UrlTemplate.startsWith(QLatin1String("https://"))) << service.Name.toStdString();
    const QString url = MapServiceUrl(service, 48.1, -11.5);
    // A percent sign left in the result would be a placeholder that was not filled.
    EXPECT_FALSE(url.contains(u'%')) << url.toStdString();
    EXPECT_TRUE(url.contains(QLatin1String("48.100000"))) << url.toStdString();
  }
  EXPECT_TRUE(MapServiceUrl(services[4], 48.1, -11.5).endsWith(QLatin1String("?mlat=48.100000&mlon=-11.500000&zoom=12")));
  // The first service's template names each coordinate twice, so replacing just the first
  // occurrence would not do.
  EXPECT_EQ(MapServiceUrl(services[0], 1, 2).count(QLatin1String("1.000000")), 2);
  EXPECT_EQ(MapServiceUrl(services[0], 1, 2).count(QLatin1String("2.000000")), 2);
}

}  // namespace
}  // namespace quorvel
