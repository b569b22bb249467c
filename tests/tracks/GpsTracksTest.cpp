/*
 * Checks the collection over files written into a temporary folder: recognising a format, loading
 * at once or later, naming, splitting at gaps, saving, copying and looking up points, and the
 * registry of GPSBabel formats. Most tests load a small NMEA or GPX text and then look at the
 * tracks it became. The split limits have to be set before loading, because the file is split as
 * it is read; saving then joins the pieces again.
 */
#include "tracks/collection/GpsBabel.h"
#include "tracks/collection/GpsTracks.h"
#include "TrackTestSupport.h"

#include <QDir>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::WrittenFile;

// Two positions ten seconds apart on 1 May 2010. NMEA writes degrees and minutes together, so
// 4806.000 is 48 degrees 6 minutes, or 48.1, and 01130.000 is 11.5. The lines carry no checksum
// and must be accepted without one.
const QByteArray kRmc = "$GPRMC,100000,A,4806.000,N,01130.000,E,0.0,0.0,010510,,\r\n"
                        "$GPRMC,100010,A,4806.100,N,01130.100,E,0.0,0.0,010510,,\r\n";

QByteArray GpxWithTracks(int count, bool named) {
  QByteArray text = "<?xml version=\"1.0\"?><gpx>";
  // Each track has two points on its own latitude, 48.1 for the first and 48.2 for the second, so
  // tracks of one file differ in place as well as in name.
  for (int i = 0; i < count; ++i) {
    text += "<trk>";
    if (named) text += "<name>T" + QByteArray::number(i) + "</name>";
    text += "<trkseg><trkpt lat=\"48." + QByteArray::number(i + 1) + "\" lon=\"11.5\"/><trkpt lat=\"48." +
            QByteArray::number(i + 1) + "\" lon=\"11.6\"/></trkseg></trk>";
  }
  return text + "</gpx>";
}

class GpsTracksTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TGpsTracks tracks;
  QString Write(const char *name, const QByteArray &bytes) { return WrittenFile(dir.filePath(QString::fromUtf8(name)), bytes); }
};

TEST_F(GpsTracksTest, FormatByExtensionAndFirstBytes) {
  // The extension log doesn't settle the format, so the first bytes decide. Cutting 21 bytes
  // removes exactly the XML declaration, and the bare gpx tag left over isn't recognised. Five
  // bytes of an RMC line are too few. A refused file must leave an error text.
  struct Case {
    const char *name;
    QByteArray bytes;
    int tracks;
    int format;
  } cases[] = {
      {"track.log", kRmc, 1, tfNmea},
      {"glonass.log", QByteArray(kRmc).replace("$GP", "$GN"), 1, tfNmea},
      {"xml.log", GpxWithTracks(1, true), 1, tfGpx},
      {"bare.log", GpxWithTracks(1, true).mid(21), 0, tfNone},
      {"short.xyz", "$GPRM", 0, tfNone},
      {"walk.nmea", kRmc, 1, tfNmea},
  };
  for (const Case &c : cases) {
    TGpsTracks local;
    QList<TGpsTrack *> list;
    local.LoadFromFile(Write(c.name, c.bytes), &list, false, true);
    EXPECT_EQ(list.size(), c.tracks) << c.name;
    if (c.tracks > 0) {
      EXPECT_EQ(list[0]->SourceFormat, c.format) << c.name;
    } else {
      EXPECT_FALSE(local.LastLoadError.isEmpty()) << c.name;
    }
  }
}

TEST_F(GpsTracksTest, LoadingTwiceDoesNotDuplicateAndDeferredLoadingWaits) {
  const QString file = Write("a.gpx", GpxWithTracks(2, true));
  tracks.LoadFromFile(file, nullptr, false, true);
  tracks.LoadFromFile(file, nullptr, false, true);
  EXPECT_EQ(tracks.GetCount(), 2);

  const QString later = Write("b.nmea", kRmc);
  tracks.LoadFromFile(later, nullptr, true, false);
  TGpsTrack *deferred = tracks.FindTrack(later, QString());
  ASSERT_NE(deferred, nullptr);
  EXPECT_FALSE(deferred->PointsLoaded);
  EXPECT_EQ(tracks.GetNotLoadedCount(), 1);
  EXPECT_EQ(tracks.GetTrack(0), deferred);  // directory tracks first
  deferred->SetShown(true);
  // The track is looked up again after SetShown, which loads the points, so the checks don't
  // depend on the earlier pointer still being the right one.
  deferred = tracks.FindTrack(later, QString());
  EXPECT_TRUE(deferred->PointsLoaded);
  EXPECT_TRUE(deferred->Shown);
  EXPECT_EQ(deferred->GetCount(), 2);
}

