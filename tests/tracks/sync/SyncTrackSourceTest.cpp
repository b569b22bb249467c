/*
 * Checks how a track source fills the synchronisation's own collection from a file, a folder or
 * the main collection, and when it may skip the work. Load compares the chosen kind and path with
 * what it read last, and IsChanged reports the same decision beforehand. A file is therefore kept
 * between loads, while tracks from the main collection are copied into the target. The tests write
 * small GPX files into a temporary folder that goes away with the fixture.
 */
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/SyncTrackSource.h"
#include "../TrackTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Builds one track with five points a minute apart: point i lies at 48.10i, 11.5i and 10:1i UTC,
// so point 1 is 48.101, 11.51 at 10:11. The optional waypoint sits exactly on point 1 but carries
// no time, which makes its expected time known.
QByteArray Gpx(const QByteArray &name, bool waypointWithoutTime = false) {
  QByteArray text = "<?xml version=\"1.0\"?><gpx>";
  if (waypointWithoutTime) text += "<wpt lat=\"48.101\" lon=\"11.51\"><name>Hut</name></wpt>";
  text += "<trk><name>" + name + "</name><trkseg>";
  for (int i = 0; i < 5; ++i)
    text += "<trkpt lat=\"48.10" + QByteArray::number(i) + "\" lon=\"11.5" + QByteArray::number(i) +
            "\"><time>2010-05-01T10:1" + QByteArray::number(i) + ":00Z</time></trkpt>";
  return text + "</trkseg></trk></gpx>";
}

class SyncTrackSourceTest : public ::testing::Test {
 protected:
  QString File(const QString &name, const QByteArray &track, bool waypoint = false) {
    return test::WrittenFile(dir.filePath(name), Gpx(track, waypoint));
  }
  QTemporaryDir dir;
  TGpsTracks main;
  TGpsTracks sync;
  TSyncTrackSource source;
};

TEST_F(SyncTrackSourceTest, FileIsReadOnceUntilItsPathChanges) {
  source.Kind = TSyncSourceKind::File;
  source.Path = File("a.gpx", "A");
  ASSERT_TRUE(source.IsChanged());
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  ASSERT_EQ(sync.GetCount(), 1);
  // Kept for comparison by address: finding the same object after the second Load shows that the
  // collection was not rebuilt. The pointer must not be used once another path has been loaded.
  TGpsTrack *first = sync.GetTrack(0);
  EXPECT_FALSE(source.IsChanged());
  // The same path keeps what was read (also when the file changed on disk).
  File("a.gpx", "Changed");
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  EXPECT_EQ(sync.GetTrack(0), first);

  source.Path = File("b.gpx", "B");
  EXPECT_TRUE(source.IsChanged());
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  ASSERT_EQ(sync.GetCount(), 1);
  EXPECT_EQ(sync.GetTrack(0)->Name, QStringLiteral("B"));
}

TEST_F(SyncTrackSourceTest, MainCollectionSourcesCopyAfreshAndAFileIsReadAgainAfterThem) {
  QList<TGpsTrack *> shown;
  main.LoadFromFile(File("shown.gpx", "Shown"), &shown, false, true);
  QList<TGpsTrack *> hidden;
  // The last argument is false, so this track is listed without its points being read. The
  // PointsLoaded check after the copy depends on that.
  main.LoadFromFile(File("hidden.gpx", "Hidden"), &hidden, false, false);
  ASSERT_EQ(shown.size(), 1);
  ASSERT_EQ(hidden.size(), 1);
  shown[0]->SetShown(true);

  source.Kind = TSyncSourceKind::ShownTracks;
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  ASSERT_EQ(sync.GetCount(), 1);
  EXPECT_EQ(sync.GetTrack(0)->Name, QStringLiteral("Shown"));

  source.Kind = TSyncSourceKind::CurrentDirTracks;
  EXPECT_TRUE(source.IsChanged());
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  // The copy replaces the earlier one instead of adding to it: the shown track from the previous
  // Load is counted once, so shown and hidden make two.
  ASSERT_EQ(sync.GetCount(), 2);
  // The track not read before was read for the copy.
  EXPECT_TRUE(hidden[0]->PointsLoaded);
  for (const auto &track : sync.Tracks) EXPECT_EQ(track->GetCount(), 5);

  // A file chosen, then the shown tracks, then the same file: the file is read again.
  source.Kind = TSyncSourceKind::File;
  source.Path = File("a.gpx", "A");
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  // This load overwrites the collection, so the remembered path no longer describes its content.
  // Without forgetting it, the return to a.gpx would leave "Shown" in place.
  source.Kind = TSyncSourceKind::ShownTracks;
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  source.Kind = TSyncSourceKind::File;
  EXPECT_TRUE(source.IsChanged());
  ASSERT_TRUE(source.Load(main, sync, false, {}));
  ASSERT_EQ(sync.GetCount(), 1);
  EXPECT_EQ(sync.GetTrack(0)->Name, QStringLiteral("A"));
}

