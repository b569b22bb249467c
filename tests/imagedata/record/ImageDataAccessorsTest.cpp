/*
 * Checks the accessors of an image record: ratings, positions, altitudes, directions, dates with
 * their zones, keywords and change tracking. A record starts empty; a test gives it file values
 * per source with SetSourceValue or the FSource arrays, changes it through the setters and reads
 * back the current values. The setters affect each other, as a position can bring a GPS date and a
 * zone can move it, so the order of calls within a test matters. Dates count in days, so zones and
 * shifts are fractions of a day (2.0 / 24 is two hours), and 1000 stands for an unset coordinate,
 * direction or zone.
 */
#include "../../support/RecordTestSupport.h"

#include "imagedata/record/ImageData.h"

#include "geo/GeoValues.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::EmptyRecord;
using test::Days;

// Gives -99999 when the value does not convert, a number no test expects, so that a failed
// conversion is not mistaken for a real 0.
double Number(TImageData &record, T type) {
  double number = 0;
  return VariantToDouble(record.GetValue(type), number) ? number : -99999;
}

// A rating outside the range counts as none instead of being clamped: 7 gives 0, not 5. A fraction
// is not rounded either, so 2.5 gives 0, while the text "4" is accepted as a number.
TEST(ImageDataAccessors, RatingIsAWholeNumberFromZeroToFive) {
  const struct {
    const char *name;
    Variant value;
    int expected;
  } cases[] = {
      {"number", Variant(qint32{3}), 3},
      {"five", Variant(qint32{5}), 5},
      {"too high", Variant(qint32{7}), 0},
      {"negative", Variant(qint32{-1}), 0},
      {"text of a number", Variant(QStringLiteral("4")), 4},
      {"text", Variant(QStringLiteral("good")), 0},
      {"fraction", Variant(2.5), 0},
      {"none", Variant::Null(), 0},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    record->GetItem(T::Rating).SetCurrent(c.value);
    EXPECT_EQ(record->GetRating(T::Rating), c.expected) << c.name;
  }
}

TEST(ImageDataAccessors, FileValuesComeFromTheFirstSourceThatHasThem) {
  auto record = EmptyRecord();
  EXPECT_EQ(record->GetFileTimeZone(), kUnsetTimeZoneOffset);
  EXPECT_EQ(record->GetFileLatitude(0), kUnsetCoordinate);
  // EXIF is filled first and XMP second. The result moves from one hour to two, which shows that
  // XMP is asked before EXIF, whatever the order in which they were set.
  record->FSourceTakenZone[SourceExif] = 1.0 / 24;
  EXPECT_DOUBLE_EQ(record->GetFileTimeZone(), 1.0 / 24);
  record->FSourceTakenZone[SourceXmp] = 2.0 / 24;
  EXPECT_DOUBLE_EQ(record->GetFileTimeZone(), 2.0 / 24);
  // The created-date zone has no EXIF source.
  record->FSourceCreatedZone[SourceExif] = 1.0 / 24;
  EXPECT_EQ(record->GetFileCreatedTimeZone(), kUnsetTimeZoneOffset);
  record->FSourceDirectionRef[SourceExif] = 2;
  record->FSourceDirectionRef[SourceSidecar] = 1;
  EXPECT_EQ(record->GetFileDirectionReference(), 1);

  // Latitude and longitude always come from one source, the one whose latitude is set.
  record->FSourceLatitude[0][SourceExif] = 10;
  record->FSourceLongitude[0][SourceExif] = 20;
  record->FSourceLatitude[0][SourceSidecar] = 30;
  // The sidecar has a latitude but no longitude. Its latitude of 30 wins over the 10 from EXIF,
  // and the longitude must then be reported as unset; taking the 20 from EXIF would join halves of
  // two different places.
  record->FSourceLongitude[0][SourceSidecar] = kUnsetCoordinate;
  EXPECT_EQ(record->GetFileLatitude(0), 30);
  EXPECT_EQ(record->GetFileLongitude(0), kUnsetCoordinate);
}

