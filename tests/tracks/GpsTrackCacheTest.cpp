/*
 * Checks the track cache from outside, through real files in a temporary folder. A GPX file is
 * parsed once, which fills the cache, and later reads must come from it as long as the file's
 * time, its size and the track's conversion key stay the same. The index and the colours must
 * outlive the cache object, so some tests build a second one on the same folder. The last test
 * feeds in old, cut and exaggerated files, which must cost no more than a new parse.
 */
#include "common/storage/StreamEncoding.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "TrackTestSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::WrittenFile;

// One waypoint and one track of two points give two entries in the collection: the waypoint list
// first, then the ride. Only the first track point has an elevation.
const QByteArray kGpx = R"(<gpx><wpt lat="47" lon="10"><name>Hut</name></wpt><trk><name>Ride</name><trkseg>
<trkpt lat="48.1" lon="11.5"><time>2010-05-01T10:00:00Z</time><ele>520</ele></trkpt>
<trkpt lat="48.2" lon="11.6"><time>2010-05-01T10:00:10Z</time></trkpt></trkseg></trk></gpx>)";

class TrackCache : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString CacheFolder() { return dir.filePath(QStringLiteral("track_cache")); }
  // Reads the file into a collection of its own; tells whether the cache served it.
  bool LoadServedByCache(TGpsTrackCache &cache, const QString &file, int &trackCount) {
    // The track must be in the collection before the cache is asked, because one file can restore
    // several tracks: it goes in with one entry and comes out with two. The raw pointer stays
    // valid after the move, which hands over ownership and not the object.
    TGpsTracks tracks;
    tracks.Cache = &cache;
    auto owned = std::make_unique<TGpsTrack>(&tracks, file);
    TGpsTrack *track = owned.get();
    tracks.Append(std::move(owned));
    const bool served = cache.ReadTrack(*track);
    if (!served) track->LoadFromGpxFile(file);
    trackCount = tracks.GetCount();
    return served;
  }
};

