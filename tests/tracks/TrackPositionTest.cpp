/*
 * Checks how a photo's local time is turned into UTC and matched to a track point, in one track
 * and across a collection, and how sync results are sorted and grouped. The fixture builds timed
 * tracks; a test fills TTrackSearchParams, calls FindPositionByTime and reads TTrackSearchResult.
 * The search may change the parameters it is given, so a test that reuses them sets the affected
 * fields again. Times and offsets are in days, and 1000 stands for an unknown offset or
 * coordinate.
 */
#include "tracks/GpsSyncItems.h"
#include "../support/RecordTestSupport.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/TrackTimeZones.h"
#include "TrackTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace quorvel {
namespace {

using test::Utc;
using test::kSecond;

// Zones with fixed offsets; counts the position look-ups.
class TFakeZones : public ITrackTimeZones {
 public:
  QString ZoneIdAt(double, double, double) override {
    ++Lookups;
    return QStringLiteral("Test/Two");
  }
  // Test/Switch makes the answer depend on utc, so a search that asks with the wrong time gets the
  // wrong offset. A name not listed gives 1000, the mark for no offset.
  double ZoneUtcOffset(const QString &zone, double utc, bool) override {
    if (zone == QLatin1String("Test/Two")) return 2.0 / 24;
    // A zone that moves from +1 to +2 at 2010-03-28 01:00 UTC.
    if (zone == QLatin1String("Test/Switch")) return utc < Utc(2010, 3, 28, 1) ? 1.0 / 24 : 2.0 / 24;
    return 1000;
  }
  double SystemUtcOffset(double, bool) override { return 1.0 / 24; }
  int Lookups = 0;
};

struct TTrackFixture {
  TGpsTracks tracks;
  // Point i lies i thousandths of a degree further north and east and 10 * i higher than the
  // first, so interpolated values can be worked out by hand. The collection owns the track; the
  // returned pointer is borrowed.
  TGpsTrack *Add(const QList<double> &times, double latitude = 48) {
    auto track = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/t.gpx"));
    for (int i = 0; i < times.size(); ++i) {
      TGpsTrackItem *point = track->AddPoint(times[i], latitude + i * 0.001, 11 + i * 0.001);
      point->Elevation = 100 + i * 10;
      point->Course = i == 0 ? 350 : 10;
    }
    TGpsTrack *raw = track.get();
    tracks.Append(std::move(track));
    return raw;
  }
};

TEST(TrackPosition, NearestPointAndInterpolation) {
  TTrackFixture f;
  TGpsTrack *track = f.Add({Utc(2010, 5, 1, 10), Utc(2010, 5, 1, 10, 0, 10)});
  TTrackSearchParams params;
  params.FixedZoneOffset = 0;
  params.TakenTime = Utc(2010, 5, 1, 10, 0, 5);
  params.MaxDiff = 60 * kSecond;
  TTrackSearchResult result;
  ASSERT_TRUE(track->FindPositionByTime(params, result));
  EXPECT_EQ(result.Item, track->GetPoint(0));  // equal distance: the earlier point
  params.Interpolate = true;
  ASSERT_TRUE(track->FindPositionByTime(params, result));
  EXPECT_NEAR(result.Latitude, 48.0005, 1e-8);
  EXPECT_NEAR(result.Elevation, 105, 1e-5);
  // The remainder folds 0 and 360 onto the same value, so either form of north passes; a plain
  // mean of 350 and 10 would be 180 and fail.
  EXPECT_NEAR(std::remainder(result.Course, 360.0), 0, 1e-5);  // 350 to 10 passes north
  EXPECT_NEAR(result.ResultTime, params.TakenTime, 1e-9);
}

TEST(TrackPosition, LimitsOfTimeDistanceAndDirection) {
  TTrackFixture f;
  const double t0 = Utc(2010, 5, 1, 10);
  TGpsTrack *track = f.Add({t0, t0 + 10 * kSecond});
  struct Case {
    const char *name;
    double taken;
    bool onlyPast;
    double maxDiff;
    bool found;
    int item;
  } cases[] = {
      {"past only keeps the earlier point", t0 + 8 * kSecond, true, 60 * kSecond, true, 0},
      {"half a millisecond later still counts", t0 + 10 * kSecond - 0.0005 * kSecond, true, 60 * kSecond, true, 1},
      {"within the limit by less than 1 ms", t0 + 70.0005 * kSecond, false, 60 * kSecond, true, 1},
      {"one second over the limit", t0 + 71 * kSecond, false, 60 * kSecond, false, 1},
  };
  // The limits have a slack of a fraction of a millisecond. In the third case the last point is
  // 60.0005 s away, just over the 60 s allowed, and still counts; in the fourth it is 61 s away
  // and does not.
  for (const Case &c : cases) {
    TTrackSearchParams params;
    params.FixedZoneOffset = 0;
    params.TakenTime = c.taken;
    params.OnlyPast = c.onlyPast;
    params.MaxDiff = c.maxDiff;
    TTrackSearchResult result;
    EXPECT_EQ(track->FindPositionByTime(params, result), c.found) << c.name;
    // The nearest point is reported even when the search fails on the limit, so a filled Item
    // alone does not mean a match.
    EXPECT_EQ(result.Item, track->GetPoint(c.item)) << c.name;
  }
}

TEST(TrackPosition, ZoneSourcesInTheirOrder) {
  TTrackFixture f;
  TFakeZones zones;
  TGpsTrack *track = f.Add({Utc(2010, 5, 1, 10)});
  TTrackSearchParams params;
  params.Zones = &zones;
  params.TakenTime = Utc(2010, 5, 1, 12);
  params.MaxDiff = 1;
  params.UseTrackZone = true;
  params.FixedZoneOffset = 2.0 / 24;
  TTrackSearchResult result;
  ASSERT_TRUE(track->FindPositionByTime(params, result));
  // A fixed offset wins over the track's zone: the search clears the flag in the caller's
  // parameters and makes no look-up. The offset comes back negated, as what is added to local time
  // to reach UTC.
  EXPECT_FALSE(params.UseTrackZone);
  EXPECT_NEAR(result.ZoneOffset, -2.0 / 24, 1e-12);
  EXPECT_EQ(zones.Lookups, 0);

  // The search above cleared the flag, so it is set again; 1000 takes the fixed offset out of play
  // and leaves the zone to the track's position.
  params.UseTrackZone = true;
  params.FixedZoneOffset = 1000;
  ASSERT_TRUE(track->FindPositionByTime(params, result));
  EXPECT_TRUE(result.ZoneFromTrack);
  EXPECT_EQ(result.ZoneText, QStringLiteral("Test/Two"));
  EXPECT_NEAR(result.UtcTime, Utc(2010, 5, 1, 10), 1e-9);
  track->FindPositionByTime(params, result);
  EXPECT_EQ(zones.Lookups, 1);  // looked up once per track

  // 02:30 local on the day of the change stands for 00:30 UTC, not 00:30 + one hour.
  params.UseTrackZone = false;
  params.ZoneName = QStringLiteral("Test/Switch");
  params.TakenTime = Utc(2010, 3, 28, 2, 30);
  track->FindPositionByTime(params, result);
  EXPECT_NEAR(result.UtcTime, Utc(2010, 3, 28, 1, 30), 1e-9);
}

TEST(TrackPosition, CollectionTakesTheLaterTrackOnEqualDistance) {
  TTrackFixture f;
  const double t0 = Utc(2010, 5, 1, 10);
  f.Add({t0 - 5 * kSecond}, 40);
  TGpsTrack *later = f.Add({t0 + 5 * kSecond}, 50);
  f.tracks.Append(std::make_unique<TGpsTrack>(&f.tracks, QStringLiteral("/untimed.gpx")));
  TTrackSearchParams params;
  params.FixedZoneOffset = 0;
  params.TakenTime = t0;
  params.MaxDiff = 60 * kSecond;
  TTrackSearchResult result;
  // Both tracks are 5 s away and the one with the higher index wins, unlike equal points inside
  // one track, where the earlier is taken.
  EXPECT_EQ(f.tracks.FindPositionByTime(params, result), 1);
  EXPECT_EQ(result.Item, later->GetPoint(0));
  params.MaxDiff = 1 * kSecond;
  EXPECT_EQ(f.tracks.FindPositionByTime(params, result), -1);
  EXPECT_NE(result.Item, nullptr);
  // Past the limit the item is still filled in but the latitude is 1000, so a caller must go by
  // the returned index.
  EXPECT_EQ(result.Latitude, 1000);
}

TEST(TrackPosition, NearestItemPrefersTimedPointsAndInterpolatesTheTime) {
  TTrackFixture f;
  const double t0 = Utc(2010, 5, 1, 10);
  TGpsTrack *track = f.Add({t0, t0 + 100 * kSecond});
  auto waypoints = std::make_unique<TGpsTrack>(&f.tracks, QStringLiteral("/w.gpx"));
  waypoints->IsWaypointList = 1;
  waypoints->AddPoint(0, 48.0004, 11.0004)->Visible = 1;
  f.tracks.Append(std::move(waypoints));
  double distance = 0, time = 0;
  TGpsTrackItem *found = f.tracks.FindNearestItem(distance, time, 48.0004, 11.0004, false);
  EXPECT_EQ(found, track->GetPoint(0));
  // The waypoint lies exactly on the spot but has no time, so the track point wins. The spot is
  // 0.4 of the way from 48 to 48.001, hence 0.4 * 100 s after t0.
  EXPECT_NEAR(time, t0 + 40 * kSecond, 1e-7);
  EXPECT_LT(distance, 1);
  found = f.tracks.FindNearestItem(distance, time, 48, 11, false);
  EXPECT_EQ(found, track->GetPoint(0));
  EXPECT_EQ(time, t0);
  EXPECT_EQ(distance, 0);
}

TEST(GpsSyncItems, OneItemPerFileSortedAndGrouped) {
  TGpsSyncItems items;
  const auto add = [&](const char *file, double utc, const char *track, bool found) {
    TGpsSyncItem item;
    item.FileName = QString::fromUtf8(file);
    item.UtcTime = utc;
    item.TrackFileName = QString::fromUtf8(track);
    item.Found = found;
    items.Add(item);
  };
  add("b.jpg", 3, "t1", true);
  add("a.jpg", 1, "t2", false);
  add("c.jpg", 2, "t1", true);
  add("A.JPG", 4, "t2", true);
  // A.JPG replaces a.jpg, since names are compared without case, and brings its own time, track
  // and found state. Sorted by time that leaves c (2), b (3), A (4): t1 groups the first two, t2
  // the last.
  ASSERT_EQ(items.GetCount(), 3);
  EXPECT_EQ(items.GetItem(0)->FileName, QStringLiteral("c.jpg"));
  EXPECT_EQ(items.GetItem(2)->FileName, QStringLiteral("A.JPG"));
  EXPECT_EQ(items.FoundCount(), 3);
  EXPECT_EQ(items.GroupCount(), 2);
  EXPECT_EQ(items.GroupItemCount(0), 2);
  EXPECT_EQ(items.GroupItem(0, 1)->FileName, QStringLiteral("b.jpg"));
  EXPECT_EQ(items.GroupItem(3, 0), nullptr);
  EXPECT_FALSE(items.GroupHasNotFound(1));
}

}  // namespace
}  // namespace quorvel