TEST(ImageDataAccessors, SettingTheSamePositionChangesNoValue) {
  auto record = EmptyRecord();
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(Days(2010, 5, 1, 12)));
  record->SetPosition(false, 1, 48.1, 11.5, 90, 1000, 1000, false);
  // Removes the GPS date that the first position brought along from the taken date. If the second
  // call, with the same coordinates, counted as a new position, the date would come back and the
  // check for 0 would fail.
  record->SetValue(T::GpsDate, Variant::Null());
  record->SetPosition(true, 1, 48.1, 11.5, 90, 1000, 1000, false);
  // Only the flag of a file without GPS date follows.
  EXPECT_EQ(Number(*record, T::GpsDate), 0);
  EXPECT_TRUE(record->FGpsDateIsLocal);

  // A file that has a GPS date keeps the flag as it was.
  auto dated = EmptyRecord();
  dated->GetItem(T::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(Days(2010, 5, 1, 10)));
  // This position is new to the record, yet the flag passed as true is not taken over, because the
  // file's own GPS date decides what the flag says.
  dated->SetPosition(true, 0, 48.1, 11.5, 1000, 1000, 1000, false);
  EXPECT_FALSE(dated->FGpsDateIsLocal);
}

TEST(ImageDataAccessors, PositionsAndAltitudesOutsideTheWorldAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  // The limits themselves are valid: 90 and -90 for latitude, 180 and -180 for longitude. The
  // unset value 1000 is accepted too, though it lies outside them, since it is how a position is
  // removed. The destination is checked like the camera position, so -91 there refuses the whole
  // call.
  struct Case {
    double latitude, longitude, destinationLatitude, destinationLongitude;
    bool accepted;
  } cases[] = {
      {90, -180, 1000, 1000, true},  {-90, 180, 0, 0, true},       {1000, 1000, 1000, 1000, true},
      {90.5, 0, 1000, 1000, false},  {0, 180.5, 1000, 1000, false}, {-inf, 0, 1000, 1000, false},
      {10, 10, -91, 0, false},       {0, -1e300, 1000, 1000, false},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    const auto set = [&] {
      record->SetPosition(false, 1, c.latitude, c.longitude, 1000, c.destinationLatitude, c.destinationLongitude, false);
    };
    if (c.accepted) {
      EXPECT_NO_THROW(set()) << c.latitude << " " << c.longitude;
    } else {
      EXPECT_THROW(set(), std::exception) << c.latitude << " " << c.longitude;
      // A refused call must not leave half a position behind.
      EXPECT_FALSE(record->HasPosition(0));
    }
  }
  auto record = EmptyRecord();
  // NaN needs its own case: each ordered comparison with it is false, so a test for "too low or
  // too high" alone would let it through.
  for (double altitude : {inf, -inf, 1e300, std::nan("")}) {
    EXPECT_THROW(record->SetValue(T::GpsAltitude, Variant(altitude)), std::exception) << altitude;
  }
  EXPECT_FALSE(record->HasAltitude());
  record->SetValue(T::GpsAltitude, Variant(8848.86));
  EXPECT_TRUE(record->HasAltitude());
  // The unset value has to pass the range check, or an altitude could not be removed again.
  EXPECT_NO_THROW(record->SetValue(T::GpsAltitude, Variant(kUnsetAltitude)));
}

