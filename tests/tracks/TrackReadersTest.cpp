/*
 * Feeds small hand-made files, and some huge sparse ones, to the track readers and checks the
 * tracks, points and error texts that come out. Most tests write a file into a temporary folder,
 * hang a track for it into the collection, run a reader on that track and then gather the file's
 * tracks by path, because one file can yield several. Failures arrive in three ways: the GPX, DBF
 * and line readers leave a text in LastError, the KML reader throws Error, and the collection's
 * LoadFromFile puts the reason into LastLoadError. The later tests hold the readers to their
 * bounds on size, memory and time.
 */
#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/storage/XmlMarkupLimit.h"
#include "tracks/collection/GpsTracks.h"
#include "TrackTestSupport.h"
#include "support/AddressSpaceLimit.h"
#include "tracks/readers/TrackFileBounds.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <zip.h>

#include <sys/stat.h>

namespace quorvel {
namespace {

using test::Utc;
using test::WrittenFile;

// The collection lives as long as one test, so tracks of earlier reads stay in it. A test that
// reads several files therefore gives each its own name, or the look-up by path would return the
// older tracks as well.
class TrackReaders : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TGpsTracks tracks;
  QString Path(const char *name) { return dir.filePath(QString::fromUtf8(name)); }
  // Reads a file through its reader on a track of the collection; returns the file's tracks.
  QList<TGpsTrack *> Read(const char *name, const QByteArray &bytes, void (TGpsTrack::*reader)(const QString &)) {
    const QString path = WrittenFile(Path(name), bytes);
    auto owned = std::make_unique<TGpsTrack>(&tracks, path);
    TGpsTrack *track = owned.get();
    // The track joins the collection before the read, because a reader adds the further tracks of
    // the file to that same collection. Ownership moves with it, which is why the raw pointer was
    // taken first.
    tracks.Append(std::move(owned));
    (track->*reader)(path);
    QList<TGpsTrack *> list;
    tracks.GetTracksOfFile(path, list);
    return list;
  }
  // Serves GPX and TCX alike, as both go through LoadFromGpxFile. When a read fails, the track
  // appended here remains, so the list holds one track with no points and its LastError set.
  QList<TGpsTrack *> ReadGpx(const char *name, const QByteArray &bytes) {
    const QString path = WrittenFile(Path(name), bytes);
    auto owned = std::make_unique<TGpsTrack>(&tracks, path);
    TGpsTrack *track = owned.get();
    tracks.Append(std::move(owned));
    track->LoadFromGpxFile(path);
    QList<TGpsTrack *> list;
    tracks.GetTracksOfFile(path, list);
    return list;
  }
  // The message of the error the KML reader ends with, which leaves the track empty.
  QString KmlReadError(const QString &path) {
    TGpsTrack track(&tracks, path);
    try {
      track.LoadFromKmlFile(path);
    } catch (const Error &e) {
      // The track is not part of the collection here, so it can be examined after the throw and
      // goes away with this call.
      EXPECT_EQ(track.GetCount(), 0);
      return e.Message();
    }
    // Reached when the reader ends without throwing; the test fails here, and the empty text
    // returned fails the caller's comparison too.
    ADD_FAILURE() << "no error";
    return {};
  }
};

TEST_F(TrackReaders, GpxWaypointsAndTracksInFileOrder) {
  const QByteArray waypointsFirst = R"(<?xml version="1.0"?><gpx version="1.0">
<wpt lat="48.1" lon="11.5"><name>&lt;td&gt;Trip: 12 km&lt;/td&gt;</name></wpt>
<wpt lat="48.2" lon="11.6"><name>A name that is much longer than fifty characters, cut at fifty</name></wpt>
<trk><name>Ride</name><trkseg><trkpt lat="48.3" lon="11.7"><time>2010-05-01T10:00:00Z</time>
<desc>Speed=36km/h Course=90</desc></trkpt></trkseg>
<trkseg><trkpt lat="48.4" lon="11.8"><time>2010-05-01T12:00:00+02:00</time><ele>520</ele></trkpt></trkseg></trk>
<trk><trkseg><trkpt lat="48.5" lon="11.9"/></trkseg></trk></gpx>)";
  // Three tracks come from one file: the two waypoints together, then a track for each trk
  // element. The order is that of the file, which the second read below turns around.
  const QList<TGpsTrack *> list = ReadGpx("w.gpx", waypointsFirst);
  ASSERT_EQ(list.size(), 3);
  EXPECT_TRUE(list[0]->IsWaypointList);
  // The name arrives as escaped HTML: once the entities are resolved it is a table cell, and its
  // tags are taken off.
  EXPECT_EQ(list[0]->GetPoint(0)->Name, QStringLiteral("Trip: 12 km"));
  EXPECT_EQ(list[0]->GetPoint(1)->Name.size(), 50);
  EXPECT_EQ(list[1]->Name, QStringLiteral("Ride"));
  ASSERT_EQ(list[1]->GetCount(), 2);  // both segments in one track
  // Speed and course are read out of the free text of desc; 36 km/h / 3.6 = 10 m/s.
  EXPECT_NEAR(list[1]->GetPoint(0)->Speed, 10, 1e-9);
  EXPECT_EQ(list[1]->GetPoint(0)->Course, 90);
  // 12:00 at +02:00 is 10:00 UTC, so the offset in the file must be taken off rather than ignored.
  EXPECT_NEAR(list[1]->GetPoint(1)->Time, Utc(2010, 5, 1, 10), 1e-9);
  EXPECT_EQ(list[1]->GetPoint(1)->Elevation, 520);
  EXPECT_EQ(list[2]->GetCount(), 1);

  const QList<TGpsTrack *> trackFirst = ReadGpx(
      "t.gpx", R"(<gpx><trk><trkseg><trkpt lat="48.3" lon="11.7"/></trkseg></trk><wpt lat="48.1" lon="11.5"/></gpx>)");
  ASSERT_EQ(trackFirst.size(), 2);
  EXPECT_FALSE(trackFirst[0]->IsWaypointList);
  EXPECT_TRUE(trackFirst[1]->IsWaypointList);
}

