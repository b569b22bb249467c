#include "tracks/GPSTrack.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(GpsTrack, AddPointRefusesPositionsNearZeroAndUnsetOnes) {
  struct Case {
    double latitude, longitude;
    bool accepted;
  } cases[] = {
      {48.1, 11.5, true},      {0.000001, 11.5, false}, {48.1, -0.000001, false}, {0.01, 0.01, false},
      {0.011, 0.01, true},     {1000, 11.5, false},     {48.1, 999.999999, false}, {-33.9, -0.5, true},
  };
  for (const Case &c : cases) {
    TGpsTrack track(nullptr, QString());
    TGpsTrackItem *point = track.AddPoint(40000.5, c.latitude, c.longitude);
    EXPECT_EQ(point != nullptr, c.accepted) << c.latitude << " " << c.longitude;
    EXPECT_EQ(track.GetCount(), c.accepted ? 1 : 0);
  }
}

TEST(GpsTrack, NewPointsCarryNoValuesAndTimesMarkTheTrack) {
  TGpsTrack track(nullptr, QString());
  TGpsTrackItem *untimed = track.AddPoint(0.000001, 48.1, 11.5);
  ASSERT_NE(untimed, nullptr);
  EXPECT_FALSE(track.HasTimes);
  EXPECT_EQ(untimed->Elevation, -10000);
  EXPECT_EQ(untimed->Speed, -1);
  EXPECT_EQ(untimed->Course, 1000);
  EXPECT_EQ(untimed->Track, &track);
  track.AddPoint(40000.5, 48.2, 11.6);
  EXPECT_TRUE(track.HasTimes);
  EXPECT_EQ(track.GetPoint(1)->Latitude, 48.2);
  EXPECT_EQ(track.GetPoint(2), nullptr);
}

TEST(GpsTrack, EveryTrackGetsTheNextId) {
  TGpsTrack first(nullptr, QString());
  TGpsTrack second(nullptr, QString());
  EXPECT_EQ(second.Id, first.Id + 1);
  EXPECT_EQ(second.TrackNumber, first.TrackNumber + 1);
  EXPECT_EQ(first.Color, 0u);
}

}  // namespace
}  // namespace quorvel