// The destination goes along with a far move of the camera only from a position the record held, and
// wherever it is carried or aimed it stays on the globe, so that the record can be stored again.
TEST(ImageDataAccessors, TheDestinationGoesAlongOnlyFromAHeldPositionAndStaysOnTheGlobe) {
  struct Point {
    double latitude, longitude;
  };
  const struct {
    const char *name;
    Point camera, destination;  // what the record holds
    // A direction of 1000 means that none is set.
    double heldDirection, direction;
    Point moved, given;  // the new camera position and the destination given with it
    bool follows;        // the destination follows the direction
    // Carrying adds the camera's own move to the destination: 48.0 to 48.027 is 0.027 degrees,
    // about 3 km, so 48.0045 becomes 48.0315. A move of 0.009 degrees, about 1 km, leaves it
    // alone. Over the date line, 170.005 + 9.999 = 180.004 wraps to -179.996.
    Point expected;
  } cases[] = {
      {"a far move carries it", {48.0, 11.0}, {48.0045, 11.0}, 0, 0, {48.027, 11.0}, {48.0045, 11.0}, false,
       {48.0315, 11.0}},
      {"a near move keeps it", {48.0, 11.0}, {48.0045, 11.0}, 0, 0, {48.009, 11.0}, {48.0045, 11.0}, false,
       {48.0045, 11.0}},
      {"from an unset position it stays", {1000, 1000}, {48.0045, 11.0}, 0, 0, {48.027, 11.0}, {48.0045, 11.0}, false,
       {48.0045, 11.0}},
      {"carried over the date line", {10.0, 170.0}, {10.0, 170.005}, 90, 90, {10.0, 179.999}, {10.0, 170.005}, false,
       {10.0, -179.996}},
      {"aimed over the date line", {1000, 1000}, {1000, 1000}, 1000, 90, {10.0, 179.999}, {10.0, 179.994}, true,
       {10.0, -179.996}},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    // Gives the record the position it holds before the move. With 1000 for the camera there is
    // none, and so no distance to carry the destination by.
    record->SetPosition(false, 1, c.camera.latitude, c.camera.longitude, c.heldDirection, c.destination.latitude,
                        c.destination.longitude, false);
    // In the aimed case the given destination lies 0.005 degrees west of the camera, but the
    // direction is 90, east. The distance is kept and the point turned: 179.999 + 0.005 = 180.004,
    // which wraps to -179.996.
    record->SetPosition(false, 1, c.moved.latitude, c.moved.longitude, c.direction, c.given.latitude,
                        c.given.longitude, c.follows);
    EXPECT_NEAR(record->GetLatitude(1), c.expected.latitude, 1e-5) << c.name;
    EXPECT_NEAR(record->GetLongitude(1), c.expected.longitude, 1e-5) << c.name;
    // Feeds the result back in. A longitude left at 180.004 would be refused here, which is how a
    // record could become impossible to store.
    EXPECT_NO_THROW(record->SetPosition(false, 1, record->GetLatitude(0), record->GetLongitude(0),
                                        record->GetImageDirection(), record->GetLatitude(1), record->GetLongitude(1),
                                        false))
        << c.name;
  }
}

// A position unset for a moment and set again keeps the GPS time the file has; only a file without
// one gets the taken date.
TEST(ImageDataAccessors, APositionSetAgainKeepsTheFilesGpsTime) {
  const double taken = Days(2010, 5, 1, 12);
  const struct {
    const char *name;
    double fileGpsDate;
    double expected;
    bool local;
  } cases[] = {
      {"the file's GPS time", Days(2010, 5, 1, 9, 58, 24), Days(2010, 5, 1, 9, 58, 24), false},
      {"none in the file: the taken date", 0, taken, true},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
    // Set as a source value, so it survives as the file's time when the current GPS date is
    // cleared below.
    if (c.fileGpsDate != 0) record->GetItem(T::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(c.fileGpsDate));
    record->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    // Unsetting the position also clears the current GPS date. The next call therefore has to find
    // the date again, from the file or else from the taken date.
    record->SetPosition(false, 0, 1000, 1000, 1000, 1000, 1000, false);
    EXPECT_EQ(Number(*record, T::GpsDate), 0) << c.name;
    record->SetPosition(false, 0, 48.2, 11.5, 1000, 1000, 1000, false);
    // The tolerance is in days: 1e-9 is less than a tenth of a millisecond.
    EXPECT_NEAR(Number(*record, T::GpsDate), c.expected, 1e-9) << c.name;
    EXPECT_EQ(record->FGpsDateIsLocal, c.local) << c.name;
  }
}