TEST_F(TrackReaders, Gpx11ExtensionsColourAndBrokenFiles) {
  const QByteArray gpx11 = R"(<?xml version="1.0"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v2"
 xmlns:gpx_style="http://www.topografix.com/GPX/gpx_style/0/2" xmlns:h="urn:heart" version="1.1">
<trk><name>First</name><extensions><gpx_style:line><gpx_style:color>FF0000</gpx_style:color></gpx_style:line></extensions>
<trkseg><trkpt lat="48.1" lon="11.5"><extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>2.5</gpxtpx:speed>
<gpxtpx:course>45</gpxtpx:course></gpxtpx:TrackPointExtension><h:rate>120</h:rate></extensions></trkpt></trkseg></trk></gpx>)";
  const QList<TGpsTrack *> list = ReadGpx("x.gpx", gpx11);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0]->GetColor(), 0x0000FFu);  // red, stored with red in the lowest byte
  const TGpsTrackItem *point = list[0]->GetPoint(0);
  EXPECT_EQ(point->Speed, 2.5);
  EXPECT_EQ(point->Course, 45);
  // The prefix h is declared on the root element, far from the point. The declaration is carried
  // into the stored fragment, so that the fragment can be written into another file and still
  // parse.
  EXPECT_TRUE(point->Extensions.contains(QStringLiteral("xmlns:h=\"urn:heart\""))) << point->Extensions.toStdString();

  // Damaged content and a file that does not exist both end without an exception: the reason is in
  // LastError, and a caller has to look there.
  TGpsTrack broken(&tracks, WrittenFile(Path("b.gpx"), "<gpx><trk>"));
  broken.LoadFromGpxFile(broken.FileName);
  EXPECT_EQ(broken.GetCount(), 0);
  EXPECT_FALSE(broken.LastError.isEmpty());
  TGpsTrack missing(&tracks, Path("none.gpx"));
  missing.LoadFromGpxFile(missing.FileName);
  EXPECT_FALSE(missing.LastError.isEmpty());
}

// The file is read as a stream, one point at a time: what a document tree took in its stride still
// reads, and what would make a tree without bounds is an error.
TEST_F(TrackReaders, GpxStreamEdges) {
  // A case with tracks of -1 expects a failed read, and its points and extensions are then not
  // looked at.
  struct Case {
    const char *name;
    QByteArray gpx;
    int tracks;       // -1: the read fails
    int points;       // of the last track
    const char *extensions;  // contained in the last point's extensions
  };
  // Five thousand elements inside one another, well-formed but deeper than the reader accepts, so
  // the failure comes from the depth and not from a syntax error.
  const QByteArray deep = QByteArray("<a>").repeated(5000) + QByteArray("</a>").repeated(5000);
  const Case cases[] = {
      {"undeclared prefix", R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"><extensions><gpxx:Temp>5 &amp; 6</gpxx:Temp>)"
                            R"(</extensions></trkpt></trkseg></trk></gpx>)", 1, 1, "<gpxx:Temp>5 &amp; 6</gpxx:Temp>"},
      {"tracks without children start none", R"(<gpx><trk/><trk> </trk><trk><trkseg><trkpt lat="1" lon="2"/>)"
                                             R"(</trkseg></trk></gpx>)", 1, 1, ""},
      {"declaration on the track", R"(<gpx><trk xmlns:h="urn:heart"><trkseg><trkpt lat="1" lon="2"><extensions>)"
                                   R"(<h:rate>1</h:rate></extensions></trkpt></trkseg></trk></gpx>)", 1, 1,
       R"(<h:rate xmlns:h="urn:heart">1</h:rate>)"},
      {"nested too deeply", "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\">" + deep + "</trkpt></trkseg></trk></gpx>", -1, 0, ""},
      {"cut short", R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"/><trkpt lat="1")", -1, 0, ""},
  };
  // The running number gives every case a file of its own; with one shared name the tracks of the
  // earlier cases would be found again under the same path.
  int file = 0;
  for (const Case &c : cases) {
    const QByteArray name = QByteArray::number(++file) + ".gpx";
    const QList<TGpsTrack *> list = ReadGpx(name.constData(), c.gpx);
    if (c.tracks < 0) {
      ASSERT_EQ(list.size(), 1) << c.name;
      // The file that is cut short holds one complete point before the break. It is dropped as
      // well: a failed read leaves no half-filled track.
      EXPECT_EQ(list[0]->GetCount(), 0) << c.name;
      EXPECT_FALSE(list[0]->LastError.isEmpty()) << c.name;
      continue;
    }
    ASSERT_EQ(list.size(), c.tracks) << c.name;
    ASSERT_EQ(list.last()->GetCount(), c.points) << c.name;
    EXPECT_TRUE(list.last()->GetPoint(c.points - 1)->Extensions.contains(QString::fromUtf8(c.extensions)))
        << c.name << ": " << list.last()->GetPoint(c.points - 1)->Extensions.toStdString();
  }
}

// Numbers and times in the usual forms take a short way; every other form still reads as before.
TEST_F(TrackReaders, GpxNumbersAndTimesInEveryForm) {
  struct Case {
    const char *lat;
    const char *time;
    // A latitude that does not parse drops the whole point, whereas a time that does not parse
    // costs just the time, which is then 0. The 30th of February shows the second: its point
    // stays.
    double latitude;  // 1000: no point
    double when;
  };
  // Seventy digits after the point, 73 characters in all: far more than a double can hold, yet the
  // value must come out as the nearest double and not be cut or refused.
  const QByteArray longNumber = "48." + QByteArray(70, '5');
  const Case cases[] = {
      {"48.5", "2010-05-01T10:00:00Z", 48.5, Utc(2010, 5, 1, 10)},
      {" 48.5\t", " 2010-05-01T10:00:00Z ", 48.5, Utc(2010, 5, 1, 10)},
      {"+48.5", "2010-05-01T10:00:00.250Z", 48.5, Utc(2010, 5, 1, 10, 0, 0.25)},
      {"4.85e1", "2010-05-01T12:00:00+02:00", 48.5, Utc(2010, 5, 1, 10)},
      {"4.85E+1", "2010-05-01T10:00:00", 48.5, Utc(2010, 5, 1, 10)},
      {".5", "2010-05-01T10:00:00.5", 0.5, Utc(2010, 5, 1, 10, 0, 0.5)},
      {longNumber.constData(), "2010-02-30T10:00:00Z", 48.5555555555555555, 0},
      {"48,5", "2010-05-01T10:00:00Z", 1000, 0},
      {"4-8", "2010-05-01T10:00:00Z", 1000, 0},
      {"\xd9\xa4\xd9\xa8", "2010-05-01T10:00:00Z", 1000, 0},  // digits of another script
  };
  int file = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lat);
    // Latitude and time are the parts under test, so the longitude is fixed at a value that reads.
    // Among the times, one without a zone counts as UTC, and one with +02:00 has two hours taken
    // off.
    const QByteArray gpx = QByteArray("<gpx><trk><trkseg><trkpt lat=\"") + c.lat + "\" lon=\"11\"><time>" + c.time +
                           "</time></trkpt></trkseg></trk></gpx>";
    const QByteArray name = "n" + QByteArray::number(++file) + ".gpx";
    const QList<TGpsTrack *> list = ReadGpx(name.constData(), gpx);
    ASSERT_EQ(list.size(), 1);
    if (c.latitude == 1000) {
      EXPECT_EQ(list[0]->GetCount(), 0);
      continue;
    }
    ASSERT_EQ(list[0]->GetCount(), 1);
    EXPECT_DOUBLE_EQ(list[0]->GetPoint(0)->Latitude, c.latitude);
    EXPECT_NEAR(list[0]->GetPoint(0)->Time, c.when, 1e-9) << c.time;
  }
}

