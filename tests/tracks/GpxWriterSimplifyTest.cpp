#include "tracks/DouglasPeucker.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/writers/GpxWriter.h"
#include "TrackTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <pthread.h>

namespace quorvel {
namespace {

using test::Utc;

std::vector<TSimplifyPoint> Line(const std::vector<std::pair<double, double>> &xy) {
  std::vector<TSimplifyPoint> points;
  for (const auto &[x, y] : xy) points.push_back({x, y, 0, false});
  return points;
}

TEST(DouglasPeucker, KeepsWhatLiesFartherThanTheTolerance) {
  struct Case {
    const char *name;
    double offset, tolerance;
    int kept;
  } cases[] = {
      {"collinear", 0, 1e-9, 2},
      {"off the line, small tolerance", 1e-4, 5e-5, 3},
      {"off the line, large tolerance", 1e-4, 2e-4, 2},
      {"exactly at the tolerance", 0.5, 0.5, 2},
  };
  for (const Case &c : cases) {
    auto points = Line({{0, 0}, {1, c.offset}, {2, 0}});
    EXPECT_EQ(DouglasPeucker(points, c.tolerance), c.kept) << c.name;
    EXPECT_TRUE(points.front().Keep && points.back().Keep) << c.name;
  }
  std::vector<TSimplifyPoint> one = Line({{1, 1}});
  EXPECT_EQ(DouglasPeucker(one, 1), 0);
}

TEST(TrackSimplify, ToMaxPointsDoublesTheTolerance) {
  TGpsTrack small(nullptr, QString());
  for (int i = 0; i < 2000; ++i) small.AddPoint(0, 48 + (i % 2) * 1e-3, 11 + i * 1e-3);
  small.SimplifyToMaxPoints(2500);
  EXPECT_EQ(small.KeptCount, 2000);  // the first run already keeps fewer than asked
  EXPECT_TRUE(small.Simplified);
  small.SimplifyToMaxPoints(1);
  EXPECT_EQ(small.KeptCount, 2);

  TGpsTrack single(nullptr, QString());
  single.AddPoint(0, 48, 11);
  single.Simplify(1);
  EXPECT_EQ(single.KeptCount, 1);
  EXPECT_TRUE(single.GetPoint(0)->Visible);
}

// The doubling search as one thinning a try: what SimplifyToMaxPoints must keep.
std::vector<uint8_t> KeptByTries(TGpsTrack &track, int maxPoints) {
  double tolerance = 1e-7;
  for (;;) {
    track.Simplify(tolerance);
    if (track.KeptCount < maxPoints || tolerance * 2 > 0.5) break;
    tolerance *= 2;
  }
  std::vector<uint8_t> kept;
  for (int i = 0; i < track.GetCount(); ++i) kept.push_back(track.GetPoint(i)->Visible);
  return kept;
}

TEST(TrackSimplify, ToMaxPointsKeepsWhatEachTryWouldKeep) {
  // A walk with GPS noise and pauses (repeated points), a straight stretch with equal offsets (ties) and
  // a zigzag: a fixed generator so that every run sees the same track.
  TGpsTrack track(nullptr, QString());
  uint32_t state = 12345;
  const auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 2e-5;
  };
  double latitude = 48.137, longitude = 11.575;
  for (int i = 0; i < 6000; ++i) {
    if (i % 500 < 40) {
      track.AddPoint(0, latitude, longitude);
      continue;
    }
    latitude += 1e-4 * std::sin(i / 300.0) + noise();
    longitude += 1e-4 * std::cos(i / 700.0) + noise();
    track.AddPoint(0, latitude, longitude);
  }
  for (int i = 0; i < 200; ++i) track.AddPoint(0, latitude + (i % 2 ? 1e-4 : -1e-4), longitude + i * 1e-3);
  for (int i = 0; i < 200; ++i) track.AddPoint(0, latitude + (i % 3) * 3e-2, longitude + 0.2 + i * 1e-3);

