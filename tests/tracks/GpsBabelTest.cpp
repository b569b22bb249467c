// The readers against GPSBabel's own reading of the files it writes, our GPX as GPSBabel reads it, and
// conversions through the registry.
#include "../support/ChildRun.h"
#include "common/files/Process.h"
#include "common/files/TempFiles.h"
#include "tracks/collection/GpsBabel.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/panel/TrackNodeTexts.h"
#include "tracks/writers/GpxWriter.h"
#include "TrackTestSupport.h"
#include "../support/OwnSystemTemp.h"
#include "support/ReadFile.h"

#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

using test::WrittenFile;

// Starts just before midnight UTC on one side and ends after it; one point on each hemisphere.
const QByteArray kSource = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Ride</name><trkseg>
<trkpt lat="48.123456" lon="11.654321"><ele>520.5</ele><time>2010-05-01T10:00:00Z</time><fix>3d</fix><sat>6</sat></trkpt>
<trkpt lat="48.124456" lon="11.655321"><ele>521.5</ele><time>2010-05-01T10:00:10Z</time><fix>3d</fix><sat>6</sat></trkpt>
<trkpt lat="-33.5" lon="-70.25"><ele>10</ele><time>2010-05-01T23:59:55Z</time><fix>3d</fix><sat>6</sat></trkpt>
<trkpt lat="-33.501" lon="-70.251"><ele>11</ele><time>2010-05-02T00:00:05Z</time><fix>3d</fix><sat>6</sat></trkpt>
</trkseg></trk></gpx>)";

// One row of GPSBabel's CSV output. The position and time are parsed for comparisons with a
// tolerance; Columns keeps the text as GPSBabel printed it, so that two readings can be compared
// value by value without rounding.
struct TCsvPoint {
  double Latitude, Longitude;
  double Time;  // 0 when GPSBabel gives none
  QMap<QString, QString> Columns;  // every value of the row by its column's name
};

// Looks the program up in the PATH; the result is empty when it is not there, which SetUp takes as
// the sign to skip.
QString GpsBabel() { return QStandardPaths::findExecutable(QStringLiteral("gpsbabel")); }

// GPSBabel's reading of a file as unicsv rows.
std::vector<TCsvPoint> ReadWithGpsBabel(const QString &format, const QString &file, const QString &kind = "-t") {
  // The output file "-" is standard output, so the rows come back in run.Output. The exit code is
  // not looked at here: a caller has to check the number of points, since a run that printed
  // nothing gives an empty list.
  const TRunResult run = RunAndCapture(GpsBabel(), {kind, "-i", format, "-f", file, "-o", "unicsv", "-F", "-"}, quorvel::test::kChildWaitMs);
  std::vector<TCsvPoint> points;
  const QList<QByteArray> lines = run.Output.split('\n');
  if (lines.isEmpty()) return points;
  // The header row tells where each value stands, so the columns are found by name and not by a
  // fixed position. indexOf gives -1 for a column that is not there, which is why the date and
  // time are tested before use.
  const QList<QByteArray> header = lines[0].trimmed().split(',');
  const qsizetype lat = header.indexOf("Latitude"), lon = header.indexOf("Longitude");
  const qsizetype date = header.indexOf("Date"), time = header.indexOf("Time");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> f = lines[i].trimmed().split(',');
    // The output ends with a line break, so split leaves an empty last line; with one field it is
    // shorter than the header and is passed over here.
    if (f.size() < header.size()) continue;
    double when = 0;
    if (date >= 0 && time >= 0) {
      // The time is tried with milliseconds first and then without, as a row may have either form.
      QDateTime utc = QDateTime::fromString(QString::fromLatin1(f[date] + ' ' + f[time]), QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"));
      if (!utc.isValid()) utc = QDateTime::fromString(QString::fromLatin1(f[date] + ' ' + f[time]), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
      // Marks the parsed digits as UTC without shifting them; otherwise they would count as local
      // time of the machine that runs the test.
      utc.setTimeSpec(Qt::UTC);
      // The milliseconds go into the seconds as a fraction: 19:15:02.789 passes 2.789, so tests
      // can compare below a second.
      when = test::Utc(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(), utc.time().minute(),
                       utc.time().second() + utc.time().msec() / 1000.0);
    }
    QMap<QString, QString> columns;
    for (qsizetype c = 0; c < header.size(); ++c) columns.insert(QString::fromUtf8(header[c]), QString::fromUtf8(f[c]));
    points.push_back({f[lat].toDouble(), f[lon].toDouble(), when, columns});
  }
  return points;
}

// Gives each test its own temporary folder with a fresh source.gpx in it. GoogleTest makes a new
// fixture object for each test, so a test may point source at another file without touching the
// next one.
class GpsBabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so the tests below may take it that
    // GpsBabel() gives a path.
    if (GpsBabel().isEmpty()) GTEST_SKIP() << "gpsbabel is not installed";
    source = WrittenFile(dir.filePath(QStringLiteral("source.gpx")), kSource);
  }
  // Converts the tracks of the current source file, always read as GPX, and returns the path of
  // the result. The options start with the name of the output format and may go on with its
  // settings, as in "nmea,gpgga=0,gpgsa=0".
  QString Convert(const QString &options, const QString &name) {
    const QString out = dir.filePath(name);
    const TRunResult run = RunAndCapture(GpsBabel(), {"-t", "-i", "gpx", "-f", source, "-o", options, "-F", out}, quorvel::test::kChildWaitMs);
    // An ASSERT would need a function that returns nothing, so a failed run is only reported here
    // and the path is returned all the same; the caller's own checks then stop the test.
    EXPECT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
    return out;
  }
  QTemporaryDir dir;
  QString source;
};