// Texts read the same in every encoding and markup a file may use; an entity the file does not declare
// is an error, and one that names another file is never read.
TEST_F(TrackReaders, GpxTextsInEveryEncodingAndMarkup) {
  // The file that an external entity points to at the end of this test. Its text must not turn up
  // in a track name.
  const QString secret = WrittenFile(Path("secret.txt"), "secret");
  const auto gpx = [](const QByteArray &head, const QByteArray &name) {
    return head + "<gpx><trk><name>" + name + R"(</name><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)";
  };
  // The two bytes are the little-endian byte order mark. The text after it is copied from Qt's
  // UTF-16 buffer in the machine's own byte order, so mark and text agree on a little-endian
  // machine; each code unit takes two bytes.
  QByteArray utf16 = "\xff\xfe";
  const QString utf16Text = QString::fromUtf8(gpx(R"(<?xml version="1.0" encoding="UTF-16"?>)", "Caf\xc3\xa9 \xe2\x82\xac"));
  utf16.append(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
  struct Case {
    const char *what;
    QByteArray gpx;
    // The names are compared after decoding, so the same expected text serves several encodings:
    // e9 and 80 in windows-1252, and two units in UTF-16, both end as an e with acute accent and a
    // euro sign.
    const char *name;  // UTF-8; null: the read fails
  };
  const Case cases[] = {
      {"windows-1252", gpx(R"(<?xml version="1.0" encoding="windows-1252"?>)", "Caf\xe9 \x80"), "Caf\xc3\xa9 \xe2\x82\xac"},
      {"Latin-1", gpx(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", "Caf\xe9"), "Caf\xc3\xa9"},
      {"Shift_JIS", gpx(R"(<?xml version="1.0" encoding="Shift_JIS"?>)", "\x93\xfa\x96\x7b"), "\xe6\x97\xa5\xe6\x9c\xac"},
      {"no text in its code page", gpx(R"(<?xml version="1.0" encoding="Shift_JIS"?>)", "\xff\xff"), nullptr},
      {"an unknown code page", gpx(R"(<?xml version="1.0" encoding="no-such-code"?>)", "Ride"), nullptr},
      {"UTF-16 with its mark", utf16, "Caf\xc3\xa9 \xe2\x82\xac"},
      {"character references", gpx("", "&#233;&#x20AC;"), "\xc3\xa9\xe2\x82\xac"},
      {"CDATA among blanks", gpx("", " <![CDATA[Ride & Run]]> <!-- c --> "), "Ride & Run"},
      {"text around a comment", gpx("", "Ri<!-- c -->de"), "Ride"},
      {"declared entity", gpx(R"(<!DOCTYPE gpx [<!ENTITY who "Ann">]>)", "&who;'s ride"), "Ann's ride"},
      {"undeclared entity", gpx("", "&nbsp;"), nullptr},
  };
  int file = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray name = "e" + QByteArray::number(++file) + ".gpx";
    const QList<TGpsTrack *> list = ReadGpx(name.constData(), c.gpx);
    ASSERT_EQ(list.size(), 1);
    // Bytes that have no meaning in the declared code page, and a code page nobody knows, fail the
    // read; the reader does not fall back to a guess.
    if (!c.name) {
      EXPECT_EQ(list[0]->GetCount(), 0);
      EXPECT_FALSE(list[0]->LastError.isEmpty());
      continue;
    }
    EXPECT_EQ(list[0]->GetCount(), 1) << list[0]->LastError.toStdString();
    EXPECT_EQ(list[0]->Name, QString::fromUtf8(c.name));
  }

  const QList<TGpsTrack *> external = ReadGpx(
      "external.gpx", gpx("<!DOCTYPE gpx [<!ENTITY x SYSTEM \"" + QUrl::fromLocalFile(secret).toEncoded() + "\">]>", "&x;"));
  ASSERT_EQ(external.size(), 1);
  // The check is on the name alone and leaves open whether the read ends in an error or goes on
  // with an empty text; either way the other file's content stays out.
  EXPECT_FALSE(external[0]->Name.contains(QStringLiteral("secret")));
}

TEST_F(TrackReaders, TcxReadsPositionsDirectAndInsidePosition) {
  const QByteArray tcx = R"(<?xml version="1.0"?><TrainingCenterDatabase><Activities><Activity><Lap><Track>
<Trackpoint><Time>2010-05-01T10:00:00Z</Time><Position><LatitudeDegrees>48.1</LatitudeDegrees>
<LongitudeDegrees>11.5</LongitudeDegrees></Position><AltitudeMeters>500</AltitudeMeters></Trackpoint>
<Trackpoint><Time>2010-05-01T10:00:01Z</Time><LatitudeDegrees>48.2</LatitudeDegrees><LongitudeDegrees>11.6</LongitudeDegrees></Trackpoint>
<Trackpoint><Time>2010-05-01T10:00:02Z</Time><LatitudeDegrees>x</LatitudeDegrees><LongitudeDegrees>11.6</LongitudeDegrees></Trackpoint>
</Track></Lap></Activity></Activities></TrainingCenterDatabase>)";
  const QList<TGpsTrack *> list = ReadGpx("a.tcx", tcx);
  ASSERT_EQ(list.size(), 1);
  // Of three track points two remain: one with its coordinates inside Position, one with them
  // directly below Trackpoint. The third has x for a latitude and is dropped without failing the
  // file.
  ASSERT_EQ(list[0]->GetCount(), 2);
  EXPECT_EQ(list[0]->GetPoint(0)->Elevation, 500);
  EXPECT_EQ(list[0]->GetPoint(1)->Latitude, 48.2);
}

// Three kinds of placemark in one document, with irregularities: the name Hut has blanks around
// it, the gx:Track has three times for two positions, and the line's coordinates have a blank
// after a comma, a line break between tuples and a last tuple without altitude.
QByteArray Kml() {
  return R"(<?xml version="1.0"?><kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2"><Document>
<Placemark><name> Hut </name><Point><coordinates>11.5,48.1,900</coordinates></Point></Placemark>
<Folder><name>Day</name>
<Placemark><gx:Track><when>2010-05-01T10:00:00Z</when><when>2010-05-01T10:00:10Z</when><when>2010-05-01T10:00:20Z</when>
<gx:coord>11.6 48.2 500</gx:coord><gx:coord>11.7 48.3 510</gx:coord></gx:Track></Placemark></Folder>
<Folder><name>Line</name><Placemark><LineString><coordinates>11.1,48.1,1 11.2, 48.2,2
11.3,48.3</coordinates></LineString></Placemark></Folder>
</Document></kml>)";
}