TEST(ImageDataAccessors, GpsDataWithoutPositionIsClearedOnlyWithoutPosition) {
  for (bool withPosition : {false, true}) {
    auto record = EmptyRecord();
    if (withPosition) record->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    record->SetValue(T::GpsSpeed, Variant(12.0));
    record->SetValue(T::GpsAltitude, Variant(300.0));
    record->SetValue(T::GpsImageDirection, Variant(45.0));
    // Speed, altitude and direction mean little without a place, so they go when there is no
    // position and stay untouched when there is one.
    record->ClearGpsDataWithoutPosition();
    EXPECT_EQ(record->HasSpeed(), withPosition) << withPosition;
    EXPECT_EQ(record->HasAltitude(), withPosition) << withPosition;
    EXPECT_EQ(record->HasImageDirection(), withPosition) << withPosition;
    // Cleared values are not 0, which would be a valid speed or altitude: speed goes to -1 and
    // altitude to -10000.
    EXPECT_DOUBLE_EQ(Number(*record, T::GpsSpeed), withPosition ? 12 : -1) << withPosition;
    EXPECT_DOUBLE_EQ(Number(*record, T::GpsAltitude), withPosition ? 300 : -10000) << withPosition;
  }
}

TEST(ImageDataAccessors, ImageDirectionFromTheTrack) {
  const struct {
    const char *name;
    bool enabled;
    bool onlyWhenMissing;
    double imageDirection;
    double trackDirection;
    double expected;
  } cases[] = {
      {"taken over", true, false, 1000, 120, 120},
      {"replaces a direction", true, false, 10, 120, 120},
      {"kept when only missing ones are filled", true, true, 10, 120, 10},
      {"fills a missing one", true, true, 1000, 120, 120},
      {"off", false, false, 1000, 120, 1000},
      {"no track direction", true, false, 10, 1000, 10},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    record->SetPosition(false, 1, 48.1, 11.5, c.imageDirection, 1000, 1000, false);
    // In the case without a track direction the field is not written at all, so the record really
    // has none.
    if (c.trackDirection != 1000) record->SetValue(T::GpsTrackDirection, Variant(c.trackDirection));
    record->SetImageDirectionFromTrack(c.enabled, c.onlyWhenMissing);
    EXPECT_DOUBLE_EQ(record->GetImageDirection(), c.expected) << c.name;
    // These records have no file values, so a direction counts as new as soon as there is one,
    // whether it came from the track or from SetPosition.
    EXPECT_EQ(record->HasNewImageDirection(), c.expected != 1000) << c.name;
  }
  // A direction the file already had is not new.
  auto record = EmptyRecord();
  record->GetItem(T::GpsImageDirection).SetSourceValue(SourceExif, Variant(30.0));
  // The value differs from the file's 30, but new means that the file had no direction, not that
  // it was changed.
  record->SetValue(T::GpsImageDirection, Variant(40.0));
  EXPECT_FALSE(record->HasNewImageDirection());
}

TEST(ImageDataAccessors, TimeZoneDatesTheGpsDateOfAPositionWithoutOne) {
  const double taken = Days(2010, 5, 1, 12);
  const struct {
    const char *name;
    bool position;
    double fileGpsDate;
    double zone;
    double expectedGpsDate;
  } cases[] = {
      {"UTC of the taken date", true, 0, 2.0 / 24, Days(2010, 5, 1, 10)},
      {"an unset zone is only stored", true, 0, 1000, taken},
      {"the file's GPS date stays", true, Days(2010, 5, 1, 9), 2.0 / 24, Days(2010, 5, 1, 9)},
      {"no position", false, 0, 2.0 / 24, 0},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
    if (c.fileGpsDate != 0) record->GetItem(T::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(c.fileGpsDate));
    // Comes before the zone: the position brings the taken date, 12:00, as GPS date, and
    // SetTimeZone then turns it into UTC.
    if (c.position) record->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    // UTC is the local time minus the zone, so 12:00 at +2 hours gives 10:00. With the unset zone
    // 1000 there is nothing to subtract and the GPS date stays at 12:00, but the zone is stored
    // all the same.
    record->SetTimeZone(c.zone);
    EXPECT_NEAR(Number(*record, T::GpsDate), c.expectedGpsDate, 1e-9) << c.name;
    EXPECT_EQ(record->FTakenZone, c.zone) << c.name;
  }
}

