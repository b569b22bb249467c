#include "geo/GeoDistance.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/TrackNodeTexts.h"
#include "tracks/panel/TrackPointTexts.h"
#include "tracks/panel/WaypointPopup.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

TEST(TrackPointTexts, ValuesInBothUnits) {
  TGpsTrack track(nullptr, QString());
  TGpsTrackItem *point = track.AddPoint(0, 48.5, 11.25);
  point->Distance = 1609.344;
  point->Elevation = 304.8;
  point->Speed = 10;
  point->Course = 90;
  TTrackPointFormat metric;
  TTrackPointValues values = FormatTrackpointValues(*point, metric);
  EXPECT_EQ(values.Time, QString());
  EXPECT_EQ(values.Distance, QStringLiteral("1.61 km"));
  EXPECT_EQ(values.Altitude, QStringLiteral("304.8 m"));
  EXPECT_EQ(values.Speed, QStringLiteral("36.00 km/h"));
  EXPECT_EQ(values.Direction, QStringLiteral("90.0°"));
  TTrackPointFormat imperial;
  imperial.LengthUnit = 1;
  values = FormatTrackpointValues(*point, imperial);
  EXPECT_EQ(values.Distance, QStringLiteral("1.00 mi"));  // miles read "mi", not "m"
  EXPECT_EQ(values.Altitude, QStringLiteral("1000.0 ft"));
  EXPECT_EQ(values.Speed, QStringLiteral("22.37 mph"));
  EXPECT_EQ(TrackPointText(*point, 7, 250, metric),
            QStringLiteral("007: (48.50000000; 11.25000000; 1.61 km; 304.8 m; 36.00 km/h; 90.0°)"));
  // Values a point lacks leave no separators behind.
  point->Distance = -1;
  point->Elevation = -10000;
  point->Speed = -1;
  point->Course = 1000;
  EXPECT_EQ(TrackPointText(*point, 7, 9, metric), QStringLiteral("7: (48.50000000; 11.25000000)"));
  EXPECT_TRUE(TrackPointHint(*point, metric).contains(QStringLiteral("Altitude: -")));
}

TEST(TrackNodeTexts, LengthsAndOrder) {
  EXPECT_EQ(TrackLengthText(2500, 0), QStringLiteral("2.50 km"));
  EXPECT_EQ(TrackLengthText(3218.688, 1), QStringLiteral("2.00 mi"));
  // A length on the half of the second decimal reads as the tracks status and the map write it.
  for (const int metres : {9795, 1005, 12345})
    EXPECT_EQ(TrackLengthText(metres, 0), FormatDistance(false, QString(), metres)) << metres;
  const TTrackNodeSortKey file{TTrackNodeKind::File, "/b.gpx", "", 100, 0};
  const TTrackNodeSortKey track{TTrackNodeKind::Track, "/a.gpx", "T", 100, 0};
  const TTrackNodeSortKey list{TTrackNodeKind::WaypointList, "/a.gpx", "", 50, 0};
  const TTrackNodeSortKey timed{TTrackNodeKind::Waypoint, "", "w", 10, 5};
  const TTrackNodeSortKey untimed{TTrackNodeKind::Waypoint, "", "w", 0, 1};
  EXPECT_GT(CompareTrackNodes(file, track, false), 0);  // by file name
  EXPECT_LT(CompareTrackNodes(file, track, true), 0);   // equal starts: the file node first
  EXPECT_LT(CompareTrackNodes(file, list, true), 0);
  EXPECT_LT(CompareTrackNodes(list, track, false), 0);  // the waypoint side first
  EXPECT_LT(CompareTrackNodes(timed, untimed, false), 0);
}

// A track that also holds points without a time (a line read along with its timed points) shows the
// times of its first and last timed points, never the zero time of an untimed one.
TEST(TrackNodeTexts, TimeRangeIsThatOfTheTimedPoints) {
  const double first = 40300.25, last = 40300.5;
  const struct Case {
    const char *name;
    std::vector<double> times;  // 0: no time
  } cases[] = {{"all timed", {first, 40300.3, last}},
               {"untimed at the end", {first, last, 0, 0}},
               {"untimed at both ends", {0, first, 40300.3, last, 0}}};
  for (const Case &c : cases) {
    TGpsTrack track(nullptr, QStringLiteral("/a.kml"));
    for (size_t i = 0; i < c.times.size(); ++i) track.AddPoint(c.times[i], 48.1 + 0.001 * i, 11.5);
    track.HasTimes = 1;
    track.PointsLoaded = 1;
    const QString text = TrackNodeText(track, false, 0);
    EXPECT_TRUE(text.contains(TGpsTrack::FormatTimeRange(first, last))) << c.name << ": " << text.toStdString();
  }
}

TEST(WaypointPopup, NameIsEncodedAndLinksAssignByFieldNumber) {
  TGpsTrack list(nullptr, QString());
  TGpsTrackItem *waypoint = list.AddPoint(0, 48.5, 11.25);
  waypoint->Name = QStringLiteral("A<b \u00e9");
  const QString html = WaypointPopupHtml(*waypoint, QStringLiteral("toolCmd"));
  EXPECT_TRUE(html.contains(QStringLiteral("A&#60;b &#233;"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("A<b")));
  // Three links: position, sublocation and object name, each with the waypoint's id.
  EXPECT_EQ(html.count(QStringLiteral("toolCmd('ASSIGN_WAYPOINT_TO_IMAGES,") + waypoint->GetIdText() + QLatin1Char(',')), 3);
  // Quotes go as they are: the page call encodes the text.
  EXPECT_FALSE(html.contains(QStringLiteral("\\\"")));
}

}  // namespace
}  // namespace quorvel
