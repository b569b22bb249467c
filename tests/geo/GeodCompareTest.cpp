// Distances, bearings and destinations against PROJ's geod on the same sphere.
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/ChildRun.h"
#include "geo/GeoDistance.h"

namespace quorvel {
namespace {

// The radius must equal the one GeoDistance works with, and es=0 makes the ellipsoid a sphere. The
// two formats make geod print angles as decimal degrees and distances with nine decimals.
const QStringList kSphere{QStringLiteral("+a=6378135"), QStringLiteral("+es=0"), QStringLiteral("-f"),
                          QStringLiteral("%.15f"), QStringLiteral("-F"), QStringLiteral("%.9f")};

// Runs geod on the lines and returns its output lines split into numbers.
std::vector<std::vector<double>> Geod(const QStringList &args, const QStringList &lines) {
  test::TChildSetup setup;
  setup.Input = lines.join(QLatin1Char('\n')).toLatin1() + '\n';
  const test::TChildRun run = test::RunChild(QStandardPaths::findExecutable(QStringLiteral("geod")), args + kSphere, setup);
  std::vector<std::vector<double>> rows;
  for (const QByteArray &line : run.OrEndTest().Output().split('\n')) {
    // Turns geod's tabs into single blanks, so one split character is enough.
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Drops the empty piece after the last newline. Rows are matched to cases by position, so
    // callers compare the row count first.
    if (fields.size() < 3) continue;
    rows.push_back({fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()});
  }
  return rows;
}

// Twelve decimals without an exponent; Rounded sends a value through the same text, so both sides
// start from identical doubles.
QString Number(double value) { return QString::number(value, 'f', 12); }

// Both sides work on the values as geod reads them.
double Rounded(double value) { return Number(value).toDouble(); }

void ExpectClose(double ours, double theirs, const char *what, int row) {
  // The tolerance is relative for large values and absolute below 1: 5000000 m may be off by 5 mm,
  // 0.5 degrees by 1e-9.
  EXPECT_NEAR(ours, theirs, 1e-9 * std::max(std::fabs(theirs), 1.0)) << what << " of case " << row;
}

struct Pair {
  double lat1, lng1, lat2, lng2;
};

std::vector<Pair> Pairs() {
  // Fixed cases for awkward places: near both poles, across the 180-degree meridian, and points a
  // few metres apart.
  std::vector<Pair> pairs{
      {48.1, 11.5, -33.9, 151.2}, {0, 0, 0, 1},          {10, 0, 9.9, 60},       {51.5, -0.1, 40.7, -74.0},
      {-89, 0, 89, 1},            {0, 179.5, 0, -179.5}, {48.1, 11.5, 48.1001, 11.5002},
      {60, 10, 60.0000, 10.001},  {-45, 170, -46, -175},
  };
  // A fixed seed repeats the same cases on each run, so a reported case number can be looked up
  // again.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> latitude(-85, 85);
  std::uniform_real_distribution<double> longitude(-180, 180);
  std::uniform_real_distribution<double> step(-2, 2);
  for (int i = 0; i < 200; ++i) {
    const double lat = latitude(random);
    const double lng = longitude(random);
    // far apart, and close together (a few hundred metres to a few hundred kilometres)
    pairs.push_back({lat, lng, latitude(random), longitude(random)});
    // The minus binds before the remainder, so the exponent runs 0, -1, -2, -3 and the largest
    // step shrinks from 2 to 0.002 degrees. Latitudes begin within 85 degrees, so a step cannot
    // cross a pole.
    pairs.push_back({lat, lng, lat + step(random) * std::pow(10, -i % 4), lng + step(random) * std::pow(10, -i % 4)});
  }
  for (Pair &p : pairs) p = {Rounded(p.lat1), Rounded(p.lng1), Rounded(p.lat2), Rounded(p.lng2)};
  return pairs;
}

class GeodCompare : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (QStandardPaths::findExecutable(QStringLiteral("geod")).isEmpty()) GTEST_SKIP() << "geod is not installed";
  }
};