TEST(ImageDataAccessors, UtcTakenDateAndZonesThatAreKnown) {
  auto record = EmptyRecord();
  // Without a taken date there is no zone to ask for, so it counts as known. The release date at
  // the end of this test is the same case.
  EXPECT_TRUE(record->IsTakenDateZoneKnown());
  // Has no date to work from here and must leave the GPS date empty.
  record->SetGpsDateFromTakenDate();
  EXPECT_EQ(Number(*record, T::GpsDate), 0);

  const double taken = Days(2010, 5, 1, 12);
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  EXPECT_FALSE(record->IsTakenDateZoneKnown());
  // As long as the zone is unknown, the taken date is returned as it is.
  EXPECT_DOUBLE_EQ(record->GetTakenDateUtc(), taken);
  record->SetTimeZone(2.0 / 24);
  record->SetTakenDateShift(1.0 / 24);
  EXPECT_TRUE(record->IsTakenDateZoneKnown());
  // The shift is added and the zone subtracted: 12:00 + 1 hour - 2 hours = 11:00.
  EXPECT_NEAR(record->GetTakenDateUtc(), Days(2010, 5, 1, 11), 1e-9);
  record->SetGpsDateFromTakenDate();
  EXPECT_NEAR(Number(*record, T::GpsDate), Days(2010, 5, 1, 11), 1e-9);

  // A zone that is no zone is not stored for the other dates.
  record->GetItem(T::IptcCreatedDate).SetSourceValue(SourceIptc, Variant::FromDate(taken));
  EXPECT_FALSE(record->IsCreatedDateZoneKnown());
  // Unlike SetTimeZone, which stores 1000 for the taken date, this setter ignores it.
  record->SetCreatedDateTimeZone(1000);
  EXPECT_FALSE(record->IsCreatedDateZoneKnown());
  record->SetCreatedDateTimeZone(-1.0 / 24);
  EXPECT_TRUE(record->IsCreatedDateZoneKnown());
  EXPECT_TRUE(record->IsReleaseDateZoneKnown());  // no release date
}

TEST(ImageDataAccessors, SyncedCreatedDateFollowsTakenDateAndShift) {
  auto record = EmptyRecord();
  const double taken = Days(2010, 5, 1, 12);
  const double created = Days(2009, 1, 1);
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  record->GetItem(T::IptcCreatedDate).SetSourceValue(SourceIptc, Variant::FromDate(created));
  // Set before the sync is switched on, so that the sync has an own zone of the created date to
  // save.
  record->SetCreatedDateTimeZone(-5.0 / 24);
  record->SetTimeZone(2.0 / 24);
  // Saves the created date and its zone first, then overwrites both with those of the taken date.
  // From here on, changes to the shift and the zone pass on to the created date.
  record->SetSyncCreatedDate(true);
  EXPECT_DOUBLE_EQ(record->FSavedCreatedDate, created);
  EXPECT_DOUBLE_EQ(record->FSavedCreatedZone, -5.0 / 24);
  EXPECT_DOUBLE_EQ(Number(*record, T::IptcCreatedDate), taken);
  EXPECT_EQ(record->GetTimeZoneText(T::IptcCreatedDate), "+02:00");
  // A shift of a whole day, so the created date becomes the taken date plus 1.
  record->SetTakenDateShift(1.0);
  EXPECT_DOUBLE_EQ(Number(*record, T::IptcCreatedDate), taken + 1);
  record->SetTimeZone(3.0 / 24);
  EXPECT_EQ(record->GetTimeZoneText(T::IptcCreatedDate), "+03:00");

  // Switching off restores nothing.
  record->SetSyncCreatedDate(false);
  // The flag stays set after switching off, so it tells that a sync has changed the date, not that
  // one is active.
  EXPECT_TRUE(record->FCreatedDateSyncTouched);
  EXPECT_DOUBLE_EQ(Number(*record, T::IptcCreatedDate), taken + 1);
}