TEST_F(GpsTracksTest, UnnamedTracksAndWaypointNaming) {
  // A single unnamed track gets no number; several are numbered from 1.
  struct Case {
    int count;
    QStringList names;
  } cases[] = {{1, {QStringLiteral("Noname")}},
               {3, {QStringLiteral("Noname 1"), QStringLiteral("Noname 2"), QStringLiteral("Noname 3")}}};
  for (const Case &c : cases) {
    TGpsTracks local;
    QList<TGpsTrack *> list;
    local.LoadFromFile(Write("n.gpx", GpxWithTracks(c.count, false)), &list, false, true);
    QStringList names;
    for (TGpsTrack *t : list) names.append(t->Name);
    EXPECT_EQ(names, c.names);
  }
  // A one-point track becomes part of the waypoint list.
  QList<TGpsTrack *> list;
  tracks.LoadFromFile(Write("w.gpx", "<?xml version=\"1.0\"?><gpx><trk><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"/>"
                                     "<trkpt lat=\"48.2\" lon=\"11.5\"/></trkseg></trk><trk><name>Single</name><trkseg>"
                                     "<trkpt lat=\"48.3\" lon=\"11.5\"/></trkseg></trk><wpt lat=\"47\" lon=\"10\"/></gpx>"),
                      &list, false, true);
  ASSERT_EQ(tracks.GetCount(), 2);
  // The test leaves open whether the waypoint list comes before or after the track. Within the
  // list the real waypoint is first, though it stands last in the file, and the one-point track
  // follows under its own name.
  const TGpsTrack *waypoints = tracks.GetTrack(0)->IsWaypointList ? tracks.GetTrack(0) : tracks.GetTrack(1);
  ASSERT_EQ(waypoints->GetCount(), 2);
  EXPECT_EQ(waypoints->GetPoint(0)->Name, QStringLiteral("Noname"));
  EXPECT_EQ(waypoints->GetPoint(1)->Name, QStringLiteral("Single"));
}

TEST_F(GpsTracksTest, FolderLoadDropsTheShorterGpsFileName) {
  QDir(dir.path()).mkdir(QStringLiteral("f"));
  Write("f/log.gps", kRmc);
  Write("f/log_2.gps", kRmc);
  Write("f/notes.txt", kRmc);
  QList<TGpsTrack *> list;
  QStringList progress;
  // The progress call shows which files are really read: log.gps gives way to log_2.gps, and the
  // text file is passed over although its content is valid NMEA.
  tracks.OnLoadProgress = [&](const QString &file, int, int) { progress.append(QFileInfo(file).fileName()); };
  tracks.LoadFromDirectory(dir.filePath(QStringLiteral("f")), &list, true, {}, true);
  EXPECT_EQ(progress, QStringList{QStringLiteral("log_2.gps")});
  ASSERT_EQ(list.size(), 1);
  EXPECT_TRUE(list[0]->IsDirectoryTrack);
}

TEST_F(GpsTracksTest, SaveFileWritesGpxWithBackupAndJoinsGapPieces) {
  const QString walk = Write("walk.nmea", QByteArray(kRmc) + "$GPRMC,120000,A,4806.200,N,01130.200,E,0.0,0.0,010510,,\r\n"
                                                             "$GPRMC,120010,A,4806.300,N,01130.300,E,0.0,0.0,010510,,\r\n");
  // A file of the target name exists beforehand, so saving has something to move to walk.bak.
  Write("walk.gpx", "old");
  tracks.SplitSeconds = 3600;
  tracks.LoadFromFile(walk, nullptr, false, true);
  // Between 10:00:10 and 12:00:00 lie 7190 seconds, more than the 3600 allowed, so one file gives
  // two tracks. Both must go into a single trk element when saved, and their file name changes
  // from walk.nmea to walk.gpx.
  ASSERT_EQ(tracks.GetCount(), 2);
  EXPECT_TRUE(tracks.IsFileModified(walk));
  tracks.SaveFile(walk);
  const QString gpx = dir.filePath(QStringLiteral("walk.gpx"));
  EXPECT_EQ(tracks.GetTrack(0)->FileName, gpx);
  EXPECT_FALSE(tracks.IsFileModified(gpx));
  QFile backup(dir.filePath(QStringLiteral("walk.bak")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), QByteArray("old"));
  QFile saved(gpx);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().count("<trk>"), 1);
}