  TGpsTrack fast(nullptr, QString());
  for (int i = 0; i < track.GetCount(); ++i) fast.AddPoint(0, track.GetPoint(i)->Latitude, track.GetPoint(i)->Longitude);
  for (const int maxPoints : {1, 2, 3, 50, 400, 2500, 6000, 7000}) {
    const std::vector<uint8_t> expected = KeptByTries(track, maxPoints);
    fast.SimplifyToMaxPoints(maxPoints);
    std::vector<uint8_t> kept;
    for (int i = 0; i < fast.GetCount(); ++i) kept.push_back(fast.GetPoint(i)->Visible);
    EXPECT_EQ(kept, expected) << maxPoints;
    EXPECT_EQ(fast.KeptCount, track.KeptCount) << maxPoints;
  }
}

// Points turn a quarter circle around the first one at a slowly growing radius: in every span the point
// before the end lies farthest, so the spans nest as deep as the track is long.
std::vector<TSimplifyPoint> QuarterTurns(int count) {
  std::vector<TSimplifyPoint> points{{10, 10, 0, false}};
  for (int i = 1; i < count; ++i) {
    const double radius = 1e-3 * (1 + i * 1e-4);
    const double angle = (i % 4) * M_PI / 2;
    points.push_back({10 + radius * std::cos(angle), 10 + radius * std::sin(angle), 0, false});
  }
  return points;
}

void *SimplifyDeepTrack(void *argument) {
  auto *track = static_cast<TGpsTrack *>(argument);
  track->Simplify(1e-12);
  return nullptr;
}

TEST(TrackSimplify, DeepTrackOnASmallStack) {
  TGpsTrack track(nullptr, QString());
  const int count = 10000;
  for (const TSimplifyPoint &point : QuarterTurns(count)) track.AddPoint(0, point.Y, point.X);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SimplifyDeepTrack, &track), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(track.KeptCount, count);
}

// The squared distance of the point to the segment from a to b.
double SquaredDistance(const TSimplifyPoint &p, const TSimplifyPoint &a, const TSimplifyPoint &b) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, uu = ux * ux + uy * uy;
  const double f = uu > 0 ? std::clamp(((p.X - a.X) * ux + (p.Y - a.Y) * uy) / uu, 0.0, 1.0) : 0;
  const double dx = p.X - a.X - f * ux, dy = p.Y - a.Y - f * uy;
  return dx * dx + dy * dy;
}

TEST(DouglasPeucker, PastItsBudgetKeepsMoreButStaysWithinTheTolerance) {
  // Deep spans whose points lie 1e-3 apart, half of them within the tolerance of the line.
  std::vector<TSimplifyPoint> deep = QuarterTurns(3000);
  for (size_t i = 1; i < deep.size(); i += 2) deep[i].X += 1e-4;
  const double tolerance = 1.2e-3;
  std::vector<TSimplifyPoint> exact = deep;
  const int exactKept = DouglasPeucker(exact, tolerance, DouglasPeuckerBudget(exact.size()));
  for (const size_t budget : {size_t(0), size_t(5000), size_t(200000)}) {
    std::vector<TSimplifyPoint> points = deep;
    const int kept = DouglasPeucker(points, tolerance, budget);
    EXPECT_GE(kept, exactKept) << budget;
    size_t previous = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      if (!points[i].Keep) continue;
      for (size_t j = previous + 1; j < i; ++j)
        ASSERT_LE(SquaredDistance(points[j], points[previous], points[i]), tolerance * tolerance) << budget << " " << j;
      previous = i;
    }
  }
  EXPECT_LT(exactKept, 3000);
}

TEST(DouglasPeucker, RankingGivesTheLargestFirstWithinTwiceItsBudget) {
  const std::vector<TSimplifyPoint> deep = QuarterTurns(20000);
  for (const size_t budget : {size_t(1000), size_t(100000), DouglasPeuckerBudget(deep.size())}) {
    TDouglasPeuckerRanking ranking(deep, budget);
    size_t index = 0, given = 0;
    double rank = 0, previous = std::numeric_limits<double>::infinity();
    while (ranking.Next(index, rank)) {
      ASSERT_GT(rank, 0) << budget;
      ASSERT_LE(rank, previous) << budget;
      previous = rank;
      ++given;
    }
    EXPECT_LE(ranking.Bound(), previous) << budget;
    // Each split past the budget measures a thousand points or so, and the last one may pass it.
    EXPECT_LE(ranking.Work(), 2 * budget + deep.size()) << budget;
    EXPECT_GT(given, 0u) << budget;
  }
}