TEST_F(TrackReaders, KmlPlacemarksTracksAndLines) {
  const QList<TGpsTrack *> list = Read("a.kml", Kml(), &TGpsTrack::LoadFromKmlFile);
  // The point becomes a waypoint list, and the other two placemarks a track each. The placemark in
  // the first folder has no name of its own, so its track is called Day after the folder.
  ASSERT_EQ(list.size(), 3);
  EXPECT_TRUE(list[0]->IsWaypointList);
  EXPECT_EQ(list[0]->GetPoint(0)->Name, QStringLiteral("Hut"));
  EXPECT_EQ(list[0]->GetPoint(0)->Elevation, 900);
  EXPECT_EQ(list[1]->Name, QStringLiteral("Day"));
  // Times and positions are paired by their order. The third time has no position to go with, so
  // it makes no point.
  ASSERT_EQ(list[1]->GetCount(), 2);
  EXPECT_NEAR(list[1]->GetPoint(1)->Time, Utc(2010, 5, 1, 10, 0, 10), 1e-9);
  EXPECT_TRUE(list[1]->HasTimes);
  ASSERT_EQ(list[2]->GetCount(), 3);
  EXPECT_EQ(list[2]->GetPoint(1)->Longitude, 11.2);
  // -10000 is the mark for no elevation; 0 would be a height at sea level.
  EXPECT_EQ(list[2]->GetPoint(2)->Elevation, -10000);
}

// A recording paused once, as a track recorder writes it: a placemark for the start and one
// gx:MultiTrack of two gx:Track segments, each pairing its times and positions in turn.
TEST_F(TrackReaders, KmlMultiTrackSegmentsJoinInOneTrack) {
  const QByteArray kml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2" xmlns:atom="http://www.w3.org/2005/Atom">
<Document><open>1</open><visibility>1</visibility><name><![CDATA[Morning ride]]></name>
<atom:generator><![CDATA[Track recorder]]></atom:generator>
<Schema id="schema"><gx:SimpleArrayField name="speed" type="float"><displayName><![CDATA[Speed (m/s)]]></displayName></gx:SimpleArrayField></Schema>
<Placemark><name><![CDATA[Morning ride (Start)]]></name><TimeStamp><when>2021-06-05T06:00:00Z</when></TimeStamp>
<Point><coordinates>11.5,48.1,500</coordinates></Point></Placemark>
<Placemark><name><![CDATA[Morning ride]]></name><styleUrl>#track</styleUrl>
<gx:MultiTrack><altitudeMode>absolute</altitudeMode><gx:interpolate>1</gx:interpolate>
<gx:Track>
<when>2021-06-05T06:00:01Z</when><gx:coord>11.501 48.101 501</gx:coord>
<when>2021-06-05T06:00:02Z</when><gx:coord>11.502 48.102 502</gx:coord>
<ExtendedData><SchemaData schemaUrl="#schema"><gx:SimpleArrayData name="speed"><gx:value>1.5</gx:value><gx:value>1.6</gx:value></gx:SimpleArrayData></SchemaData></ExtendedData>
</gx:Track>
<gx:Track>
<when>2021-06-05T08:10:00+02:00</when><gx:coord>11.503 48.103</gx:coord>
<when>2021-06-05T06:10:01Z</when><gx:coord>11.504 48.104 504</gx:coord>
</gx:Track>
</gx:MultiTrack></Placemark>
</Document></kml>)";
  TGpsTracks loaded;
  const QString path = WrittenFile(Path("ride.kml"), kml);
  QList<TGpsTrack *> added;
  // Goes through the collection's own entry point, with a fresh collection, so the count below
  // covers everything the file brought in.
  loaded.LoadFromFile(path, &added, false, true);
  EXPECT_EQ(loaded.LastLoadError, QString());
  // The start placemark carries a time, and it ends up as the first point of the one track instead
  // of a waypoint list beside it. With two points from each segment that makes five.
  ASSERT_EQ(loaded.GetCount(), 1);
  const TGpsTrack &track = *loaded.GetTrack(0);
  // The fourth row is the first point after the pause: 08:10 at +02:00 is 06:10 UTC, and its
  // coordinate has no third number, so the elevation is the -10000 mark.
  const struct {
    double latitude, elevation, time;
  } expected[] = {
      {48.1, 500, Utc(2021, 6, 5, 6, 0, 0)},    {48.101, 501, Utc(2021, 6, 5, 6, 0, 1)},
      {48.102, 502, Utc(2021, 6, 5, 6, 0, 2)},  {48.103, -10000, Utc(2021, 6, 5, 6, 10, 0)},
      {48.104, 504, Utc(2021, 6, 5, 6, 10, 1)},
  };
  ASSERT_EQ(track.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(track.GetPoint(i)->Latitude, expected[i].latitude, 1e-9) << i;
    EXPECT_EQ(track.GetPoint(i)->Elevation, expected[i].elevation) << i;
    EXPECT_NEAR(track.GetPoint(i)->Time, expected[i].time, 1e-9) << i;
  }
  EXPECT_TRUE(track.HasTimes);
}

TEST_F(TrackReaders, KmzReadsItsFirstKmlEntryOnly) {
  const QString path = Path("a.kmz");
  int error = 0;
  zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // Both byte arrays have to live until zip_close: the sources refer to this memory without
  // copying it, and libzip reads it when the archive is closed and written.
  const QByteArray first = Kml();
  const QByteArray second = R"(<kml><Placemark><Point><coordinates>1,1</coordinates></Point></Placemark></kml>)";
  zip_file_add(archive, "images/readme.txt", zip_source_buffer(archive, "x", 1, 0), 0);
  zip_file_add(archive, "doc.kml", zip_source_buffer(archive, first.constData(), first.size(), 0), 0);
  zip_file_add(archive, "other.kml", zip_source_buffer(archive, second.constData(), second.size(), 0), 0);
  ASSERT_EQ(zip_close(archive), 0);
  TGpsTrack *track = new TGpsTrack(&tracks, path);
  tracks.Append(std::unique_ptr<TGpsTrack>(track));
  track->LoadFromKmlFile(path);
  // The text entry in front is passed by, and doc.kml gives its three tracks. Had other.kml been
  // read too, its point would have made the count four.
  EXPECT_EQ(tracks.GetTrackCountOfFile(path), 3);

  TGpsTrack broken(&tracks, WrittenFile(Path("b.kmz"), "not a zip"));
  // A KMZ that is no archive throws, where a broken GPX leaves a text in LastError: callers of the
  // KML reader need a handler.
  EXPECT_THROW(broken.LoadFromKmlFile(broken.FileName), Error);
}

