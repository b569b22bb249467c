#include "tracks/TrackTimeIndex.h"
#include "tracks/collection/GpsTracks.h"
#include "../TrackTestSupport.h"
#include "../../support/RecordTestSupport.h"

#include <gtest/gtest.h>
#include <random>

namespace quorvel {
namespace {

using test::kSecond;

// Random collections searched with and without the index must give the same answers: unsorted points,
// repeated times, times 1 ms apart, points without time, and searches at and between points.
TEST(TrackTimeIndex, AnswersAsThePassOverThePoints) {
  std::mt19937 random(20261213);
  const double base = test::Utc(2010, 5, 1, 10);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    TGpsTracks tracks;
    const int trackCount = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < trackCount; ++t) {
      auto track = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/t%1.gpx").arg(t));
      const int points = static_cast<int>(random() % 40);
      for (int i = 0; i < points; ++i) {
        double time = base + static_cast<int>(random() % 120) * kSecond;
        if (random() % 7 == 0) time += kSecond / 1000;   // a millisecond off a neighbour's time
        if (random() % 29 == 0) time = 0;                 // a point without time
        track->AddPoint(time, 48 + random() % 1000 * 1e-5, 11 + random() % 1000 * 1e-5);
      }
      tracks.Append(std::move(track));
    }
    const TTracksTimeIndex index(tracks);
    for (int query = 0; query < 80; ++query) {
      TTrackSearchParams params;
      params.FixedZoneOffset = 0;
      params.TakenTime = base + (static_cast<int>(random() % 260) - 70) * kSecond / 2;
      params.MaxDiff = static_cast<int>(random() % 30) * kSecond;
      params.OnlyPast = random() % 2 == 0;
      params.Interpolate = random() % 2 == 0;
      TTrackSearchParams linearParams = params;
      TTrackSearchResult linear, indexed;
      const int linearTrack = tracks.FindPositionByTime(linearParams, linear);
      const int indexedTrack = tracks.FindPositionByTime(params, indexed, &index);
      ASSERT_EQ(indexedTrack, linearTrack);
      ASSERT_EQ(indexed.Item, linear.Item);
      ASSERT_EQ(indexed.Diff, linear.Diff);
      ASSERT_EQ(indexed.Latitude, linear.Latitude);
      ASSERT_EQ(indexed.Longitude, linear.Longitude);
      ASSERT_EQ(indexed.ResultTime, linear.ResultTime);
    }
  }
}

TEST(TrackTimeIndex, TiesAndTheFuture) {
  TGpsTracks tracks;
  auto owned = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/t.gpx"));
  TGpsTrack &track = *owned;
  const double t0 = test::Utc(2010, 5, 1, 10);
  // List order: 20 s, 10 s, 10 s, 30 s.
  for (double seconds : {20.0, 10.0, 10.0, 30.0}) track.AddPoint(t0 + seconds * kSecond, 48, 11 + seconds * 1e-4);
  tracks.Append(std::move(owned));
  const TTrackTimeIndex index(track);
  struct Case {
    double seconds;
    bool onlyPast;
    int expected;
  };
  const Case cases[] = {
      {10, false, 1},  // two points at the time: the first in the list
      {25, true, 0},   // only the past: 20 s, not 30 s
      {5, true, -1},   // nothing before the time
      {5, false, 1},
      {40, false, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(index.Nearest(t0 + c.seconds * kSecond, c.onlyPast), c.expected);
    EXPECT_EQ(track.NearestPointByTime(t0 + c.seconds * kSecond, c.onlyPast), c.expected);
  }
}

}  // namespace
}  // namespace quorvel