// The lines of the file, one element a line; numbers with "." whatever the locale.
TEST(GpxWriter, LinesEscapingAndKeptPoints) {
  TGpsTracks tracks;
  auto waypoints = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/a.gpx"));
  waypoints->IsWaypointList = 1;
  TGpsTrackItem *hut = waypoints->AddPoint(Utc(2010, 5, 1, 9), 47, 10);
  hut->SetName(QStringLiteral("Hut"));
  hut->Elevation = 1210;
  hut->Visible = 0;  // a waypoint list is written whole
  auto track = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/a.gpx"));
  track->Name = QStringLiteral("R&D <1>");
  TGpsTrackItem *bare = track->AddPoint(0, 48.1, 11.5);
  TGpsTrackItem *full = track->AddPoint(Utc(2010, 5, 1, 10, 0, 1.25), 48.2, 11.6);
  full->Elevation = 520;
  full->Speed = 0;
  full->Course = 90;
  full->Extensions = QStringLiteral("<h:rate xmlns:h=\"urn:heart\">120</h:rate><broken:x>1</broken:x>");
  TGpsTrackItem *fine = track->AddPoint(Utc(2010, 5, 1, 10, 0, 2.789), 48.3, 11.7);
  bare->Visible = 0;
  full->Visible = 1;
  fine->Visible = 1;
  const QByteArray kept = TracksToGpx({waypoints.get(), track.get()}, true);
  EXPECT_EQ(kept,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"Quorvel\">\n"
            "<wpt lat=\"47.00000000\" lon=\"10.00000000\">\n<ele>1210.000000</ele>\n<name>Hut</name>\n"
            "<time>2010-05-01T09:00:00Z</time>\n</wpt>\n"
            "<trk>\n<name>R&amp;D &lt;1&gt;</name>\n<color>black</color>\n<trkseg>\n"
            "<trkpt lat=\"48.20000000\" lon=\"11.60000000\">\n<time>2010-05-01T10:00:01.25Z</time>\n"
            "<ele>520.000000</ele>\n<speed>0.000000</speed>\n<course>90.000000</course>\n"
            "<extensions><h:rate xmlns:h=\"urn:heart\">120</h:rate></extensions>\n</trkpt>\n"
            "<trkpt lat=\"48.30000000\" lon=\"11.70000000\">\n<time>2010-05-01T10:00:02.789Z</time>\n</trkpt>\n"
            "</trkseg>\n</trk>\n</gpx>\n");
  // Every point of the track without kept points; a bare point is its two tags.
  track->SetColor(0x563412);
  const QString all = QString::fromUtf8(TracksToGpx({track.get()}, false));
  EXPECT_TRUE(all.contains(QStringLiteral("<trkpt lat=\"48.10000000\" lon=\"11.50000000\">\n</trkpt>"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("<color>#123456</color>"))) << all.toStdString();
}

// The file names the program and its site, the update server's address, as an attribute that holds
// whatever that address holds.
TEST(GpxWriter, CreatorNamesTheProgramAndItsSite) {
  const struct {
    const char *site;  // nullptr: none known
    const char *creator;
  } cases[] = {
      {nullptr, "Quorvel"},
      {"https://quorvel.example/", "Quorvel - https://quorvel.example"},
      {"https://quorvel.example/?a=1&b=\"2\"", "Quorvel - https://quorvel.example/?a=1&amp;b=&quot;2&quot;"},
  };
  const QByteArray before = qgetenv("QUORVEL_UPDATE_URL");
  const bool wasSet = qEnvironmentVariableIsSet("QUORVEL_UPDATE_URL");
  for (const auto &c : cases) {
    if (c.site) qputenv("QUORVEL_UPDATE_URL", c.site);
    else qunsetenv("QUORVEL_UPDATE_URL");
    const QByteArray gpx = TracksToGpx({}, false);
    EXPECT_TRUE(gpx.contains(QByteArray(" creator=\"") + c.creator + "\">")) << gpx.toStdString();
  }
  if (wasSet) qputenv("QUORVEL_UPDATE_URL", before);
  else qunsetenv("QUORVEL_UPDATE_URL");
}

}  // namespace
}  // namespace quorvel
