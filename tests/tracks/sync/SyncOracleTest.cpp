// The synchronisation against ExifTool's own geotagging: copies of one photo get taken dates along a
// track (written by ExifTool, the track converted by GPSBabel); qvinfo sync places one set and
// "exiftool -geotag" the other, and both must agree, also on the photos they leave alone.
#include "../../support/ChildRun.h"
#include "../TrackTestSupport.h"
#include "../../support/SharedFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using quorvel::test::kPhoto;

QByteArray RunProgram(const QString &program, const QStringList &args, const QString &timeZone = QString(),
               int *exitCode = nullptr) {
  quorvel::test::TChildSetup setup;
  if (!timeZone.isEmpty()) setup.Environment.insert(QStringLiteral("TZ"), timeZone);
  const quorvel::test::TChildRun run = quorvel::test::RunChild(program, args, setup);
  if (exitCode) *exitCode = static_cast<int>(run.ExitedOrEndTest().Result.ExitCode);
  else run.OrEndTest();
  const QByteArray &errors = run.Result.Errors;
  if (!errors.isEmpty() && !exitCode) ADD_FAILURE() << errors.toStdString();
  return run.Output();
}

// A track of 61 points, one every 10 s from 2010-05-01 10:00:00 UTC, climbing and turning; GPSBabel
// rewrites it as its own GPX.
QString WriteTrack(const QTemporaryDir &dir) {
  const QString source = quorvel::test::WrittenFile(
      dir.filePath(QStringLiteral("source.gpx")),
      quorvel::test::WalkGpx(QDateTime(QDate(2010, 5, 1), QTime(10, 0), QTimeZone::utc()), 61, 10, 48.1, 11.5));
  const QString track = dir.filePath(QStringLiteral("track.gpx"));
  RunProgram(QStringLiteral("gpsbabel"), {"-t", "-i", "gpx", "-f", source, "-o", "gpx", "-F", track});
  return track;
}

struct Photo {
  QString name;
  int utcSeconds;  // after 10:00:00 UTC, the true time the photo was taken
};

const Photo kPhotos[] = {{"a.jpg", 65}, {"b.jpg", 213}, {"c.jpg", 479}, {"d.jpg", 600}, {"far.jpg", 3 * 3600}};