// A small archive whose KML unpacks to more than the reader takes: the bytes unpacked are counted and
// the reading stops with a clear error.
TEST_F(TrackReaders, KmzThatUnpacksTooFarEndsWithAClearError) {
  const QString path = Path("bomb.kmz");
  int error = 0;
  zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // 65 MiB of blanks is just over the 64 MiB the reader takes, and blanks pack so well that the
  // archive stays below 1 MiB. Its size on disk thus gives no warning, and the limit must act on
  // the bytes as they unpack.
  const QByteArray blanks = "<kml>" + QByteArray(65 * 1024 * 1024, ' ') + "</kml>";
  zip_file_add(archive, "doc.kml", zip_source_buffer(archive, blanks.constData(), blanks.size(), 0), 0);
  ASSERT_EQ(zip_close(archive), 0);
  ASSERT_LT(QFileInfo(path).size(), 1024 * 1024);
  EXPECT_EQ(KmlReadError(path), QStringLiteral("The KML file in \"%1\" unpacks to more than 64 MiB.").arg(path));
}

// A KML within the size limit made of nothing but tiny elements would take gigabytes as a tree: it is
// refused with a clear error before it is parsed.
TEST_F(TrackReaders, KmlOfTooManyElementsEndsWithAClearError) {
  QByteArray elements = "<kml>";
  // The loop runs to the limit inclusive and so writes one element more than kMaxXmlMarkup, not
  // counting the kml element around them. At four bytes an element the file is small for its
  // number of elements.
  for (qsizetype i = 0; i <= kMaxXmlMarkup; ++i) elements += "<a/>";
  elements += "</kml>";
  const QString path = Path("elements.kml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(elements);
  file.close();
  EXPECT_EQ(KmlReadError(path), QStringLiteral("The file \"%1\" holds too many elements to be read as a track.").arg(path));
}

TEST_F(TrackReaders, NmeaTalkersChecksumsAndAltitudes) {
  // RMC before GGA of the same second (as GPSBabel writes), a GLONASS talker, a bad checksum, status V.
  const QByteArray nmea =
      "$GPRMC,100000,A,4806.000,N,01130.000,E,10.0,0.0,010510,,*21\r\n"
      "$GPGGA,100000,4806.000,N,01130.000,E,1,08,1.0,520.0,M,,,,*17\r\n"
      "$GNRMC,100001,A,4806.100,N,01130.100,E,0.0,0.0,01052010,,\r\n"
      "$GPRMC,100002,A,4806.200,N,01130.200,E,0.0,0.0,010510,,*00\r\n"
      "$GPRMC,100003,V,4806.300,N,01130.300,E,0.0,0.0,010510,,\r\n"
      "$GPGGA,100004,4806.400,N,01130.400,W,0,08,1.0,999.0,M,,,,\r\n"
      "$GPGGA,100004,4806.400,S,01130.400,W,1,08,1.0,530.0,M,,,,\r\n"
      "$GPRMC,100004,A,0000.000,N,00000.000,E,0.0,0.0,010510,,\r\n"
      "$GPRMC,100005,A,4806.500,S,01130.500,W,0.0,0.0,010510,,\r\n";
  const QList<TGpsTrack *> list = Read("a.nmea", nmea, &TGpsTrack::LoadFromNmeaFile);
  ASSERT_EQ(list.size(), 1);
  const TGpsTrack *track = list[0];
  // Nine sentences give three points. The first RMC and GGA share a second and become one; the
  // GNRMC stands alone; the bad checksum, status V and the GGA with fix quality 0 give nothing;
  // the RMC at 0, 0 is refused; the last RMC is the third point.
  ASSERT_EQ(track->GetCount(), 3);
  EXPECT_NEAR(track->GetPoint(0)->Latitude, 48.1, 1e-9);
  // The speed in RMC is in knots: 10 * 1852 / 3600 is about 5.14 m/s. The latitude above is in
  // degrees and minutes, 48 + 6 / 60 = 48.1.
  EXPECT_NEAR(track->GetPoint(0)->Speed, 10 * 1852.0 / 3600, 1e-9);
  EXPECT_EQ(track->GetPoint(0)->Elevation, 520);
  EXPECT_NEAR(track->GetPoint(1)->Time, Utc(2010, 5, 1, 10, 0, 1), 1e-9);
  // No GGA came with this second, so the elevation is unknown; the 520 of the second before is not
  // carried over.
  EXPECT_EQ(track->GetPoint(1)->Elevation, -10000);
  EXPECT_NEAR(track->GetPoint(2)->Longitude, -(11 + 30.5 / 60), 1e-9);
  EXPECT_EQ(track->GetPoint(2)->Elevation, 530);  // the refused point left it pending
  // Lines count from 0 here, so 8 is the ninth sentence. SourceIndex is 3 while the point stands
  // at 2 in the track, so neither number may be used as an index into the points.
  EXPECT_EQ(track->GetPoint(2)->SourceLine, 8);
  EXPECT_EQ(track->GetPoint(2)->SourceIndex, 3);
}

TEST_F(TrackReaders, NmeaLinePrefixVariant) {
  const QByteArray nmea = "TAG,header\r\nskipped\r\n0001$GPRMC,100000,A,4806.000,N,01130.000,E,0.0,0.0,010510,,\r\n";
  const QList<TGpsTrack *> list = Read("a.nma", nmea, &TGpsTrack::LoadFromNmeaFile);
  ASSERT_EQ(list.size(), 1);
  // The fix is on the third line and has four digits before its dollar sign, which the plain form
  // lacks. The header is what marks the variant, and the reader records it in SourceFormat.
  EXPECT_EQ(list[0]->GetCount(), 1);
  EXPECT_EQ(list[0]->SourceFormat, tfNmeaPrefixed);
}

TEST_F(TrackReaders, LineFormats) {
  struct Case {
    const char *name;
    QByteArray text;
    // The reader is a member function pointer, so one loop can run formats that have nothing in
    // common but a line-based layout.
    void (TGpsTrack::*reader)(const QString &);
    int count;
    double latitude, longitude, elevation, time;
  } cases[] = {
      {"six-line plt", "1\n2\n3\n4\n5\n6\n", &TGpsTrack::LoadFromPltFile, 0, 0, 0, 0, 0},
      {"plt feet", "1\n2\n3\n4\n5\n6\n48.1,11.5,0,100,40299.5,x\n48.2,11.6,0,-777,40299.6\n",
       &TGpsTrack::LoadFromPltFile, 2, 48.1, 11.5, 30.48, 40299.5},
      {"magellan", "$PMGNTRK,4806.000,N,01130.000,W,00100,F,100000.5,A,,010510*3C\n",
       &TGpsTrack::LoadFromMagellanFile, 1, 48.1, -11.5, 30.48, Utc(2010, 5, 1, 10, 0, 0.5)},
      {"igc without date", "B1000004806000N01130000EA0050000520\n", &TGpsTrack::LoadFromIgcFile, 0, 0, 0, 0, 0},
      {"igc new date header",
       "HFDTEDATE:010510,01\nB2359594806000N01130000EA0050000520\nB0000014806000N01130000WV0050000520\n"
       "B0000024806000S01130000WA0050000521\n",
       &TGpsTrack::LoadFromIgcFile, 2, 48.1, 11.5, 520, Utc(2010, 5, 1, 23, 59, 59)},
  };
  for (const Case &c : cases) {
    // Every case writes the same file name, hence a collection of its own for each. The track is
    // not appended to it: these formats fill the one track they are called on.
    TGpsTracks local;
    const QString path = WrittenFile(Path("line.txt"), c.text);
    auto track = std::make_unique<TGpsTrack>(&local, path);
    ((*track).*c.reader)(path);
    ASSERT_EQ(track->GetCount(), c.count) << c.name;
    // Set for files without a single point as well, so that an empty result is not taken for a
    // file still to be read.
    EXPECT_TRUE(track->PointsLoaded) << c.name;
    if (c.count == 0) continue;
    const TGpsTrackItem *p = track->GetPoint(0);
    EXPECT_NEAR(p->Latitude, c.latitude, 1e-9) << c.name;
    EXPECT_NEAR(p->Longitude, c.longitude, 1e-9) << c.name;
    // 100 feet * 0.3048 = 30.48 in the PLT and Magellan cases. An IGC fix has two altitudes, 00500
    // and 00520, and the second one counts.
    EXPECT_NEAR(p->Elevation, c.elevation, 1e-9) << c.name;
    EXPECT_NEAR(p->Time, c.time, 1e-8) << c.name;
  }
  // The PLT "no altitude" mark and the IGC flight past midnight.
  TGpsTrack plt(nullptr, QString());
  // Cases are picked by position, 1 for the PLT with feet and 4 for the IGC with the long date
  // header, so a case inserted before them would change what is checked here. The mark for no
  // altitude in the file is -777, which becomes -10000.
  plt.LoadFromPltFile(WrittenFile(Path("a.plt"), cases[1].text));
  EXPECT_EQ(plt.GetPoint(1)->Elevation, -10000);
  TGpsTrack igc(nullptr, QString());
  igc.LoadFromIgcFile(WrittenFile(Path("a.igc"), cases[4].text));
  // The clock goes from 23:59:59 back to 00:00:02 while the header names one date, so the reader
  // has to add a day. The fix between the two has V in place of A and is left out, which makes
  // this one point 1.
  EXPECT_NEAR(igc.GetPoint(1)->Time, Utc(2010, 5, 2, 0, 0, 2), 1e-8);
  EXPECT_NEAR(igc.GetPoint(1)->Latitude, -48.1, 1e-9);
}

TEST_F(TrackReaders, OwnTrackFileWithNamesAndColours) {
  const QByteArray text = "trk,Ride,255\n48.1,11.5,40300.5,520,3.2,Start\nwpts,Huts,0\n47.1,10.5,0\n";
  const QList<TGpsTrack *> list = Read("a.qvt", text, &TGpsTrack::LoadFromOwnTrackFile);
  // A line starting with trk or wpts opens a new track and gives its name and colour; the lines
  // after it belong to that track until the next such line.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0]->Name, QStringLiteral("Ride"));
  EXPECT_EQ(list[0]->GetColor(), 255u);
  EXPECT_EQ(list[0]->GetPoint(0)->Name, QStringLiteral("Start"));
  EXPECT_EQ(list[0]->GetPoint(0)->Elevation, 520);
  EXPECT_EQ(list[0]->GetPoint(0)->Speed, 3.2);
  EXPECT_TRUE(list[1]->IsWaypointList);
}

// Two points of each line format, to stand before and after what a test puts between them.
const struct TLineFormat {
  const char *name;
  // The first part also holds what the format needs ahead of its points, such as the six lines of
  // a PLT or the date of an IGC. The second part is therefore no file on its own and has to follow
  // the first.
  QByteArray before, after;
  void (TGpsTrack::*reader)(const QString &);
} kLineFormats[] = {
    {"a.nmea", "$GPRMC,100000,A,4806.000,N,01130.000,E,10.0,0.0,010510,,\r\n",
     "$GPRMC,100001,A,4806.100,N,01130.100,E,10.0,0.0,010510,,\r\n", &TGpsTrack::LoadFromNmeaFile},
    {"a.plt", "1\n2\n3\n4\n5\n6\n48.1,11.5,0,100,40299.5\n", "48.2,11.6,0,100,40299.6\n", &TGpsTrack::LoadFromPltFile},
    {"a.log", "$PMGNTRK,4806.000,N,01130.000,W,00100,F,100000.5,A,,010510*3C\n",
     "$PMGNTRK,4806.100,N,01130.100,W,00100,F,100001.5,A,,010510*3C\n", &TGpsTrack::LoadFromMagellanFile},
    {"a.igc", "HFDTE010510\nB1000004806000N01130000EA0050000520\n", "B1000014806100N01130100EA0050000520\n",
     &TGpsTrack::LoadFromIgcFile},
    {"a.qvt", "48.1,11.5,40300.5\n", "48.2,11.6,40300.6\n", &TGpsTrack::LoadFromOwnTrackFile},
};

// Text tracks are read a line at a time: a line past the bound is passed over and said, the lines
// around it are read, in every line format.
TEST_F(TrackReaders, ALineLongerThanTheBoundIsPassedOverAndSaid) {
  // 1 MiB against a bound of 64 KiB. The line break that follows it in the file ends the skipping,
  // so the second point is on a line of its own again.
  const QByteArray longLine = QByteArray(1024 * 1024, 'A');
  for (const TLineFormat &c : kLineFormats) {
    SCOPED_TRACE(c.name);
    const QList<TGpsTrack *> list = Read(c.name, c.before + longLine + "\n" + c.after, c.reader);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->GetCount(), 2);
    // The number in brackets counts the lines passed over. The text is left although the read
    // succeeded, so a filled LastError does not mean an empty track.
    EXPECT_EQ(list[0]->LastError, QStringLiteral("Not read: lines longer than 64 KiB (1)."));
    EXPECT_TRUE(list[0]->PointsLoaded);
  }
}