// Converts the same four points into each format, reads the file once with our reader and once
// with GPSBabel, and looks for each of GPSBabel's points among ours. A case without a reader goes
// through LoadFromGpxFile, which takes the TCX file here.
TEST_F(GpsBabelTest, ReadersAgreeWithGpsBabel) {
  struct Case {
    const char *options, *name, *readFormat;
    void (TGpsTrack::*reader)(const QString &);
    bool sameCount;
  } cases[] = {
      {"gtrnctr", "out.tcx", "gtrnctr", nullptr, true},
      {"igc", "out.igc", "igc", &TGpsTrack::LoadFromIgcFile, true},
      // GPSBabel 1.8.0 pairs a GGA with the next RMC when it reads both, so the positions are compared on RMC alone.
      {"nmea,gpgga=0,gpgsa=0", "out.nmea", "nmea", &TGpsTrack::LoadFromNmeaFile, true},
      {"kml", "out.kml", "kml", &TGpsTrack::LoadFromKmlFile, true},
      {"ozi", "out.plt", "ozi", &TGpsTrack::LoadFromPltFile, true},
      {"magellan", "out.log", "magellan", &TGpsTrack::LoadFromMagellanFile, true},
  };
  for (const Case &c : cases) {
    const QString file = Convert(QString::fromLatin1(c.options), QString::fromLatin1(c.name));
    TGpsTracks tracks;
    auto owned = std::make_unique<TGpsTrack>(&tracks, file);
    // The collection takes over the track in the Append below, so the plain pointer is kept to
    // call the reader on it.
    TGpsTrack *track = owned.get();
    tracks.Append(std::move(owned));
    if (c.reader)
      (track->*c.reader)(file);
    else
      track->LoadFromGpxFile(file);
    // The points are gathered from all tracks of the collection, so a reader that spreads a file
    // over several tracks is compared by its points alone.
    QList<const TGpsTrackItem *> ours;
    for (const auto &t : tracks.Tracks)
      for (const auto &p : t->Points) ours.append(static_cast<const TGpsTrackItem *>(p.get()));
    const std::vector<TCsvPoint> theirs = ReadWithGpsBabel(QString::fromLatin1(c.readFormat), file);
    // Without this check an empty reading by GPSBabel would let the loop below pass with nothing
    // compared.
    ASSERT_EQ(theirs.size(), 4u) << c.name;
    if (c.sameCount) {
      EXPECT_EQ(ours.size(), 4) << c.name;
    }
    for (const TCsvPoint &expected : theirs) {
      // Positions may differ by 1e-6 degrees, as formats round them differently. Times are in
      // days, so the difference times 86400 is in seconds and may be 1 at most. A point that
      // GPSBabel gives no time is matched by its position alone.
      const auto match = std::find_if(ours.begin(), ours.end(), [&](const TGpsTrackItem *p) {
        return std::fabs(p->Latitude - expected.Latitude) <= 1e-6 && std::fabs(p->Longitude - expected.Longitude) <= 1e-6 &&
               (expected.Time == 0 || std::fabs(p->Time - expected.Time) * 86400 <= 1);
      });
      EXPECT_NE(match, ours.end()) << c.name << " " << expected.Latitude << " " << expected.Longitude;
    }
  }
}