// A walk of ten points 100 m and 10 s apart, whose fifth point lies 11 km off: a runaway, with tracks split
// at gaps. It stays in the file through every save, also one of an edit to another point.
TEST_F(GpsTracksTest, SavesKeepARunawayPoint) {
  QByteArray gpx = "<?xml version=\"1.0\"?><gpx><trk><name>Walk</name><trkseg>";
  for (int i = 0; i < 10; ++i) {
    // The number is padded to three digits so that each step adds 0.0009 degrees, about 100 m:
    // 48.1000, 48.1009, 48.1018. Without the padding the second point would be 48.19, a jump of
    // its own.
    const QByteArray latitude = i == 4 ? "48.1990" : "48.1" + QByteArray::number(i * 9).rightJustified(3, '0');
    gpx += "<trkpt lat=\"" + latitude + "\" lon=\"11.5\"><time>2010-05-01T10:00:" + QByteArray::number(10 + i) +
           "Z</time></trkpt>";
  }
  const QString file = Write("walk.gpx", gpx + "</trkseg></trk></gpx>");
  // Reads the file from disk, not the track in memory. The far latitude is searched with eight
  // decimals, the form in which a save writes it, so the text also proves that the file was
  // written anew.
  const auto savedPoints = [&] {
    QFile saved(file);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    return std::pair{static_cast<int>(text.count("<trkpt")), text.contains("lat=\"48.19900000\"")};
  };
  tracks.SplitSeconds = 600;
  tracks.SplitMetres = 1000;
  ASSERT_TRUE(tracks.IgnoreRunaways);
  tracks.LoadFromFile(file, nullptr, false, true);
  ASSERT_EQ(tracks.GetCount(), 1);
  TGpsTrack *track = tracks.GetTrack(0);
  ASSERT_EQ(track->GetCount(), 10);
  EXPECT_TRUE(track->GetPoint(4)->Runaway);
  // Marking a runaway must not count as a change, or merely opening such a file would ask for a
  // save.
  EXPECT_FALSE(tracks.IsFileModified(file));

  tracks.SaveFile(file);
  EXPECT_EQ(savedPoints(), std::pair(10, true));
  // The deleted point is an ordinary one. Nine points must remain with the far one among them, so
  // the edit may not take the runaway along.
  track->DeletePoints({track->GetPoint(7)});
  tracks.SaveFile(file);
  EXPECT_EQ(savedPoints(), std::pair(9, true));
}

// A copy's points arrive without their distances from the start; each way of copying measures them
// again, as a read track is measured.
TEST_F(GpsTracksTest, CopiesKeepTheDistancesOfTheirPoints) {
  tracks.LoadFromFile(Write("two.gpx", GpxWithTracks(2, true)), nullptr, false, true);
  ASSERT_EQ(tracks.GetCount(), 2);
  const TGpsTrack &source = *tracks.GetTrack(0);
  // The source must have real distances first; with zeros on both sides the comparisons below
  // would pass without proving anything.
  ASSERT_GT(source.Length, 0);
  ASSERT_GT(source.GetPoint(1)->Distance, 0);
  // The ways differ in who adds the copy: CreateCopy hands over a track that the caller appends,
  // AddCopyOfTrack appends it itself, and CopyTracksFrom takes over both tracks, so the right one
  // is found by file and name.
  struct Case {
    const char *way;
    std::function<const TGpsTrack *(TGpsTracks &)> copy;
  } cases[] = {
      {"CreateCopy", [&](TGpsTracks &into) {
         into.Append(TGpsTrack::CreateCopy(&into, source));
         return into.GetTrack(0);
       }},
      {"AddCopyOfTrack", [&](TGpsTracks &into) { return into.AddCopyOfTrack(source); }},
      {"CopyTracksFrom", [&](TGpsTracks &into) {
         into.CopyTracksFrom(tracks, false);
         return into.FindTrack(source.FileName, source.Name);
       }},
  };
  for (const Case &c : cases) {
    TGpsTracks other;
    const TGpsTrack *copy = c.copy(other);
    ASSERT_TRUE(copy) << c.way;
    EXPECT_EQ(copy->Length, source.Length) << c.way;
    EXPECT_DOUBLE_EQ(copy->GetPoint(1)->Distance, source.GetPoint(1)->Distance) << c.way;
  }
}