// A log of a gigabyte without a line break, or with a line of 200 MB between its fixes (sparse files:
// no disk taken), costs the program one line's bound: read with the address space kept to a quarter
// of a gigabyte, the first is refused with what was left out, the fixes around the line are read.
TEST_F(TrackReaders, AGigabyteWithoutALineBreakCostsOneLinesBound) {
  const QString gap = Path("gap.nmea");
  QFile file(gap);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("$GPRMC,100000,A,4806.000,N,01130.000,E,10.0,0.0,010510,,\r\n");
  // Growing the file leaves a hole of 200,000,000 NUL bytes, and the line break written after it
  // makes the hole one single line between two good fixes.
  ASSERT_TRUE(file.resize(file.size() + 200 * 1000 * 1000));
  ASSERT_TRUE(file.seek(file.size()));
  file.write("\r\n$GPRMC,100001,A,4806.100,N,01130.100,E,10.0,0.0,010510,,\r\n");
  file.close();
  const QString unbroken = Path("unbroken.nmea");
  QFile gigabyte(unbroken);
  ASSERT_TRUE(gigabyte.open(QIODevice::WriteOnly));
  ASSERT_TRUE(gigabyte.resize(1ll << 30));
  gigabyte.close();

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer maps more address space than the limit leaves";
#endif
  // Set after the files are made, so that it weighs on the reading alone. With 256 MiB for the
  // whole process, neither a gigabyte file can be mapped nor a 200 MB line be gathered in a
  // growing buffer.
  const test::TAddressSpaceLimit limit(256 << 20);
  ASSERT_TRUE(limit.Active());
  TGpsTracks loaded;
  QList<TGpsTrack *> list;
  loaded.LoadFromFile(unbroken, &list, false, true);
  EXPECT_TRUE(list.isEmpty());
  // Without any fix there is no track to carry the text, so it is found at the collection; the
  // second file yields a track and has it there.
  EXPECT_EQ(loaded.LastLoadError, QStringLiteral("Not read: lines longer than 64 KiB (1)."));
  loaded.LoadFromFile(gap, &list, false, true);
  ASSERT_EQ(list.size(), 1) << loaded.LastLoadError.toStdString();
  EXPECT_EQ(list[0]->GetCount(), 2);
  EXPECT_EQ(list[0]->LastError, QStringLiteral("Not read: lines longer than 64 KiB (1)."));
}