// GPSBabel writes a track into KML twice: its points as placemarks with their times and a line through
// them, one per segment. Read back, the track is its own points once, timed from the first to the last.
TEST_F(GpsBabelTest, KmlTracksReadOnceWithTheirTimes) {
  const double start = test::Utc(2010, 5, 1, 10);
  const struct Case {
    const char *name;
    std::vector<int> segments;  // points in each
  } cases[] = {{"one segment", {60}}, {"two segments", {40, 20}}};
  for (const Case &c : cases) {
    QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name>";
    // Counts on across the segments, so positions and times do not start again: with segments of
    // 40 and 20 points the second one begins at total 40, which is 400 s after the start, at
    // 10:06:40.
    int total = 0;
    for (const int count : c.segments) {
      gpx += "<trkseg>";
      for (int i = 0; i < count; ++i, ++total)
        gpx += "<trkpt lat=\"" + QByteArray::number(48.1 + total * 0.0007, 'f', 6) + "\" lon=\"" +
               QByteArray::number(11.5 + total * 0.0011, 'f', 6) + "\"><time>" +
               QDateTime(QDate(2010, 5, 1), QTime(10, 0), QTimeZone::utc()).addSecs(total * 10).toString(Qt::ISODate).toUtf8() +
               "</time></trkpt>";
      gpx += "</trkseg>";
    }
    const QString in = WrittenFile(dir.filePath(QStringLiteral("walk.gpx")), gpx + "</trk></gpx>");
    const QString kml = dir.filePath(QStringLiteral("walk.kml"));
    const TRunResult run = RunAndCapture(GpsBabel(), {"-i", "gpx", "-f", in, "-o", "kml", "-F", kml}, test::kChildWaitMs);
    ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();

    TGpsTracks tracks;
    tracks.LoadFromFile(kml, nullptr, false, true);
    ASSERT_EQ(tracks.GetCount(), 1) << c.name;
    const TGpsTrack &track = *tracks.GetTrack(0);
    // Shows that the points are not taken twice: adding the line's points to the 60 placemarks
    // would give more than 60.
    ASSERT_EQ(track.GetCount(), total) << c.name;
    EXPECT_TRUE(std::all_of(track.Points.begin(), track.Points.end(), [](const auto &p) { return p->HasTime(); }))
        << c.name;
    EXPECT_NEAR(track.StartTime(), start, 1e-9) << c.name;
    // Points are 10 s apart, so the last of 60 lies 59 * 10 = 590 s after the first, at 10:09:50;
    // dividing by 86400 turns the seconds into days.
    EXPECT_NEAR(track.EndTime(), start + (total - 1) * 10 / 86400.0, 1e-9) << c.name;
    EXPECT_TRUE(TrackNodeText(track, true, 0).contains(TGpsTrack::FormatTimeRange(track.StartTime(), track.EndTime())))
        << c.name << ": " << TrackNodeText(track, true, 0).toStdString();
  }
}

