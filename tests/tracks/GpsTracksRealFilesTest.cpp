// The collection over real track files of the shared fixtures.
#include "tracks/collection/GpsTracks.h"
#include "tracks/panel/TrackNodeTexts.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// GPSBabel's reference file of a logger: three tracks and a list of four waypoints. The length of the
// shown tracks is that of the tracks alone, as the file's node tells it: waypoints are no way travelled.
TEST(GpsTracksRealFiles, TheShownLengthIsThatOfTheTracksAlone) {
  const QString file = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/mtk_logger.gpx");
  TGpsTracks tracks;
  tracks.LoadFromFile(file, nullptr, false, true);
  for (int i = 0; i < tracks.GetCount(); ++i) tracks.GetTrack(i)->SetShown(true);
  ASSERT_EQ(tracks.GetShownTrackCount(), 3);
  ASSERT_EQ(tracks.GetShownCount(), 4);
  double start = 0, end = 0;
  int trackCount = 0, pointCount = 0, waypointCount = 0, length = 0;
  tracks.GetFileStatistics(file, start, end, trackCount, pointCount, waypointCount, length);
  EXPECT_EQ(waypointCount, 4);
  EXPECT_EQ(tracks.GetShownTracksLength(), length);
  // 11075 m, on the half: rounded away from zero, as the tracks status rounds it.
  EXPECT_EQ(TrackLengthText(static_cast<double>(tracks.GetShownTracksLength()), 0), QStringLiteral("11.08 km"));
}

}  // namespace
}  // namespace quorvel