// The camera's local date-time text for a true UTC time, a zone offset and a camera clock error.
QString TakenText(int utcSeconds, int zoneMinutes, int offsetSeconds) {
  const QDateTime utc(QDate(2010, 5, 1), QTime(10, 0), QTimeZone::utc());
  return utc.addSecs(utcSeconds + zoneMinutes * 60 - offsetSeconds).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QMap<QString, QJsonObject> ReadGps(const QStringList &files) {
  QMap<QString, QJsonObject> byName;
  const QJsonArray array = QJsonDocument::fromJson(RunProgram(QStringLiteral("exiftool"),
                                                       QStringList{"-q", "-j", "-n", "-GPSLatitude", "-GPSLongitude",
                                                                   "-GPSAltitude", "-GPSDateTime"} + files))
                               .array();
  for (const QJsonValue &value : array) {
    const QJsonObject object = value.toObject();
    byName.insert(QFileInfo(object["SourceFile"].toString()).fileName(), object);
  }
  return byName;
}

double SecondsOf(const QString &gpsDateTime) {
  QString text = gpsDateTime;
  text.remove(QLatin1Char('Z'));
  const QDateTime time = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  return time.toSecsSinceEpoch() + text.mid(19).toDouble();
}

TEST(SyncOracle, AgreesWithExifToolGeotagging) {
  if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
    GTEST_SKIP() << "exiftool or gpsbabel missing";
  struct Case {
    const char *what;
    QStringList syncArgs;      // zone choice of qvinfo sync
    QString processZone;       // TZ of both programs
    int zoneMinutes;           // the zone the camera's clock ran in
    QString ownZone;           // the zone the photos state of themselves, as an ExifTool assignment
    QString exifToolZone;      // the zone ExifTool is given with the taken time
    int offsetSeconds;         // camera clock error: true time minus camera time
  };
  const Case cases[] = {
      {"IANA zone", {"--zone", "Asia/Kolkata"}, "UTC", 330, "", "+05:30", 0},
      {"system zone", {"--zone", "local"}, "Europe/Berlin", 120, "", "", 0},
      {"photo's own zone", {"--zone", "America/New_York"}, "UTC", -180, "-TimeZoneOffset=-3", "-03:00", 0},
      {"photo's own offset", {"--zone", "America/New_York"}, "UTC", 60, "-OffsetTimeOriginal=+01:00", "+01:00", 0},
      {"camera offset", {"--zone", "Europe/Berlin"}, "UTC", 120, "", "+02:00", -47},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString track = WriteTrack(dir);
    QStringList ours, theirs;
    // One ExifTool run prepares every copy: one command a photo, for both sets.
    QStringList prepare;
    for (const Photo &photo : kPhotos) {
      prepare << "-gps:all=" << "-DateTimeOriginal=" + TakenText(photo.utcSeconds, c.zoneMinutes, c.offsetSeconds);
      if (!c.ownZone.isEmpty()) prepare << c.ownZone;
      for (const QString &set : {QStringLiteral("ours"), QStringLiteral("theirs")}) {
        QDir().mkpath(dir.filePath(set));
        const QString file = dir.filePath(set + QLatin1Char('/') + photo.name);
        ASSERT_TRUE(QFile::copy(kPhoto, file));
        prepare << file;
        (set == QLatin1String("ours") ? ours : theirs) << file;
      }
      prepare << "-execute";
    }
    prepare.removeLast();  // no empty command after the last photo
    RunProgram(QStringLiteral("exiftool"), prepare << "-common_args" << "-q" << "-overwrite_original");
    int exitCode = 0;
    const QStringList syncArgs = QStringList{"sync", "--data-folder", dir.filePath("data"), "--track", track,
                                             "--interpolate", "--max-diff", "1800", "--offset",
                                             QString::number(c.offsetSeconds)} +
                                 c.syncArgs + ours;
    const QByteArray output = RunProgram(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), syncArgs, c.processZone, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    const QString geotime = c.exifToolZone.isEmpty() ? QStringLiteral("-geotime<${DateTimeOriginal}")
                                                     : QStringLiteral("-geotime<${DateTimeOriginal}") + c.exifToolZone;
    RunProgram(QStringLiteral("exiftool"),
        QStringList{"-q", "-overwrite_original", "-geotag", track, geotime, "-geosync=" + QString::number(c.offsetSeconds)} +
            theirs,
        c.processZone, &exitCode);

    const QMap<QString, QJsonObject> a = ReadGps(ours), b = ReadGps(theirs);
    for (const Photo &photo : kPhotos) {
      SCOPED_TRACE(photo.name.toStdString());
      const QJsonObject x = a.value(photo.name), y = b.value(photo.name);
      ASSERT_EQ(x.contains("GPSLatitude"), y.contains("GPSLatitude"));
      EXPECT_EQ(x.contains("GPSLatitude"), photo.utcSeconds <= 600);
      if (!y.contains("GPSLatitude")) continue;
      EXPECT_NEAR(x["GPSLatitude"].toDouble(), y["GPSLatitude"].toDouble(), 1e-8);
      EXPECT_NEAR(x["GPSLongitude"].toDouble(), y["GPSLongitude"].toDouble(), 1e-8);
      EXPECT_NEAR(x["GPSAltitude"].toDouble(), y["GPSAltitude"].toDouble(), 0.1);
      EXPECT_NEAR(SecondsOf(x["GPSDateTime"].toString()), SecondsOf(y["GPSDateTime"].toString()), 1.0);
    }
  }
}

}  // namespace