// A track recorder leaves the coordinate of a paused moment empty: each "when" still pairs with the
// "gx:coord" at its place, and the points after an empty one keep their own times, as GPSBabel reads them.
TEST_F(GpsBabelTest, KmlTrackTimesPairWithTheirCoordinatesPastEmptyOnes) {
  // Four times stand against four coordinates, of which the first and the last are empty, once as
  // a self-closing element and once as an open and close pair. Only the second and third places
  // give a point.
  const QByteArray kml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2"><Document>
<Placemark><name>Hike</name><gx:MultiTrack><altitudeMode>absolute</altitudeMode><gx:interpolate>1</gx:interpolate><gx:Track>
<when>2020-06-09T09:30:40Z</when>
<when>2020-06-09T09:30:41.890Z</when>
<when>2020-06-09T12:34:53.912Z</when>
<when>2020-06-09T12:34:54Z</when>
<gx:coord/>
<gx:coord>8.970803 48.503537 330.1</gx:coord>
<gx:coord>8.970829 48.503623 331.2</gx:coord>
<gx:coord></gx:coord>
</gx:Track></gx:MultiTrack></Placemark>
</Document></kml>)";
  const QString file = WrittenFile(dir.filePath(QStringLiteral("paused.kml")), kml);
  const QString gpx = dir.filePath(QStringLiteral("paused.gpx"));
  const TRunResult run = RunAndCapture(GpsBabel(), {"-i", "kml", "-f", file, "-o", "gpx", "-F", gpx}, test::kChildWaitMs);
  ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();

  // GPSBabel's reading is saved as GPX and loaded by the program too, so both sides are tracks of
  // the same kind and can be compared point by point.
  TGpsTracks ours, theirs;
  ours.LoadFromFile(file, nullptr, false, true);
  theirs.LoadFromFile(gpx, nullptr, false, true);
  ASSERT_EQ(ours.GetCount(), 1) << ours.LastLoadError.toStdString();
  ASSERT_EQ(theirs.GetCount(), 1) << theirs.LastLoadError.toStdString();
  const TGpsTrack &read = *ours.GetTrack(0);
  const TGpsTrack &babel = *theirs.GetTrack(0);
  ASSERT_EQ(read.GetCount(), 2);
  ASSERT_EQ(babel.GetCount(), 2);
  // The second and third "when". A reader that dropped the empty coordinate before pairing would
  // give the first point 09:30:40 instead of 09:30:41.890. The tolerance of 1e-8 days is about 0.9
  // ms, fine enough to see the fraction of the second.
  const double times[] = {test::Utc(2020, 6, 9, 9, 30, 41.890), test::Utc(2020, 6, 9, 12, 34, 53.912)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(read.GetPoint(i)->Latitude, babel.GetPoint(i)->Latitude, 1e-9) << i;
    EXPECT_NEAR(read.GetPoint(i)->Longitude, babel.GetPoint(i)->Longitude, 1e-9) << i;
    EXPECT_NEAR(read.GetPoint(i)->Time, babel.GetPoint(i)->Time, 1e-8) << i;
    EXPECT_NEAR(read.GetPoint(i)->Time, times[i], 1e-8) << i;
  }
  // The values from the KML text itself, so that the test does not rest only on the two readings
  // agreeing with each other.
  EXPECT_NEAR(read.GetPoint(0)->Latitude, 48.503537, 1e-9);
  EXPECT_NEAR(read.GetPoint(1)->Elevation, 331.2, 1e-9);
}

// Here the file is written with GPSBabel's default sentences, unlike the NMEA case above that
// turns GGA off. The elevations are all different, so one taken from a neighbouring fix would
// show.
TEST_F(GpsBabelTest, NmeaAltitudeOfTheFixOfTheSameSecond) {
  const QString file = Convert(QStringLiteral("nmea"), QStringLiteral("gga.nmea"));
  TGpsTrack track(nullptr, file);
  track.LoadFromNmeaFile(file);
  ASSERT_EQ(track.GetCount(), 4);
  const double expected[] = {520.5, 521.5, 10, 11};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(track.GetPoint(i)->Elevation, expected[i]) << i;
  // The last fix is ten seconds after the one before it but on the next day, so its date has to
  // move on to 2 May.
  EXPECT_NEAR(track.GetPoint(3)->Time, test::Utc(2010, 5, 2, 0, 0, 5), 1e-8);
}

// Magellan and NMEA logs give the year in two digits, as GPSBabel writes them: the years since GPS time
// began in 1980 read back as the same year on either side of 2000.
TEST_F(GpsBabelTest, TwoDigitYearsOfLogsReadBackAsWritten) {
  const struct {
    const char *options, *name;
    void (TGpsTrack::*reader)(const QString &);
  } formats[] = {
      {"magellan", "log", &TGpsTrack::LoadFromMagellanFile},
      {"nmea", "nmea", &TGpsTrack::LoadFromNmeaFile},
  };
  // The years lie around the two turning points: 80 to 99 belong to the 1900s and 00 to 79 to the
  // 2000s. So 1980 and 2079 are the first and last year that two digits can tell apart, and 1999
  // and 2000 are the neighbours at the change of century.
  for (const int year : {1980, 1998, 1999, 2000, 2010, 2079}) {
    const QString gpx = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
        "<trk><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><ele>520</ele><time>%1-09-02T03:40:57Z</time>"
        "<fix>3d</fix><sat>6</sat></trkpt></trkseg></trk></gpx>").arg(year);
    // Convert reads from source, so the file of this year has to take its place before the formats
    // are written.
    source = WrittenFile(dir.filePath(QStringLiteral("%1.gpx").arg(year)), gpx.toUtf8());
    for (const auto &format : formats) {
      SCOPED_TRACE(std::to_string(year) + " " + format.options);
      const QString file = Convert(QString::fromLatin1(format.options), QStringLiteral("%1.%2").arg(year).arg(format.name));
      TGpsTrack track(nullptr, file);
      (track.*format.reader)(file);
      ASSERT_EQ(track.GetCount(), 1);
      EXPECT_NEAR(track.GetPoint(0)->Time, test::Utc(year, 9, 2, 3, 40, 57), 1e-8);
    }
  }
}