TEST_F(GeodCompare, DistancesAndBearings) {
  const std::vector<Pair> pairs = Pairs();
  QStringList lines;
  for (const Pair &p : pairs) lines.append(QStringList{Number(p.lat1), Number(p.lng1), Number(p.lat2), Number(p.lng2)}.join(' '));
  // With -I geod solves the inverse problem: two points in; azimuth, back azimuth and distance
  // out.
  const auto rows = Geod({QStringLiteral("-I")}, lines);
  ASSERT_EQ(rows.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair &p = pairs[i];
    ExpectClose(GeoDistance(true, p.lat1, p.lng1, p.lat2, p.lng2), rows[i][2], "distance", static_cast<int>(i));
    // geod reports azimuths from -180 to 180, GeoBearing from 0 to 360, so -90 becomes 270.
    const double azimuth = rows[i][0] < 0 ? rows[i][0] + 360 : rows[i][0];
    ExpectClose(GeoBearing(p.lat1, p.lng1, p.lat2, p.lng2), azimuth, "bearing", static_cast<int>(i));
  }
}

TEST_F(GeodCompare, Destinations) {
  // The fields stand in the order in which geod reads them.
  struct Leg {
    double lat, lng, bearing, distance;
  };
  std::vector<Leg> legs{{0, 0, 90, 111319.4559}, {48.1, 11.5, 100.5, 5000000}, {-33.9, 151.2, 315, 12000000},
                        {60, 10, 0, 3000000},    {10, -170, 250, 500},          {-60, 20, 180, 100000}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> latitude(-85, 85);
  std::uniform_real_distribution<double> longitude(-180, 180);
  std::uniform_real_distribution<double> bearing(0, 360);
  // Drawing the exponent spreads the distances evenly over the magnitudes, from 10 m to about
  // 15800 km, which is still less than half way round the sphere.
  std::uniform_real_distribution<double> exponent(1, 7.2);
  for (int i = 0; i < 300; ++i)
    legs.push_back({latitude(random), longitude(random), bearing(random), std::pow(10, exponent(random))});
  for (Leg &l : legs) l = {Rounded(l.lat), Rounded(l.lng), Rounded(l.bearing), Rounded(l.distance)};

  QStringList lines;
  for (const Leg &l : legs) lines.append(QStringList{Number(l.lat), Number(l.lng), Number(l.bearing), Number(l.distance)}.join(' '));
  // Without -I geod solves the direct problem and returns the end latitude, the end longitude and
  // the back azimuth.
  const auto rows = Geod({}, lines);
  ASSERT_EQ(rows.size(), legs.size());
  for (size_t i = 0; i < legs.size(); ++i) {
    double latitude2 = 0;
    double longitude2 = 0;
    // Distance comes before bearing here, the reverse of the order in Leg.
    GeoDestination(latitude2, longitude2, legs[i].lat, legs[i].lng, legs[i].distance, legs[i].bearing);
    // Relative to the larger of the start and end values; a degree of longitude shrinks with the
    // cosine of the latitude, and so does the weight of its error.
    EXPECT_LE(std::fabs(latitude2 - rows[i][0]), 1e-9 * std::max({std::fabs(legs[i].lat), std::fabs(rows[i][0]), 1.0}))
        << "latitude of case " << i;
    // Wraps the difference into -180 to 180, so that 179.9999 and -179.9999 are 0.0002 degrees
    // apart, not almost 360.
    const double longitudeMiss = std::fabs(std::remainder(longitude2 - rows[i][1], 360.0));
    EXPECT_LE(longitudeMiss * std::cos(rows[i][0] * 0.017453292519943295),
              1e-9 * std::max({std::fabs(legs[i].lng), std::fabs(rows[i][1]), 1.0}))
        << "longitude of case " << i;
  }
}

}  // namespace
}  // namespace quorvel