// The bytes a process has read, by the kernel's count.
qint64 BytesReadSoFar() {
  // The rchar counter covers what read calls returned, even if it came from the page cache, so it
  // works for sparse files that cost no disk access. Where the file cannot be opened the result is
  // -1, which the caller has to rule out.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// Writes the first lines, a hole of NUL bytes (sparse: no disk taken) up to past the bound of what a
// text track's read may cost, and the last lines after it.
void WriteAroundTheBound(const QString &path, const QByteArray &before, const QByteArray &after) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(before);
  // The hole reaches 256 KiB past the bound, so the last lines lie wholly beyond it whatever the
  // length of the first ones.
  ASSERT_TRUE(file.resize(TTrackFileBounds::kMaxFileBytes + 256 * 1024));
  ASSERT_TRUE(file.seek(file.size()));
  file.write("\n" + after);
}

// A text track of terabytes (a sparse file costs nothing to make) is read up to a gigabyte, in every
// line format; what lies beyond is left out and said.
TEST_F(TrackReaders, ATextTrackIsReadUpToItsByteBound) {
  for (const TLineFormat &c : kLineFormats) {
    SCOPED_TRACE(c.name);
    WriteAroundTheBound(Path(c.name), c.before, c.after);
    auto owned = std::make_unique<TGpsTrack>(&tracks, Path(c.name));
    TGpsTrack *track = owned.get();
    tracks.Append(std::move(owned));
    (track->*c.reader)(Path(c.name));
    EXPECT_EQ(track->GetCount(), 1);
    // The hole is a line far longer than 64 KiB as well, yet the text names the byte bound alone.
    EXPECT_EQ(track->LastError, QStringLiteral("Not read: the part after the first 1024 MiB."));
    EXPECT_TRUE(track->PointsLoaded);
    QFile::remove(Path(c.name));
  }
}

// Esc while a line of a gigabyte, or a GPX comment of many megabytes, is passed over ends the read
// within it: the flag the caller lent, or the window's own cancel asked when input was let through.
TEST_F(TrackReaders, ACancelEndsTheReadWithinALongLine) {
  const QString unbroken = Path("unbroken.nmea");
  QFile gigabyte(unbroken);
  ASSERT_TRUE(gigabyte.open(QIODevice::WriteOnly));
  ASSERT_TRUE(gigabyte.resize(1ll << 30));  // sparse: no disk taken
  gigabyte.close();
  // 32 MiB of blanks inside a comment with a good waypoint after it: a reader that looked for a
  // cancel just between points would go through the whole comment first.
  const QString blank = WrittenFile(Path("blank.gpx"), "<?xml version=\"1.0\"?>\n<!--" + QByteArray(32 << 20, ' ') +
                                                           "-->\n<gpx><wpt lat=\"48.1\" lon=\"11.5\"/></gpx>\n");
  for (const QString &file : {unbroken, blank})
    for (const bool byFlag : {true, false}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QFileInfo(file).fileName(), byFlag ? "flag" : "window's cancel").toStdString());
      std::atomic<bool> flag{byFlag};
      TGpsTracks loaded;
      // The collection borrows the flag, which is declared before it and so outlives it. In the
      // second round the flag stays false and the callback alone asks for the end.
      loaded.CancelFlag = &flag;
      if (!byFlag) loaded.CancelRequested = [] { return true; };
      QList<TGpsTrack *> list;
      const qint64 before = BytesReadSoFar();
      ASSERT_GE(before, 0);
      loaded.LoadFromFile(file, &list, false, true);
      // Both files are larger than this, 1 GiB and 32 MiB, so staying under 16 MiB shows that the
      // read broke off inside the long stretch and did not run to its end and then drop the
      // result.
      EXPECT_LT(BytesReadSoFar() - before, 16 << 20);
      EXPECT_TRUE(list.isEmpty());
      EXPECT_EQ(loaded.LastLoadError, QStringLiteral("Cancelled."));
    }
}