// An IGC log gives times of day on the flight's date: GPSBabel writes each fix as it comes, so a fix a
// few seconds out of order stays on its day and the fixes after it too; only a flight that passes
// midnight goes on to the next day.
TEST_F(GpsBabelTest, IgcFixesKeepTheirDayUnlessTheFlightPassesMidnight) {
  // In the second case the clock falls from 23:59:50 to 00:00:10, back by 86380 s, which means a
  // new day. The next fall, from 00:00:10 to 00:00:05, is only 5 s and has to stay on 17 July, as
  // does the fix after it.
  const struct Case {
    const char *name;
    QByteArray csv;  // utc_d, utc_t of each fix
    std::vector<double> times;
  } cases[] = {
      {"20 s out of order",
       "2001/07/16,16:02:40\n2001/07/16,16:02:52\n2001/07/16,16:02:32\n2001/07/16,16:03:00\n",
       {test::Utc(2001, 7, 16, 16, 2, 40), test::Utc(2001, 7, 16, 16, 2, 52), test::Utc(2001, 7, 16, 16, 2, 32),
        test::Utc(2001, 7, 16, 16, 3, 0)}},
      {"past midnight, then 5 s out of order",
       "2001/07/16,23:59:50\n2001/07/17,00:00:10\n2001/07/17,00:00:05\n2001/07/17,00:00:20\n",
       {test::Utc(2001, 7, 16, 23, 59, 50), test::Utc(2001, 7, 17, 0, 0, 10), test::Utc(2001, 7, 17, 0, 0, 5),
        test::Utc(2001, 7, 17, 0, 0, 20)}},
  };
  for (const Case &c : cases) {
    QByteArray csv = "lat,lon,alt,utc_d,utc_t\n";
    int index = 0;
    // Each fix gets a latitude of its own, 48.1, 48.11 and so on, so that no two fixes share a
    // position. The line already holds the date and the time, in the order of the last two columns
    // of the header.
    for (const QByteArray &line : c.csv.trimmed().split('\n'))
      csv += QByteArray::number(48.1 + 0.01 * index++) + ",11.5,500," + line + "\n";
    const QString in = WrittenFile(dir.filePath(QStringLiteral("fixes.csv")), csv);
    const QString igc = dir.filePath(QStringLiteral("flight.igc"));
    // GPSBabel reads CSV rows as waypoints; the transform filter makes a track of them, and its
    // "del" removes the waypoints afterwards. The filter stands between input and output, as
    // GPSBabel works through its arguments in order.
    const TRunResult run = RunAndCapture(
        GpsBabel(), {"-i", "unicsv", "-f", in, "-x", "transform,trk=wpt,del", "-o", "igc", "-F", igc}, test::kChildWaitMs);
    ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
    TGpsTrack track(nullptr, igc);
    track.LoadFromIgcFile(igc);
    ASSERT_EQ(track.GetCount(), static_cast<int>(c.times.size())) << c.name;
    for (int i = 0; i < track.GetCount(); ++i)
      EXPECT_NEAR(track.GetPoint(i)->Time, c.times[static_cast<size_t>(i)], 1e-8) << c.name << ", fix " << i;
  }
}

