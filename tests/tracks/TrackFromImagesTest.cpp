/*
 * Checks that a track built from image records takes the records with a position, orders them by
 * their taken time in UTC and carries altitude and direction into its points.
 */
#include "tracks/TrackFromImages.h"

#include "../support/RecordTestSupport.h"
#include "imagedata/record/ImageData.h"
#include "tracks/GPSTrack.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::Days;
using test::EmptyRecord;

TEST(TrackFromImages, ATrackFromImagesFollowsTheUtcTakenDates) {
  EXPECT_EQ(CreateGpsTrackFromImages({}), nullptr);
  auto photo = [](double taken, double zone, bool withPosition) {
    auto record = EmptyRecord();
    record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
    record->SetTimeZone(zone);
    if (withPosition) record->SetPosition(false, 0, 48.1, 11.5, 90, 1000, 1000, false);
    return record;
  };
  // Local noon at +02:00 is after 09:00 UTC.
  auto noonLocal = photo(Days(2010, 5, 1, 12), 2.0 / 24, true);
  auto nineUtc = photo(Days(2010, 5, 1, 9), 0, true);
  nineUtc->SetValue(T::GpsAltitude, Variant(520.0));
  auto noPosition = photo(Days(2010, 5, 1, 8), 0, false);
  // The list is out of order and its middle record has no position: the track must put 09:00 UTC
  // before 12:00 - 2 h = 10:00 UTC and drop the 08:00 record.
  auto track = CreateGpsTrackFromImages({noonLocal, noPosition, nineUtc});
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->GetCount(), 2);
  EXPECT_NEAR(track->GetPoint(0)->Time, Days(2010, 5, 1, 9), 1e-9);
  EXPECT_DOUBLE_EQ(track->GetPoint(0)->Elevation, 520);
  EXPECT_NEAR(track->GetPoint(1)->Time, Days(2010, 5, 1, 10), 1e-9);
  EXPECT_DOUBLE_EQ(track->GetPoint(1)->Course, 90);
  // Records without a position count as none: the result is null, as for the empty list, not an
  // empty track.
  EXPECT_EQ(CreateGpsTrackFromImages({noPosition}), nullptr);
}

}  // namespace
}  // namespace quorvel
