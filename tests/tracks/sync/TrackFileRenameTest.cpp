/*
 * Checks renaming a track file on disk together with the tracks that were loaded from it.
 * RenameTrackFile gets the new name without its extension, asks through a callback before it
 * replaces another file, and hands back the resulting path. Each test compares the outcome on disk
 * with the file names held in the collection, since the two have to change together or not at all.
 */
#include "tracks/collection/GpsTracks.h"
#include "tracks/panel/TrackFileRename.h"
#include "../TrackTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

const QByteArray kRenamedGpx = "<gpx><trk><name>T</name><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"/><trkpt lat=\"48.2\" "
                        "lon=\"11.6\"/></trkseg></trk></gpx>";

class TrackFileRenameTest : public ::testing::Test {
 protected:
  // Writes the file and loads it into the shared collection, so that a rename has both a file and
  // a track to update. The returned path is the key for TracksOf.
  QString Load(const char *name, const QByteArray &bytes = kRenamedGpx) {
    const QString path = test::WrittenFile(dir.filePath(QString::fromUtf8(name)), bytes);
    tracks.LoadFromFile(path, nullptr, false, true);
    return path;
  }
  // Compares the names exactly, including case, so "tour.gpx" and "Tour.gpx" count as different
  // files here.
  int TracksOf(const QString &file) const {
    int count = 0;
    for (const auto &track : tracks.Tracks) count += track->FileName == file ? 1 : 0;
    return count;
  }
  QTemporaryDir dir;
  TGpsTracks tracks;
};

TEST_F(TrackFileRenameTest, NamesThatAreRefused) {
  const QString file = Load("tour.gpx");
  QString renamed;
  // Besides blank names and names that lead into another folder, the file's present name "tour" is
  // refused too. No callback is passed, because these names are rejected before any question comes
  // up.
  for (const char *name : {"", "  ", "tour", "sub/tour2", "../tour2"})
    EXPECT_EQ(RenameTrackFile(tracks, file, QString::fromUtf8(name), nullptr, renamed), TTrackRenameResult::InvalidName)
        << name;
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(TrackFileRenameTest, CaseOnlyRenamesInPlaceWithoutAsking) {
  const QString file = Load("tour.gpx");
  bool asked = false;
  QString renamed;
  // On a file system that ignores case, Tour.gpx already "exists" as the very file being renamed.
  // That must not count as overwriting, so the callback, which would note the call and agree, has
  // to stay unused.
  ASSERT_EQ(RenameTrackFile(tracks, file, QStringLiteral("Tour"), [&](const QString &) { return asked = true; }, renamed),
            TTrackRenameResult::Renamed);
  EXPECT_FALSE(asked);
  EXPECT_EQ(renamed, dir.filePath(QStringLiteral("Tour.gpx")));
  EXPECT_TRUE(QFile::exists(renamed));
  EXPECT_EQ(TracksOf(renamed), 1);
}

TEST_F(TrackFileRenameTest, OverwritingAsksAndReplacesTheTarget) {
  const QString file = Load("a.gpx");
  const QString target = Load("b.gpx");
  QString renamed;
  EXPECT_EQ(RenameTrackFile(tracks, file, QStringLiteral("b"), [](const QString &) { return false; }, renamed),
            TTrackRenameResult::Refused);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(TracksOf(target), 1);
  ASSERT_EQ(RenameTrackFile(tracks, file, QStringLiteral("b"), [](const QString &) { return true; }, renamed),
            TTrackRenameResult::Renamed);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(tracks.GetCount(), 1);  // the replaced file's track left, the renamed one stays
  EXPECT_EQ(TracksOf(target), 1);
}

TEST_F(TrackFileRenameTest, FailureKeepsBothFiles) {
  const QString file = Load("a.gpx");
  const QString target = Load("b.gpx");
  // A target that is a non-empty folder cannot be replaced.
  QFile::remove(target);
  // The track of b.gpx stays in the collection while a folder takes the place of its file. The
  // callback agrees to replace it, so the result is Failed and not Refused, and the source has to
  // survive with its track.
  QDir().mkpath(dir.filePath(QStringLiteral("b.gpx/inner")));
  QString renamed;
  EXPECT_EQ(RenameTrackFile(tracks, file, QStringLiteral("b"), [](const QString &) { return true; }, renamed),
            TTrackRenameResult::Failed);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("b.gpx/inner"))).exists());
  EXPECT_EQ(TracksOf(file), 1);
}

}  // namespace
}  // namespace quorvel