// Saves a track and a waypoint list into one GPX file, then checks it from three sides: as
// GPSBabel reads it, as the program reads it again, and as well-formed XML where xmllint is there
// to ask.
TEST_F(GpsBabelTest, OurGpxReadsTheSameInGpsBabel) {
  TGpsTracks tracks;
  tracks.LoadFromFile(source, nullptr, false, true);
  ASSERT_EQ(tracks.GetCount(), 1);
  TGpsTrack *track = tracks.GetTrack(0);
  track->GetPoint(0)->Speed = 2;
  track->GetPoint(0)->Course = 45;
  // The extension brings a namespace of its own, which has to be written along with it for the
  // file to stay valid XML and for the text to be found again below.
  track->GetPoint(1)->Extensions = QStringLiteral("<h:rate xmlns:h=\"urn:heart\">1</h:rate>");
  track->SetColor(0x00FF00);
  auto waypoints = std::make_unique<TGpsTrack>(&tracks, source);
  waypoints->IsWaypointList = 1;
  // The name holds "&", "<" and ">", which break the XML unless the writer escapes them.
  waypoints->AddPoint(test::Utc(2010, 5, 1), 47, 10)->SetName(QStringLiteral("Hut & <home>"));
  tracks.Append(std::move(waypoints));
  const QString out = dir.filePath(QStringLiteral("ours.gpx"));
  TGpsTracks::SaveToGpxFile({tracks.GetTrack(0), tracks.GetTrack(1)}, out, false);

  // GPSBabel is asked twice, with "-w" for the waypoints and with the default "-t" for the track
  // points. Joined in this order they make 1 + 4 = 5 rows, so track point i stands at i + 1.
  std::vector<TCsvPoint> theirs = ReadWithGpsBabel(QStringLiteral("gpx"), out, QStringLiteral("-w"));
  const std::vector<TCsvPoint> trackPoints = ReadWithGpsBabel(QStringLiteral("gpx"), out);
  theirs.insert(theirs.end(), trackPoints.begin(), trackPoints.end());
  ASSERT_EQ(theirs.size(), 5u);
  EXPECT_NEAR(theirs[0].Latitude, 47, 1e-9);  // the waypoint comes first
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(theirs[i + 1].Latitude, track->GetPoint(i)->Latitude, 1e-6);
    EXPECT_NEAR(theirs[i + 1].Time, track->GetPoint(i)->Time, 1.0 / 86400);
  }

  TGpsTracks again;
  again.LoadFromFile(out, nullptr, false, true);
  // The file holds the waypoints as well, so the track is looked up by its name and not by its
  // place in the list.
  TGpsTrack *read = again.FindTrack(out, QStringLiteral("Ride"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetPoint(0)->Speed, 2);
  EXPECT_EQ(read->GetPoint(0)->Course, 45);
  EXPECT_EQ(read->GetColor(), 0x00FF00u);
  EXPECT_TRUE(read->GetPoint(1)->Extensions.contains(QStringLiteral("urn:heart")));

  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (!xmllint.isEmpty()) {
    const TRunResult wellFormed = RunAndCapture(xmllint, {"--noout", out}, quorvel::test::kChildWaitMs);
    EXPECT_EQ(wellFormed.ExitCode, 0u) << wellFormed.Errors.toStdString();
  }
}

