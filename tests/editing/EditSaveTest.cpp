// Typed and cleared positions saved by qvinfo edit --save read back from ExifTool.
#include "../support/ChildRun.h"
#include "common/files/Process.h"
#include "../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using test::kImages;

const QString kQvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");

// qvinfo with a home of its own in the folder, so that it reads no settings of the user's.
quorvel::test::TChildSetup OwnHome(const QTemporaryDir &dir) {
  quorvel::test::TChildSetup setup;
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
    setup.Environment.insert(QString::fromLatin1(name), dir.filePath(QStringLiteral("home")));
  return setup;
}

// A writable copy of Canon.jpg (no GPS data) under the name in the folder.
QString WritableCanon(const QTemporaryDir &dir, const QString &name) {
  const QString file = dir.filePath(name);
  if (!QFile::copy(kImages + QStringLiteral("Canon.jpg"), file)) return QString();
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  return file;
}

TEST(EditSave, TypedPositionsReadBackFromExifTool) {
  struct Case {
    QStringList typed;
    bool feet;
    double latitude, longitude, altitude;
  } cases[] = {
      {{"Latitude=40,714490", "Longitude=-74.007130", "Altitude=12.5"}, false, 40.71449, -74.00713, 12.5},
      {{"Latitude=N52°33'7.76\"", "Longitude=13 24 40.92E", "Altitude=100"}, true, 52.55215556, 13.41136667, 30.48},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const quorvel::test::TChildSetup ownHome = OwnHome(dir);
  int number = 0;
  for (const Case &c : cases) {
    const QString file = WritableCanon(dir, QStringLiteral("typed%1.jpg").arg(++number));
    ASSERT_FALSE(file.isEmpty());
    QStringList arguments{QStringLiteral("edit"), QStringLiteral("--save")};
    if (c.feet) arguments << QStringLiteral("--feet");
    ASSERT_CHILD_OK(quorvel::test::RunChild(kQvinfo, arguments + QStringList{file} + c.typed, ownHome));

    const quorvel::test::TChildRun result = quorvel::test::RunChild(
        QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s3"), QStringLiteral("-GPSLatitude"),
                                     QStringLiteral("-GPSLongitude"), QStringLiteral("-GPSAltitude"), file});
    ASSERT_CHILD_OK(result);
    const QStringList values = QString::fromUtf8(result.Output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 3) << result.Output().toStdString();
    EXPECT_NEAR(values[0].toDouble(), c.latitude, 1e-6);
    EXPECT_NEAR(values[1].toDouble(), c.longitude, 1e-6);
    EXPECT_NEAR(values[2].toDouble(), c.altitude, 0.01);
  }
}

// The save writes a copy of the record: a typed destination stays where it was typed, not where two
// decimals of its bearing point.
TEST(EditSave, ATypedDestinationIsWrittenAsTyped) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = WritableCanon(dir, QStringLiteral("typed destination.jpg"));
  ASSERT_FALSE(file.isEmpty());
  ASSERT_CHILD_OK(quorvel::test::RunChild(QStringLiteral("exiftool"),
                                          {"-q", "-overwrite_original", "-GPSLatitude=44.6", "-GPSLatitudeRef=N",
                                           "-GPSLongitude=13.3", "-GPSLongitudeRef=E", file}));
  ASSERT_CHILD_OK(quorvel::test::RunChild(
      kQvinfo, {"edit", "--save", file, "DestLatitude=44.0", "DestLongitude=12.5"}, OwnHome(dir)));

  const quorvel::test::TChildRun result = quorvel::test::RunChild(
      QStringLiteral("exiftool"), {"-n", "-s3", "-GPS:GPSDestLatitude", "-GPS:GPSDestLongitude", file});
  ASSERT_CHILD_OK(result);
  const QStringList values = QString::fromUtf8(result.Output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(values.size(), 2) << result.Output().toStdString();
  EXPECT_NEAR(values[0].toDouble(), 44.0, 1e-7);
  EXPECT_NEAR(values[1].toDouble(), 12.5, 1e-7);
}

// As the window's OK: a position cleared in the form takes its altitude, speed and direction along, so
// that none of them stays in the file or is copied into the XMP the save makes.
TEST(EditSave, AClearedPositionTakesTheRestOfTheGpsDataAlong) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = WritableCanon(dir, QStringLiteral("cleared position.jpg"));
  ASSERT_FALSE(file.isEmpty());
  ASSERT_CHILD_OK(quorvel::test::RunChild(
      QStringLiteral("exiftool"),
      {"-q", "-overwrite_original", "-XMP:all=", "-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20",
       "-GPSLongitudeRef=E", "-GPSAltitude=100", "-GPSAltitudeRef=0", "-GPSImgDirection=45", "-GPSImgDirectionRef=T",
       "-GPSSpeed=5", "-GPSSpeedRef#=K", file}));
  ASSERT_CHILD_OK(quorvel::test::RunChild(kQvinfo, {"edit", "--save", file, "Latitude=", "Longitude="}, OwnHome(dir)));

  const quorvel::test::TChildRun result =
      quorvel::test::RunChild(QStringLiteral("exiftool"), {"-s", "-G1", "-GPS:all", "-XMP-exif:all", file});
  ASSERT_CHILD_OK(result);
  EXPECT_EQ(result.Output().toStdString(), "");
}

}  // namespace
