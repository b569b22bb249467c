// The image direction a save writes, read back with the real ExifTool: the bearing towards the destination
// once the camera moved, and the reference of the track direction a direction was taken from.
#include "../ExifToolJson.h"
#include "SaveFixture.h"

#include "geo/GeoDistance.h"
#include "imagedata/record/ImageData.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class SaveDirectionsTest : public test::SaveFixture {};

// A photo looks at its destination 560 m away; the camera moves 1 km north, too little for the
// destination to move along, and keeps its direction, as a marker moved on the map does: the direction
// turns to the destination, and the file takes it.
TEST_F(SaveDirectionsTest, AMovedCameraLooksAtItsDestination) {
  const double latitude = 48.1, longitude = 11.5;
  double destinationLatitude = 0, destinationLongitude = 0;
  GeoDestination(destinationLatitude, destinationLongitude, latitude, longitude, 560, 41.12);
  double movedLatitude = 0, movedLongitude = 0;
  GeoDestination(movedLatitude, movedLongitude, latitude, longitude, 1000, 0);
  const double bearing = GeoBearing(movedLatitude, movedLongitude, destinationLatitude, destinationLongitude);
  ASSERT_GT(std::fabs(bearing - 41.12), 90);

  const QString file = Fixture(QStringLiteral("images/Canon.jpg"), QStringLiteral("looking.jpg"));
  const auto number = [](double value) { return QString::number(value, 'f', 8); };
  ASSERT_TRUE(test::ExifToolRewrites(
      {"-GPSLatitude=" + number(latitude), "-GPSLatitudeRef=N", "-GPSLongitude=" + number(longitude),
       "-GPSLongitudeRef=E", "-GPSDestLatitude=" + number(destinationLatitude), "-GPSDestLatitudeRef=N",
       "-GPSDestLongitude=" + number(destinationLongitude), "-GPSDestLongitudeRef=E", "-GPSImgDirection=41.12",
       "-GPSImgDirectionRef=T", file}));

  TImageDataPtr record = Load(file);
  record->SetPosition(true, record->GetFileDirectionReference(), movedLatitude, movedLongitude,
                      record->GetImageDirection(), record->GetLatitude(1), record->GetLongitude(1), true);
  EXPECT_NEAR(record->GetImageDirection(), bearing, 0.01);
  ASSERT_EQ(Save(*record), "");

  const QJsonObject tags = test::ExifToolTags(file);
  for (const char *key : {"GPS:GPSImgDirection", "XMP-exif:GPSImgDirection"})
    EXPECT_NEAR(tags.value(QLatin1String(key)).toDouble(), bearing, 0.01) << key;
  EXPECT_NEAR(tags.value("GPS:GPSDestLatitude").toDouble(), destinationLatitude, 1e-6);
  EXPECT_NEAR(Load(file)->GetImageDirection(), bearing, 0.01);
}

// A direction taken from the track direction the photo holds keeps the track's reference; EXIF's own for
// a track direction without one is true north.
TEST_F(SaveDirectionsTest, ADirectionFromTheTrackKeepsTheTracksReference) {
  const struct {
    const char *reference;  // GPSTrackRef, or none
    const char *expected;
  } cases[] = {{"T", "T"}, {"M", "M"}, {nullptr, "T"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reference == nullptr ? "none" : c.reference);
    const QString file = Fixture(QStringLiteral("images/Canon.jpg"),
                                 QStringLiteral("track %1.jpg").arg(c.reference == nullptr ? "none" : c.reference));
    QStringList arguments{"-GPSTrack=120"};
    if (c.reference != nullptr) arguments << QStringLiteral("-GPSTrackRef=") + QLatin1String(c.reference);
    ASSERT_TRUE(test::ExifToolRewrites(arguments << file));

    TImageDataPtr record = Load(file);
    record->SetImageDirectionFromTrack(true, false);
    ASSERT_EQ(Save(*record), "");

    const QJsonObject tags = test::ExifToolTags(file);
    for (const char *key : {"GPS:GPSImgDirection", "XMP-exif:GPSImgDirection"})
      EXPECT_DOUBLE_EQ(tags.value(QLatin1String(key)).toDouble(), 120) << key;
    for (const char *key : {"GPS:GPSImgDirectionRef", "XMP-exif:GPSImgDirectionRef"})
      EXPECT_EQ(tags.value(QLatin1String(key)).toString(), QLatin1String(c.expected)) << key;
  }
}

}  // namespace
}  // namespace quorvel