// Files GPSBabel wrote (a track from local times of its CSV, waypoints, speeds of 0) and a track with a
// colour and heart rates: read, saved by the program and read back by GPSBabel, every point comes back
// with the values GPSBabel read from the original; read back by the program, with the values it read.
TEST_F(GpsBabelTest, SavedFilesGiveBackWhatWasRead) {
  // A case gives either a CSV, from which GPSBabel makes the original GPX, or the GPX itself. The
  // times include fractions such as 02.789 and 10.5 s, and one speed and course are 0, so that a
  // value lost on saving shows up.
  const struct {
    const char *what;
    QByteArray csv;      // GPSBabel's CSV the original is made from; none: gpx is the original
    QString format;      // GPSBabel's reading of the CSV
    QStringList filter;  // and what it does with the points
    QByteArray gpx;
  } cases[] = {
      {"track from local times",
       "lat,lon,alt,speed,course,date,time\n-17.712,178.101,5.5,13.8181,271.5,2012/05/13,19:15:01.5\n"
       "-17.713,178.102,6.0,0,0,2012/05/13,19:15:02.789\n-17.714,178.103,7.25,1.5,359.9,2012/05/13,19:15:04\n",
       QStringLiteral("unicsv,utc=12"),
       {QStringLiteral("-x"), QStringLiteral("transform,trk=wpt,del")},
       {}},
      {"waypoints in UTC",
       "name,lat,lon,alt,utc_d,utc_t\nHut,47.1,10.2,1210,2012/05/13,07:15:00\n"
       "Peak,47.2,10.3,2950.5,2012/05/13,09:30:15.25\n",
       QStringLiteral("unicsv"),
       {},
       {}},
      {"track with a colour and heart rates",
       {},
       {},
       {},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
       "xmlns=\"http://www.topografix.com/GPX/1/1\" "
       "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
       "xmlns:gpx_style=\"http://www.topografix.com/GPX/gpx_style/0/2\">\n<trk><name>Ride</name><extensions>"
       "<gpx_style:line><gpx_style:color>FF8000</gpx_style:color></gpx_style:line></extensions><trkseg>\n"
       "<trkpt lat=\"48.1\" lon=\"11.5\"><ele>520</ele><time>2012-05-13T07:15:00Z</time><extensions>"
       "<gpxtpx:TrackPointExtension><gpxtpx:hr>120</gpxtpx:hr><gpxtpx:cad>80</gpxtpx:cad>"
       "</gpxtpx:TrackPointExtension></extensions></trkpt>\n"
       "<trkpt lat=\"48.2\" lon=\"11.6\"><ele>530</ele><time>2012-05-13T07:15:10.5Z</time><extensions>"
       "<gpxtpx:TrackPointExtension><gpxtpx:hr>131</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>"
       "</trkpt>\n</trkseg></trk></gpx>\n"},
  };
  using TPoint = std::tuple<double, double, double, double, double, QString, bool>;  // no time
  // Turns tracks into tuples that can be compared as a whole. The times go to a list of their own
  // because they are compared with a tolerance, the other values exactly. The colour is taken from
  // tracks only; with waypoints alone it keeps the value the caller set.
  const auto pointsOf = [](const QList<TGpsTrack *> &list, std::vector<double> &times, uint32_t &color) {
    std::vector<TPoint> points;
    for (const TGpsTrack *track : list) {
      if (!track->IsWaypointList) color = track->GetColor();
      for (const auto &item : track->Points) {
        const auto &p = static_cast<const TGpsTrackItem &>(*item);
        times.push_back(p.Time);
        // Of the extensions only whether there are any is compared, so their text may be laid out
        // differently after saving.
        points.emplace_back(p.Latitude, p.Longitude, p.Elevation, p.Speed, p.Course, p.Name, p.Extensions.isEmpty());
      }
    }
    return points;
  };
  const auto babelPoints = [](const QString &file) {
    std::vector<TCsvPoint> points = ReadWithGpsBabel(QStringLiteral("gpx"), file, QStringLiteral("-w"));
    const std::vector<TCsvPoint> trackPoints = ReadWithGpsBabel(QStringLiteral("gpx"), file);
    points.insert(points.end(), trackPoints.begin(), trackPoints.end());
    return points;
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString original = dir.filePath(QStringLiteral("original.gpx"));
    // The cases share one folder, so the file of the case before is removed; a conversion that
    // wrote nothing would otherwise be taken for a good one.
    QFile::remove(original);
    if (c.csv.isEmpty()) {
      WrittenFile(original, c.gpx);
    } else {
      const QString csv = WrittenFile(dir.filePath(QStringLiteral("points.csv")), c.csv);
      const TRunResult made = RunAndCapture(
          GpsBabel(), QStringList{"-i", c.format, "-f", csv} << c.filter << "-o" << "gpx" << "-F" << original, quorvel::test::kChildWaitMs);
      ASSERT_EQ(made.ExitCode, 0u) << made.Errors.toStdString();
    }
    const std::vector<TCsvPoint> expected = babelPoints(original);
    ASSERT_FALSE(expected.empty());

    // The program reads a copy and saves it as the user does.
    const QString saved = dir.filePath(QStringLiteral("saved.gpx"));
    // QFile::copy does not overwrite, so the copy of the case before has to go first.
    QFile::remove(saved);
    ASSERT_TRUE(QFile::copy(original, saved));
    TGpsTracks tracks;
    QList<TGpsTrack *> read;
    tracks.LoadFromFile(saved, &read, false, true);
    std::vector<double> timesRead;
    uint32_t colorRead = 0;
    const std::vector<TPoint> pointsRead = pointsOf(read, timesRead, colorRead);
    ASSERT_FALSE(pointsRead.empty());
    tracks.SaveFile(saved);
    ASSERT_TRUE(QFile::exists(saved));

    const std::vector<TCsvPoint> back = babelPoints(saved);
    ASSERT_EQ(back.size(), expected.size());
    // Goes through the columns GPSBabel found in the original. Columns that only the saved file
    // has are not looked at, so saving may add values but not change or lose one.
    for (size_t i = 0; i < expected.size(); ++i) {
      for (auto it = expected[i].Columns.cbegin(); it != expected[i].Columns.cend(); ++it) {
        // The program's tracks carry no names of their points.
        if (it.key() == QLatin1String("Name") && !back[i].Columns.contains(it.key())) continue;
        // A column that is missing after saving gives an empty text here and so differs from any
        // value that was there.
        EXPECT_EQ(back[i].Columns.value(it.key()), it.value()) << "point " << i << ": " << it.key().toStdString();
      }
    }

    TGpsTracks again;
    QList<TGpsTrack *> reread;
    again.LoadFromFile(saved, &reread, false, true);
    std::vector<double> timesBack;
    uint32_t colorBack = 0;
    EXPECT_EQ(pointsOf(reread, timesBack, colorBack), pointsRead);
    EXPECT_EQ(colorBack, colorRead);
    ASSERT_EQ(timesBack.size(), timesRead.size());
    // Half a millisecond, written as a part of a day.
    for (size_t i = 0; i < timesRead.size(); ++i) EXPECT_NEAR(timesBack[i], timesRead[i], 0.5e-3 / 86400) << i;
  }
}