TEST(ImageDataAccessors, KeywordsFollowTheFieldsTheyCameFrom) {
  auto record = EmptyRecord();
  record->GetItem(T::IptcCity).SetSourceValue(SourceIptc, Variant(QStringLiteral("Rome")));
  // Keywords are kept as one text with a line break between them. "Rome" equals the file's city
  // and so counts as coming from that field; "sun" belongs to no field and has to survive each
  // update.
  record->GetItem(T::IptcKeywords).SetSourceValue(SourceIptc, Variant(QStringLiteral("Rome\nsun")));
  const TImageDataItemTypeSet fields = ItemTypeBit(T::IptcCity) | ItemTypeBit(T::IptcCountry);

  record->SetValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  record->SetValue(T::IptcCountry, Variant(QStringLiteral("France")));
  record->UpdateKeywordsFromFields(fields);
  // "Rome" has gone with the old city, the new city and country have been added, and the list is
  // in alphabetical order.
  EXPECT_EQ(record->GetValue(T::IptcKeywords).ToString(), "France\nParis\nsun");
  EXPECT_EQ(record->GetKeywordText(T::IptcCity), "Paris");

  // The keyword added last time goes when the field changes again.
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lyon")));
  // Only the city is passed this time, so "France" stays as it is while "Paris" gives way to
  // "Lyon".
  record->UpdateKeywordsFromFields(ItemTypeBit(T::IptcCity));
  EXPECT_EQ(record->GetValue(T::IptcKeywords).ToString(), "France\nLyon\nsun");
}

TEST(ImageDataAccessors, ChangesAgainstOneSource) {
  const double taken = Days(2010, 5, 1, 12);
  const struct {
    const char *name;
    T field;
    std::function<void(TImageData &)> change;
    bool expected;
  } cases[] = {
      {"nothing", T::ExifTakenDate, [](TImageData &) {}, false},
      {"taken-date zone", T::ExifTakenDate, [](TImageData &r) { r.SetTimeZone(1.0 / 24); }, true},
      {"taken-date shift", T::ExifTakenDate, [](TImageData &r) { r.SetTakenDateShift(1.0 / 24); }, true},
      {"created-date zone of the source", T::IptcCreatedDate,
       [](TImageData &r) { r.SetCreatedDateTimeZone(1.0 / 24); }, false},
      {"created-date zone", T::IptcCreatedDate, [](TImageData &r) { r.SetCreatedDateTimeZone(2.0 / 24); }, true},
      {"direction reference", T::GpsImageDirection, [](TImageData &r) { r.FDirectionRef = 2; }, true},
      {"a text", T::IptcCity, [](TImageData &r) { r.SetValue(T::IptcCity, Variant(QStringLiteral("Rome"))); }, true},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
    record->GetItem(T::IptcCreatedDate).SetSourceValue(SourceIptc, Variant::FromDate(taken));
    // The created date has a zone in its source, so setting the same hour again is no change,
    // while two hours is. The taken date has none, and there any zone set counts as a change.
    record->FSourceCreatedZone[SourceIptc] = 1.0 / 24;
    record->FSourceDirectionRef[SourceExif] = 1;
    record->GetItem(T::GpsImageDirection).SetSourceValue(SourceExif, Variant(10.0));
    // Makes the file values the current ones. It has to run before the change, so that a
    // difference found afterwards comes from that change alone.
    record->TakeFileValues();
    c.change(*record);
    // Each field is compared with the source that was filled for it above. The city has no value
    // in any source, so a new text there is a change.
    const int source = c.field == T::IptcCreatedDate || c.field == T::IptcCity ? SourceIptc : SourceExif;
    EXPECT_EQ(record->IsChangedForSource(c.field, source), c.expected) << c.name;
  }
}

TEST(ImageDataAccessors, AutoAssignedFieldsUntilSetByHand) {
  auto record = EmptyRecord();
  const TImageDataItemTypeSet both = ItemTypeBit(T::IptcCity) | ItemTypeBit(T::IptcCountry);
  record->MarkAutoAssigned(T::IptcCity);
  // The answer is yes only if every field asked for is marked; the country is still missing.
  EXPECT_FALSE(record->AreAutoAssigned(both));
  record->MarkAutoAssigned(T::IptcCountry);
  EXPECT_TRUE(record->AreAutoAssigned(both));
  // Setting a value by hand removes the mark of that field only, so the country alone still counts
  // as assigned automatically.
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  EXPECT_FALSE(record->AreAutoAssigned(both));
  EXPECT_TRUE(record->AreAutoAssigned(ItemTypeBit(T::IptcCountry)));
  record->ClearAutoAssigned();
  EXPECT_FALSE(record->AreAutoAssigned(ItemTypeBit(T::IptcCountry)));
}

}  // namespace
}  // namespace quorvel
