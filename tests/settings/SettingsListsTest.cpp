/*
 * Checks the value rules of the settings: two newest-first lists, an opacity range and a radius in
 * metres. The list and opacity tests use a bare TMapKeys or TDataKeys; the radius test needs a
 * whole TSettings, built over a test home. In the list tests each call builds on the state left by
 * the ones before, so their order matters.
 */
#include "settings/Settings.h"

#include "support/SettingsHome.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Counts down with both ends included, to match the list's order: Tracks(16, 2) gives fifteen
// paths.
QStringList Tracks(int from, int to) {
  QStringList files;
  for (int i = from; i >= to; --i) files << QStringLiteral("/tracks/%1.gpx").arg(i);
  return files;
}

TEST(RecentTrackFiles, NewestFirstFifteenAtMostComparedExactly) {
  TMapKeys keys;
  for (int i = 1; i <= 15; ++i) keys.AddRecentTrackFile(QStringLiteral("/tracks/%1.gpx").arg(i));
  EXPECT_EQ(keys.RecentTracks, Tracks(15, 1));
  // A sixteenth file drops the oldest.
  keys.AddRecentTrackFile(QStringLiteral("/tracks/16.gpx"));
  EXPECT_EQ(keys.RecentTracks, Tracks(16, 2));
  // A listed file moves to the front without the list growing or losing one.
  keys.AddRecentTrackFile(QStringLiteral("/tracks/9.gpx"));
  EXPECT_EQ(keys.RecentTrackFileCount(), 15);
  EXPECT_EQ(keys.GetRecentTrackFile(0), QStringLiteral("/tracks/9.gpx"));
  // The order is now 9, 16 down to 10, then 8 down to 2, so the last entry has stayed.
  EXPECT_EQ(keys.GetRecentTrackFile(14), QStringLiteral("/tracks/2.gpx"));
  EXPECT_EQ(keys.RecentTracks.count(QStringLiteral("/tracks/9.gpx")), 1);
  EXPECT_EQ(keys.GetRecentTrackFile(15), QString());
  EXPECT_EQ(keys.GetRecentTrackFile(-1), QString());
  // Paths differing in case are different files.
  keys.AddRecentTrackFile(QStringLiteral("/tracks/9.GPX"));
  EXPECT_EQ(keys.GetRecentTrackFile(0), QStringLiteral("/tracks/9.GPX"));
  EXPECT_EQ(keys.GetRecentTrackFile(1), QStringLiteral("/tracks/9.gpx"));
}

TEST(RecentIptcCodePages, NewestFirstFourAtMost) {
  TDataKeys keys;
  EXPECT_EQ(keys.GetIptcCodePage(), 1252);  // the system's page without a list
  keys.AddRecentIptcCodePage(1252);
  keys.AddRecentIptcCodePage(1252);
  EXPECT_EQ(keys.IptcCodepages, QList<int>{1252});
  // The fourth new page, 850, pushes out 1252, the oldest of five.
  for (int page : {1250, 1251, 65001, 850}) keys.AddRecentIptcCodePage(page);
  EXPECT_EQ(keys.IptcCodepages, (QList<int>{850, 65001, 1251, 1250}));
  EXPECT_EQ(keys.GetIptcCodePage(), 850);
  // An index past the end gives 1252 even though the list no longer holds it.
  EXPECT_EQ(keys.GetRecentIptcCodePage(7), 1252);
}

TEST(TrackOpacity, KeptWithinTwentyAndAHundred) {
  // Given and kept values; -3 must end at the lower bound, not wrap round to the upper one.
  const int cases[][2] = {{5, 20}, {20, 20}, {55, 55}, {100, 100}, {150, 100}, {-3, 20}};
  TMapKeys keys;
  for (const auto &c : cases) {
    keys.SetTrackOpacity(c[0]);
    EXPECT_EQ(keys.TracksOpacity, c[1]) << c[0];
  }
}

TEST(FavoritesCircleMaxRadius, MetresAsStoredOrTheImperialChoicesDistance) {
  const test::TSettingsHome home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  // Unit 0 returns the stored number itself. With unit 1 it selects a distance, 1000 giving a mile
  // in whole metres, and the unlisted 500 and 0 give 15.
  const struct {
    int Unit, Stored, Metres;
  } cases[] = {{0, 500, 500},     {0, 1000, 1000},   {1, 100, 152},       {1, 1000, 1609},
               {1, 10000, 16093}, {1, 100000, 160934}, {1, 500, 15},      {1, 0, 15}};
  for (const auto &c : cases) {
    settings.LengthUnit = static_cast<quint8>(c.Unit);
    settings.ShowFavoritesAutoCirclesMaxRadius = c.Stored;
    EXPECT_EQ(settings.GetFavoritesCircleMaxRadius(), c.Metres) << c.Unit << " " << c.Stored;
  }
  EXPECT_EQ(TSettings::DefaultThumbnailLinesCount(), 10);
}

}  // namespace
}  // namespace quorvel