// Loads a CSV file through the registry of GPSBabel formats and counts how often the program
// really runs. The cache has to answer the second load; a new file time has to lead to another
// conversion.
TEST_F(GpsBabelTest, RegistryConvertsOddFileNamesOnceUntilTouched) {
  test::UseOwnSystemTemp();
  // A wrapper that counts its runs, then hands over to the real program.
  const QString count = dir.filePath(QStringLiteral("runs"));
  const QString wrapper = dir.filePath(QStringLiteral("gpsbabel"));
  // The script adds one line to the count file for each start. "exec" puts the real program in the
  // shell's place, so its output and exit code reach the caller unchanged, and the quoted "$@"
  // hands on each argument whole, with its spaces and quotes.
  ASSERT_TRUE(test::WriteExecutable(
      wrapper, QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(count, GpsBabel()).toUtf8()));
  // A file name with spaces, both kinds of quotes, a semicolon and a command in "$( )". Passed on
  // as one plain argument it is just a name; if a shell read it, the command would leave a file
  // "pwned", which the end of the test looks for.
  const QString odd = dir.filePath(QStringLiteral("a b 'q' \"d\"; $(touch pwned).txt"));
  const TRunResult csv = RunAndCapture(GpsBabel(), {"-t", "-i", "gpx", "-f", source, "-o", "unicsv", "-F", odd}, quorvel::test::kChildWaitMs);
  ASSERT_EQ(csv.ExitCode, 0u);

  TGpsBabelItems items;
  items.AddPresets();
  items.Add({QStringLiteral("Text"), QStringLiteral("txt"), QStringLiteral("unicsv"), QStringLiteral("-x transform,trk=wpt,del")});
  TGpsTrackCache cache(dir.filePath(QStringLiteral("cache")));
  // Each call starts with a new, empty collection, so only the cache and the files on disk carry
  // over from one load to the next.
  const auto load = [&] {
    TGpsTracks tracks;
    tracks.Cache = &cache;
    tracks.BabelItems = &items;
    tracks.GpsBabelPath = wrapper;
    QList<TGpsTrack *> list;
    tracks.LoadFromFile(odd, &list, false, true);
    int points = 0;
    for (TGpsTrack *t : list) points += t->GetCount();
    return points;
  };
  const auto runs = [&] { return test::ReadFile(count).count('\n'); };
  EXPECT_EQ(load(), 4);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(load(), 4);
  EXPECT_EQ(runs(), 1);
  QFile touched(odd);
  touched.open(QIODevice::ReadWrite);
  // Only the file's time changes, not its content. Five seconds ahead is enough to differ from the
  // old time even where a file system stores times coarsely.
  touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
  touched.close();
  EXPECT_EQ(load(), 4);
  EXPECT_EQ(runs(), 2);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
  EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
  // The conversions may not leave their intermediate GPX files behind in the temporary folder.
  EXPECT_TRUE(QDir(GetTempFolder()).entryList({QStringLiteral("gpsbabel*.gpx")}).isEmpty());
}

// Covers two ways to fail: a format that does not fit the file, as the source is GPX and not
// "mapsource", and no program to run.
TEST_F(GpsBabelTest, FailedConversionsGiveGpsBabelsMessage) {
  TGpsTracks tracks;
  tracks.GpsBabelPath = GpsBabel();
  auto owned = std::make_unique<TGpsTrack>(&tracks, source);
  TGpsTrack *track = owned.get();
  tracks.Append(std::move(owned));
  EXPECT_FALSE(track->LoadWithGpsBabel(source, QStringLiteral("mapsource"), QString()));
  EXPECT_FALSE(track->LastError.isEmpty());
  // With the path empty even the fitting format "gpx" has to fail, so this failure comes from the
  // program that cannot be started and not from the file.
  tracks.GpsBabelPath.clear();
  EXPECT_FALSE(track->LoadWithGpsBabel(source, QStringLiteral("gpx"), QString()));
  EXPECT_FALSE(track->LastError.isEmpty());
}

}  // namespace
}  // namespace quorvel
