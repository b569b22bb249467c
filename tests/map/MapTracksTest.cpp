// Tracks of the collection on the page: lines of their visible points, waypoint lists as markers, the
// sent-to-page flag after taken and refused calls, and the tracks status line.
#include <gtest/gtest.h>

#include "map/markers/MapTracks.h"
#include "../support/FakeMapPageTest.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

namespace quorvel {
namespace {

// Three points; the middle one hidden (thinned out of a line, or a hidden waypoint).
TGpsTrack *AddTrack(TGpsTracks &tracks, const QString &file, bool waypoints) {
  auto track = std::make_unique<TGpsTrack>(&tracks, file);
  track->IsWaypointList = waypoints ? 1 : 0;
  track->PointsLoaded = 1;
  for (int i = 0; i < 3; ++i) {
    TGpsTrackItem *point = track->AddPoint(40000 + i / 1440.0, 48 + i, 11 + i);
    point->Visible = i == 1 ? 0 : 1;
    point->Name = QStringLiteral("W%1").arg(i);
  }
  TGpsTrack *raw = track.get();
  tracks.Append(std::move(track));
  return raw;
}

class MapTracksTest : public test::TFakeMapPageTest {
 protected:
  TGpsTracks tracks;
};

TEST_F(MapTracksTest, ALineCarriesItsVisiblePointsAndLeavesThePageUnshown) {
  LoadReadyPage();
  TGpsTrack *line = AddTrack(tracks, QStringLiteral("/t/a.gpx"), false);
  line->Shown = 1;
  const QString id = line->GetIdText();
  ASSERT_TRUE(SendTrackToMap(map, *line, 0x0000FF, 4, 75));
  EXPECT_TRUE(line->OnMap);
  ASSERT_EQ(page.Calls.size(), 1);
  EXPECT_EQ(page.Calls[0], QStringLiteral("QVM.addTrack('%1', [[48.0000000000,11.0000000000],[50.0000000000,13.0000000000]], "
                                          "'red', 4, 0.75000000, false, '')")
                               .arg(id));
  ASSERT_TRUE(ShowTrackOnMap(map, *line));
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.showTrack(\"%1\", true)").arg(id));
  ASSERT_TRUE(RemoveTrackFromMap(map, *line));
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.removeTrack(\"%1\")").arg(id));
  EXPECT_FALSE(line->OnMap);
  EXPECT_FALSE(line->Shown);
}

TEST_F(MapTracksTest, AWaypointListGoesAsMarkersWithTheirOwnVisibility) {
  LoadReadyPage();
  TGpsTrack *list = AddTrack(tracks, QStringLiteral("/t/w.gpx"), true);
  list->Shown = 1;
  const QString id = list->GetIdText();
  ASSERT_TRUE(SendTrackToMap(map, *list, 0, 3, 50));
  EXPECT_TRUE(list->OnMap);
  ASSERT_EQ(page.Calls.size(), 1);
  EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.addWaypoints([{\"id\": \"%1-0\"").arg(id))) << qPrintable(page.Calls[0]);
  EXPECT_TRUE(page.Calls[0].contains(QStringLiteral("\"name\": \"W1\",\"visible\": \"false\""))) << qPrintable(page.Calls[0]);
  page.Calls.clear();
  ASSERT_TRUE(ShowTrackOnMap(map, *list));
  EXPECT_EQ(page.Calls, (QStringList{QStringLiteral("QVM.showWaypoints([\"%1-0\",\"%1-2\"], true)").arg(id),
                                     QStringLiteral("QVM.showWaypoints([\"%1-1\"], false)").arg(id)}));
  ASSERT_TRUE(ShowWaypointOnMap(map, *list->GetPoint(1)));
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.showWaypoints([\"%1-1\"], false)").arg(id));
  ASSERT_TRUE(RemoveTrackFromMap(map, *list));
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.removeWaypoints([\"%1-0\",\"%1-1\",\"%1-2\"])").arg(id));
  EXPECT_FALSE(list->OnMap);
}

TEST_F(MapTracksTest, RefusedCallsKeepTheSentToPageFlagAsItWas) {
  TGpsTrack *line = AddTrack(tracks, QStringLiteral("/t/a.gpx"), false);
  TGpsTrack *list = AddTrack(tracks, QStringLiteral("/t/w.gpx"), true);
  // No page yet: nothing is sent, nothing counts as on the page.
  EXPECT_FALSE(SendTrackToMap(map, *line, 0, 3, 50));
  EXPECT_FALSE(line->OnMap);
  // A line whose removal was refused stays on the page and shown; a waypoint list is let go anyway.
  for (TGpsTrack *track : {line, list}) {
    track->OnMap = 1;
    track->Shown = 1;
  }
  EXPECT_FALSE(RemoveTrackFromMap(map, *line));
  EXPECT_TRUE(line->OnMap);
  EXPECT_TRUE(line->Shown);
  EXPECT_FALSE(RemoveTrackFromMap(map, *list));
  EXPECT_FALSE(list->OnMap);
  EXPECT_TRUE(page.Calls.isEmpty());
}

TEST(MapTracksStatus, CountsFilesTracksLengthAndWaypoints) {
  struct Case {
    int topLevel;
    int unread;
    QList<int> shownLengths;  // metres of the shown lines
    int waypoints;
    bool miles;
    const char *expected;
  } const cases[] = {
      {0, 0, {}, 0, false, " "},
      {3, 1, {12000, 300}, 0, false, "3 track files (2 loaded), 2 tracks (12.30 km)"},
      {1, 0, {}, 0, false, "1 track files (all loaded)"},
      {2, 0, {1609}, 4, true, "2 track files (all loaded), 1 tracks (1.00 miles), 4 waypoints"},
      {2, 0, {}, 2, false, "2 track files (all loaded), 2 waypoints"},
  };
  for (const Case &c : cases) {
    TGpsTracks tracks;
    for (int i = 0; i < c.unread; ++i) tracks.Append(std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/t/u%1.gpx").arg(i)));
    for (const int length : c.shownLengths) {
      TGpsTrack *line = AddTrack(tracks, QStringLiteral("/t/l%1.gpx").arg(length), false);
      line->Length = length;
      line->Shown = 1;
    }
    if (c.waypoints > 0) {
      TGpsTrack *list = AddTrack(tracks, QStringLiteral("/t/w.gpx"), true);
      while (list->GetCount() > c.waypoints) list->DeletePoint(0);
      while (list->GetCount() < c.waypoints) list->AddPoint(40001, 47, 10 + list->GetCount());
      // Shown and measured, as a file's first track is after a read: its length is no way travelled.
      list->Shown = 1;
      list->ComputeLength();
    }
    EXPECT_EQ(TracksStatusText(tracks, c.topLevel, c.miles), QString::fromUtf8(c.expected)) << c.expected;
  }
}

}  // namespace
}  // namespace quorvel