TEST_F(TrackCache, ServesUnchangedFilesAndParsesChangedOnes) {
  const QString file = WrittenFile(dir.filePath(QStringLiteral("a.gpx")), kGpx);
  TGpsTrackCache cache(CacheFolder());
  int count = 0;
  EXPECT_FALSE(LoadServedByCache(cache, file, count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(LoadServedByCache(cache, file, count));
  EXPECT_EQ(count, 2);

  // Moving the modification time by one second is enough for a miss. That miss parses the file and
  // stores it under the new time, so the read after it is served again.
  QFile touched(file);
  touched.open(QIODevice::ReadWrite);
  touched.setFileTime(touched.fileTime(QFileDevice::FileModificationTime).addSecs(1), QFileDevice::FileModificationTime);
  touched.close();
  EXPECT_FALSE(LoadServedByCache(cache, file, count));
  EXPECT_TRUE(LoadServedByCache(cache, file, count));

  // The time is taken before the rewrite and put back afterwards, so the one added space is all
  // that tells the two versions apart.
  const QDateTime time = QFileInfo(file).lastModified();
  WrittenFile(file, kGpx + " ");
  QFile same(file);
  same.open(QIODevice::ReadWrite);
  same.setFileTime(time, QFileDevice::FileModificationTime);
  same.close();
  EXPECT_FALSE(LoadServedByCache(cache, file, count));  // size differs
}

TEST_F(TrackCache, RestoresEveryValueAndKeysConversions) {
  const QString file = WrittenFile(dir.filePath(QStringLiteral("a.gpx")), kGpx);
  TGpsTrackCache cache(CacheFolder());
  int count = 0;
  LoadServedByCache(cache, file, count);
  TGpsTracks tracks;
  tracks.Cache = &cache;
  tracks.Append(std::make_unique<TGpsTrack>(&tracks, file));
  ASSERT_TRUE(cache.ReadTrack(*tracks.GetTrack(0)));
  ASSERT_EQ(tracks.GetCount(), 2);
  const TGpsTrack *ride = tracks.GetTrack(1);
  EXPECT_TRUE(tracks.GetTrack(0)->IsWaypointList);
  EXPECT_EQ(tracks.GetTrack(0)->GetPoint(0)->Name, QStringLiteral("Hut"));
  EXPECT_EQ(ride->Name, QStringLiteral("Ride"));
  EXPECT_EQ(ride->GetPoint(0)->Elevation, 520);
  EXPECT_TRUE(ride->PointsLoaded);

  // The file is already cached under an empty conversion key. Asking with another key must miss,
  // or points converted with other settings would be served.
  TGpsTrack converted(&tracks, file);
  converted.ConversionKey = QStringLiteral("v900-x a");
  EXPECT_FALSE(cache.ReadTrack(converted));
}

TEST_F(TrackCache, IndexAndColoursSurviveARestartAndClear) {
  const QString file = WrittenFile(dir.filePath(QStringLiteral("a.gpx")), kGpx);
  {
    TGpsTrackCache cache(CacheFolder());
    int count = 0;
    LoadServedByCache(cache, file, count);
    // The third call differs from the second only in case and must overwrite it: 0xFF00 becomes 0,
    // which the restarted cache then reports for a.gpx-1.
    cache.SetColor(QStringLiteral("a.gpx-0"), 255);
    cache.SetColor(QStringLiteral("a.gpx-1"), 0xFF00);
    cache.SetColor(QStringLiteral("A.GPX-1"), 0);
  }
  {
    TGpsTrackCache cache(CacheFolder());
    EXPECT_EQ(cache.Entries.size(), 1u);
    // The first entry took id 1, and the restarted cache must go on counting after it, or a new
    // track file would overwrite a stored one.
    EXPECT_EQ(cache.NextId, 2);
    EXPECT_EQ(cache.GetColor(QStringLiteral("A.gpx-0")), 255u);
    EXPECT_EQ(cache.GetColor(QStringLiteral("a.gpx-1")), 0u);
    int count = 0;
    EXPECT_TRUE(LoadServedByCache(cache, file, count));
    // Clear drops the stored tracks but keeps the colours: the next load has to parse, while
    // colour 255 is still there in a third cache object.
    cache.Clear();
    EXPECT_TRUE(QDir(cache.TracksFolder).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(LoadServedByCache(cache, file, count));
  }
  TGpsTrackCache cache(CacheFolder());
  EXPECT_EQ(cache.Entries.size(), 1u);
  EXPECT_EQ(cache.GetColor(QStringLiteral("a.gpx-0")), 255u);
}

TEST_F(TrackCache, OldAndDamagedFiles) {
  QDir().mkpath(CacheFolder());
  const QString file = WrittenFile(dir.filePath(QStringLiteral("a.gpx")), kGpx);
  {
    // A version 8 index has no conversion keys; a huge count is not believed.
    QByteArray bytes;
    // The index announces two entries but holds one whole entry and the start of another. Reading
    // must keep the whole one and continue the ids above it, so the 7 written here leads to a
    // NextId of 8.
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    StreamWriteInt(stream, 8);
    StreamWriteInt(stream, 2);
    StreamWriteWideString(stream, file);
    StreamWriteInt(stream, 7);
    StreamWriteInt64(stream, 1);
    for (int i = 0; i < 4; ++i) StreamWriteDouble(stream, 0);
    StreamWriteWideString(stream, QStringLiteral("x"));  // the second entry ends early
    WrittenFile(CacheFolder() + QStringLiteral("/data"), bytes);
    QByteArray colors;
    QBuffer colorStream(&colors);
    colorStream.open(QIODevice::WriteOnly);
    StreamWriteInt(colorStream, 1);
    StreamWriteInt(colorStream, 0x7FFFFFFF);
    WrittenFile(CacheFolder() + QStringLiteral("/colors"), colors);
  }
  TGpsTrackCache cache(CacheFolder());
  ASSERT_EQ(cache.Entries.size(), 1u);
  EXPECT_TRUE(cache.Entries[0].ConversionKey.isEmpty());
  EXPECT_EQ(cache.NextId, 8);
  EXPECT_TRUE(cache.Colors.empty());

  // A track file whose point count runs past its end is refused, not believed.
  int count = 0;
  // This load writes the track file that is then shortened by ten bytes. The entry in the index
  // still matches the GPX file, so the damage shows only while the points are being read.
  LoadServedByCache(cache, file, count);
  const QString trackFile = cache.TracksFolder + QString::number(cache.Entries[0].Id);
  QFile damaged(trackFile);
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  damaged.resize(damaged.size() - 10);
  damaged.close();
  TGpsTracks tracks;
  tracks.Cache = &cache;
  tracks.Append(std::make_unique<TGpsTrack>(&tracks, file));
  EXPECT_FALSE(cache.ReadTrack(*tracks.GetTrack(0)));
  EXPECT_EQ(tracks.GetCount(), 1);  // nothing half-restored stays for the parse to add to
  EXPECT_EQ(tracks.GetTrack(0)->GetCount(), 0);
}

}  // namespace
}  // namespace quorvel