TEST_F(GpsTracksTest, LookUpsByIdAndWaypointEditing) {
  tracks.LoadFromFile(Write("a.gpx", GpxWithTracks(1, true)), nullptr, false, true);
  TGpsTrack *track = tracks.GetTrack(0);
  // The text is the track's id, a dash and the index of the point. Without a dash it names no
  // point and gives null, while a second dash makes the index -0, which is still the first point.
  EXPECT_EQ(tracks.FindItemByIdText(QStringLiteral("%1-1").arg(track->Id)), track->GetPoint(1));
  EXPECT_EQ(tracks.FindItemByIdText(QString::number(track->Id)), nullptr);
  EXPECT_EQ(tracks.FindItemByIdText(QStringLiteral("%1--0").arg(track->Id)), track->GetPoint(0));

  // The first call creates the waypoint list and the second adds to it, numbering the repeated
  // name. Deleting the last waypoint removes the list too, which leaves only the loaded track.
  TGpsTrackItem *first = tracks.AddWaypointFromPoint(*track->GetPoint(0));
  TGpsTrackItem *second = tracks.AddWaypointFromPoint(*track->GetPoint(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Name, QStringLiteral("Noname"));
  EXPECT_EQ(second->Name, QStringLiteral("Noname 2"));
  EXPECT_TRUE(tracks.IsFileModified(track->FileName));
  tracks.DeleteWaypoint(first);
  tracks.DeleteWaypoint(second);
  EXPECT_EQ(tracks.GetCount(), 1);
}

TEST_F(GpsTracksTest, BabelRegistryPresetsAndLookUps) {
  TGpsBabelItems items;
  items.AddPresets();
  ASSERT_EQ(items.GetCount(), 5);
  EXPECT_EQ(items.FindByExtension(QStringLiteral(".BIN"))->Format, QStringLiteral("mtk-bin"));
  // Extension and format together identify an entry, whatever their case. CSV with V900 matches a
  // preset and replaces it in its place, so the count stays five; csv with another format is a new
  // entry.
  items.Add({QStringLiteral("X"), QStringLiteral("CSV"), QStringLiteral("V900"), QString()});
  EXPECT_EQ(items.GetCount(), 5);
  EXPECT_EQ(items.GetItem(3)->Extension, QStringLiteral("CSV"));
  TGpsBabelItem *other = items.Add({QStringLiteral("Y"), QStringLiteral("csv"), QStringLiteral("other"), QString()});
  // The search goes on behind the given entry, which lets a caller walk through all formats of one
  // extension until null ends it.
  EXPECT_EQ(items.FindNextByExtension(QStringLiteral("csv"), items.GetItem(3)), other);
  EXPECT_EQ(items.FindNextByExtension(QStringLiteral("csv"), other), nullptr);
  // The options are split at the space into separate arguments, while the space in the file name
  // must not split it.
  EXPECT_EQ(GpsBabelArguments(QStringLiteral("mtk-bin"), QStringLiteral("a b.bin"), QStringLiteral("-x height,wgs84tomsl"),
                              QStringLiteral("o.gpx")),
            (QStringList{"-w", "-r", "-t", "-i", "mtk-bin", "-f", "a b.bin", "-x", "height,wgs84tomsl", "-o", "gpx", "-F",
                         "o.gpx"}));
  tracks.BabelItems = &items;
  EXPECT_TRUE(tracks.GetTrackFileFilter().contains(QStringLiteral("|Wintec TES (*.tes)|*.tes")));
}

}  // namespace
}  // namespace quorvel