TEST_F(SyncTrackSourceTest, CancelledFolderLoadEmptiesTheCollection) {
  QDir(dir.path()).mkdir(QStringLiteral("tracks"));
  test::WrittenFile(dir.filePath("tracks/a.gpx"), Gpx("A"));
  source.Kind = TSyncSourceKind::Directory;
  source.Path = dir.filePath("tracks");
  // Reads the track first and only then reports the cancel by returning false. The collection is
  // thus already filled, and the emptiness checked below has to come from Load itself.
  const auto cancelAfterReading = [](const QString &folder, TGpsTracks &tracks) {
    tracks.LoadFromDirectory(folder, nullptr, false, {}, true);
    return false;
  };
  EXPECT_FALSE(source.Load(main, sync, false, cancelAfterReading));
  EXPECT_EQ(sync.GetCount(), 0);
  // A cancelled folder counts as not read.
  EXPECT_TRUE(source.IsChanged());
  const auto read = [](const QString &folder, TGpsTracks &tracks) {
    tracks.LoadFromDirectory(folder, nullptr, false, {}, true);
    return true;
  };
  EXPECT_TRUE(source.Load(main, sync, false, read));
  EXPECT_EQ(sync.GetCount(), 1);
}

TEST_F(SyncTrackSourceTest, WaypointTimesComeFromTimedPointsWhenAsked) {
  source.Kind = TSyncSourceKind::File;
  source.Path = File("w.gpx", "W", true);
  ASSERT_TRUE(source.Load(main, sync, true, {}));
  // The waypoints arrive as a separate track marked IsWaypointList, whose position in the
  // collection is not assumed here.
  const TGpsTrack *list = nullptr;
  for (const auto &track : sync.Tracks)
    if (track->IsWaypointList) list = track.get();
  ASSERT_NE(list, nullptr);
  // The hut shares its position with point 1 of the track, so it takes that point's time, 10:11.
  EXPECT_NEAR(list->GetPoint(0)->Time, test::Utc(2010, 5, 1, 10, 11), 1e-8);
}

// The path has to exist and be of the right sort: a folder is no valid file and a file no valid
// folder. The first row writes v.gpx while the table is built, in row order, so the later folder
// row really meets an existing file. Sources that read no path are valid with an empty one.
TEST_F(SyncTrackSourceTest, ValidityFollowsTheFileOrFolder) {
  const struct {
    TSyncSourceKind kind;
    QString path;
    bool valid;
  } cases[] = {
      {TSyncSourceKind::File, File("v.gpx", "V"), true},
      {TSyncSourceKind::File, dir.filePath("missing.gpx"), false},
      {TSyncSourceKind::File, dir.path(), false},
      {TSyncSourceKind::Directory, dir.path(), true},
      {TSyncSourceKind::Directory, dir.filePath("v.gpx"), false},
      {TSyncSourceKind::ShownTracks, QString(), true},
      {TSyncSourceKind::Images, QString(), true},
  };
  for (const auto &c : cases) {
    source.Kind = c.kind;
    source.Path = c.path;
    EXPECT_EQ(source.IsValid(), c.valid) << c.path.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