// The tree readers bound what they hold too: a KML is read whole only up to 64 MiB, and a GPX point or
// text past its bound is cut, with the rest of the file read and the cut said.
TEST_F(TrackReaders, TreeReadersRefuseOrCutWhatPassesTheirBounds) {
  const QString big = Path("big.kml");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<kml>");
  // One byte over the limit, and almost all of it a hole; the size alone is enough for the
  // refusal.
  ASSERT_TRUE(file.resize(64ll * 1024 * 1024 + 1));
  file.close();
  EXPECT_EQ(KmlReadError(big), QStringLiteral("The KML file \"%1\" is larger than 64 MiB.").arg(big));

  const QByteArray text = QByteArray(2 * 1024 * 1024, 'x');
  // 23 bytes * 250,000 = 5,750,000, above the 4 MiB an element may hold, while no single text
  // comes near the 1 MiB bound. The two cases thus reach different bounds.
  const QByteArray children = QByteArray("<x>0123456789abcdef</x>").repeated(250000);
  const struct Case {
    const char *name;
    QByteArray gpx;
    QString lastError;
  } cases[] = {
      {"long.gpx", "<gpx><trk><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><desc>" + text + "</desc></trkpt>"
       "<trkpt lat=\"48.2\" lon=\"11.6\"/></trkseg></trk></gpx>",
       "Not read: the rest of texts longer than 1 MiB (1)."},
      {"many.gpx", "<gpx><trk><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><extensions>" + children +
       "</extensions></trkpt><trkpt lat=\"48.2\" lon=\"11.6\"/></trkseg></trk></gpx>",
       "Not read: the rest of elements larger than 4 MiB."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QList<TGpsTrack *> list = ReadGpx(c.name, c.gpx);
    ASSERT_EQ(list.size(), 1);
    // Both points are there: the one that was cut stays with what fitted, and the small one after
    // it shows that the read went on.
    EXPECT_EQ(list[0]->GetCount(), 2);
    EXPECT_EQ(list[0]->LastError, c.lastError);
  }
}

// A folder's track files are read without a word to the user: one refused with an error (here a KML
// past its bound) is said in the log.
TEST_F(TrackReaders, ARefusedFolderTrackIsSaidInTheLog) {
  QDir().mkpath(Path("folder"));
  const QString big = Path("folder/big.kml");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<kml>");
  ASSERT_TRUE(file.resize(64ll * 1024 * 1024 + 1));  // sparse: no disk taken
  file.close();
  const QString logFile = Path("log.txt");
  {
    TQelLogger logger(logFile);
    logger.SetEnabled(lcError, loFile, true);
    logger.SetActive(true);
    GLogger = &logger;
    TGpsTracks loaded;
    QList<TGpsTrack *> list;
    // The reader's error does not leave this call; the refused file adds nothing to the list, and
    // the log is where its reason goes.
    loaded.LoadFromDirectory(Path("folder"), &list, true, {}, true);
    // The global pointer refers to a logger on the stack, so it is cleared before the block ends
    // and destroys that logger. The log is read after the block, when the logger is gone.
    GLogger = nullptr;
    EXPECT_TRUE(list.isEmpty());
  }
  QFile log(logFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(
      QStringLiteral("The track file \"%1\" is not read: The KML file \"%1\" is larger than 64 MiB.").arg(big).toUtf8()));
}

// What one file may add is bounded across its tracks and waypoints; the points past it are said.
TEST(TrackFileBounds, PointsPastTheBoundAreLeftOutAndSaid) {
  TGpsTrack first(nullptr, QStringLiteral("/a.gpx")), second(nullptr, QStringLiteral("/a.gpx"));
  // One set of bounds serves two tracks of the same file, so the three points allowed are counted
  // together and not for each track.
  TTrackFileBounds bounds(3);
  EXPECT_NE(bounds.AddPoint(first, 0, 48.1, 11.5), nullptr);
  EXPECT_EQ(bounds.AddPoint(first, 0, 0, 0), nullptr);  // refused by the track: does not count
  EXPECT_NE(bounds.AddPoint(second, 0, 48.2, 11.5), nullptr);
  EXPECT_FALSE(bounds.Full());
  EXPECT_NE(bounds.AddPoint(second, 0, 48.3, 11.5), nullptr);
  EXPECT_TRUE(bounds.Full());
  // Full and having left something out are two states: with exactly three points nothing is lost,
  // and a report would be wrong. The fourth point below makes the difference.
  EXPECT_FALSE(bounds.LeftOutAnything());
  EXPECT_EQ(bounds.AddPoint(first, 0, 48.4, 11.5), nullptr);
  EXPECT_EQ(first.GetCount() + second.GetCount(), 3);
  bounds.Report(first);
  EXPECT_EQ(first.LastError, QStringLiteral("Not read: the points after the first 3."));
}

// A FIFO named like a track would never end a read: it is refused at once, whatever its reader.
TEST_F(TrackReaders, AFifoNamedLikeATrackIsRefused) {
  // One name for each way to choose a reader, and one that no reader knows, so the refusal has to
  // come before the choice.
  for (const char *name : {"f.gpx", "f.nmea", "f.kml", "f.unknown"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0);
    TGpsTracks loaded;
    QList<TGpsTrack *> list;
    // Opening a FIFO for reading waits until someone writes to it, and no one does here: if the
    // check were lost, the test would hang instead of failing.
    loaded.LoadFromFile(Path(name), &list, false, true);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(loaded.LastLoadError, QStringLiteral("The file is no ordinary file."));
  }
}

TEST_F(TrackReaders, DbfTableWithDateAndTimeFields) {
  const QString path = Path("log.dbf");
  DBFHandle dbf = DBFCreate(path.toUtf8().constData());
  ASSERT_NE(dbf, nullptr);
  // The fields get the numbers 0 to 4 in the order they are added, and the writes below rely on
  // that. Date and time are plain text fields without separators, which the reader has to join
  // into one UTC time.
  DBFAddField(dbf, "latitude", FTDouble, 12, 6);
  DBFAddField(dbf, "longitude", FTDouble, 12, 6);
  DBFAddField(dbf, "altitude", FTDouble, 8, 1);
  DBFAddField(dbf, "utcdate", FTString, 8, 0);
  DBFAddField(dbf, "utctime", FTString, 6, 0);
  DBFWriteDoubleAttribute(dbf, 0, 0, 48.1);
  DBFWriteDoubleAttribute(dbf, 0, 1, 11.5);
  DBFWriteDoubleAttribute(dbf, 0, 2, 520);
  DBFWriteStringAttribute(dbf, 0, 3, "20100501");
  DBFWriteStringAttribute(dbf, 0, 4, "103000");
  // Closing completes the table on disk; it has to come before the read.
  DBFClose(dbf);
  TGpsTrack track(&tracks, path);
  track.LoadFromDbfFile(path);
  ASSERT_EQ(track.GetCount(), 1);
  EXPECT_NEAR(track.GetPoint(0)->Time, Utc(2010, 5, 1, 10, 30), 1e-9);
  EXPECT_EQ(track.GetPoint(0)->Elevation, 520);

  TGpsTrack broken(&tracks, WrittenFile(Path("b.dbf"), "nothing"));
  broken.LoadFromDbfFile(broken.FileName);
  // As with a broken GPX, the reason is left in LastError and nothing is thrown.
  EXPECT_FALSE(broken.LastError.isEmpty());
}

}  // namespace
}  // namespace quorvel
