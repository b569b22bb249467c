/*
 * Answers what a record holds of positions, directions, dates and zones, and changes these while
 * keeping dependent values in step. TakeFileValues picks one value per item from the sources and
 * makes it current; the setters then move the current values, and IsChangedForSource holds these
 * against the sources again. Position changes run through SetPosition, which also renews the
 * coordinate texts, the bearing and the GPS date. Zone changes rest on the rule that a local date
 * minus its zone, a fraction of a day, gives UTC. Getters that load lazily answer a placeholder
 * while the refresh thread has the record, whereas most setters load it first.
 */
#include "common/base/Errors.h"
#include "geo/CoordinateText.h"
#include "geo/DateText.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"


#include <cmath>

namespace quorvel {

namespace {

// One keyword per line of the text, the reverse of KeywordsText. The second value of an entry
// starts at 0 and is lost on the way back, since only the texts are joined again.
TKeywordList KeywordsOf(const QString &text) {
  TKeywordList keywords;
  for (const QString &line : SplitLines(text)) keywords.append({line, 0});
  return keywords;
}

QString KeywordsText(const TKeywordList &keywords) {
  QStringList lines;
  for (const TKeywordItem &item : keywords) lines.append(item.Text);
  return lines.join(u'\n');
}

}  // namespace

// Slot 0 is the camera position, slot 1 the destination. The slot is tested before loading, so a
// wrong one neither starts a read nor indexes past the arrays. False can also mean that the record
// still waits for its read.
bool TImageData::HasPosition(int slot) {
  if (slot < 0 || slot > 1 || !LoadLazily()) return false;
  return IsValidCoordinate(FLatitude[slot], FLongitude[slot]);
}

double TImageData::GetImageDirection() {
  if (!LoadLazily()) return kUnsetDirection;
  return CurrentNumber(TField::GpsImageDirection, kUnsetDirection);
}

bool TImageData::HasImageDirection() {
  if (!LoadLazily()) return false;
  return IsValidDirection(CurrentNumber(TField::GpsImageDirection, kUnsetDirection));
}

double TImageData::GetTrackDirection() {
  if (!LoadLazily()) return kUnsetDirection;
  // An empty track direction reads 0 (its kind's empty value) but means none.
  if (IsNullVariant(ReadItem(TField::GpsTrackDirection).Current)) return kUnsetDirection;
  return CurrentNumber(TField::GpsTrackDirection, kUnsetDirection);
}

// Asks GetTrackDirection instead of the item, so that an empty track direction does not pass as a
// valid 0 degrees.
bool TImageData::HasTrackDirection() { return IsValidDirection(GetTrackDirection()); }

bool TImageData::HasSpeed() {
  if (!LoadLazily()) return false;
  return IsValidSpeed(CurrentNumber(TField::GpsSpeed, kUnsetSpeed));
}

// A date of 0 stands for no date here and in the other date tests.
bool TImageData::HasTakenDate() {
  if (!LoadLazily()) return false;
  return !SameDateTime(CurrentDate(TField::ExifTakenDate), 0);
}

bool TImageData::IsValueEmpty(TImageDataItemType type) {
  // The answer is ignored on purpose of the return value: a record still waiting for its read
  // reports on its item as it stands.
  LoadLazily();
  return ReadItem(type).IsEmpty();
}

// Whole numbers from 0 to 5 pass, anything else reads 0: 4.0 gives 4, while 3.5, -1, 6 and a value
// that is no number give 0. A caller cannot tell an invalid rating from a rating of 0.
int TImageData::GetRating(TImageDataItemType type) {
  double number = 0;
  if (!VariantToDouble(GetValue(type), number) || number != std::floor(number)) return 0;
  return number >= 0 && number <= 5 ? static_cast<int>(number) : 0;
}

double TImageData::GetFileLatitude(int slot) {
  // A file coordinate has no placeholder: the record is loaded here instead of through LoadLazily.
  EnsureLoaded();
  return FileCoordinate(FSourceLatitude, slot);
}

double TImageData::GetFileLongitude(int slot) {
  EnsureLoaded();
  return FileCoordinate(FSourceLongitude, slot);
}

// The sidecar's or the embedded XMP's pair when its latitude is valid, else the EXIF one.
double TImageData::FileCoordinate(const double (&values)[2][kImageDataSourceCount], int slot) const {
  // The test looks at the latitude even when the longitudes are passed in, so that two separate
  // calls for one slot take both halves from the same source. The slot must be 0 or 1, as it is
  // not checked.
  for (int source : {SourceSidecar, SourceXmp}) {
    if (IsValidCoordinateValue(FSourceLatitude[slot][source])) return values[slot][source];
  }
  // Handed out untested: when no source has a position, this is the EXIF entry as it stands, and
  // the caller has to check it.
  return values[slot][SourceExif];
}

// The first source with a valid zone wins, the sidecar before the embedded XMP, IPTC and EXIF.
// This and the next three getters do not load the record, because TakeFileValues calls them before
// it counts as loaded.
double TImageData::GetFileTimeZone() const {
  for (int source : {SourceSidecar, SourceXmp, SourceIptc, SourceExif}) {
    if (IsValidTimeZoneOffset(FSourceTakenZone[source])) return FSourceTakenZone[source];
  }
  return kUnsetTimeZoneOffset;
}

// The created and release dates take their zones from three sources; EXIF is not asked.
double TImageData::GetFileCreatedTimeZone() const {
  for (int source : {SourceSidecar, SourceXmp, SourceIptc}) {
    if (IsValidTimeZoneOffset(FSourceCreatedZone[source])) return FSourceCreatedZone[source];
  }
  return kUnsetTimeZoneOffset;
}

double TImageData::GetFileReleaseTimeZone() const {
  for (int source : {SourceSidecar, SourceXmp, SourceIptc}) {
    if (IsValidTimeZoneOffset(FSourceReleaseZone[source])) return FSourceReleaseZone[source];
  }
  return kUnsetTimeZoneOffset;
}

uint8_t TImageData::GetFileDirectionReference() const {
  for (int source : {SourceSidecar, SourceXmp, SourceIptc, SourceExif}) {
    // A reference of 0 means that the source states none, so the search goes on.
    if (FSourceDirectionRef[source] != 0) return FSourceDirectionRef[source];
  }
  return 0;
}

// Afterwards the current values equal the chosen file values. A taken-date zone or a direction
// reference set later shows up as a change by its distance from them.
void TImageData::TakeFileValues() {
  for (int slot = 0; slot < 2; ++slot) {
    FLatitude[slot] = FileCoordinate(FSourceLatitude, slot);
    FLongitude[slot] = FileCoordinate(FSourceLongitude, slot);
  }
  FDirectionRef = GetFileDirectionReference();
  FCreatedZone = GetFileCreatedTimeZone();
  FReleaseZone = GetFileReleaseTimeZone();
  FTakenZone = GetFileTimeZone();
}

// Takes over both positions and the direction, then rebuilds what hangs on them in a fixed order:
// camera text and GPS date, destination text and bearing, and last the destination moved along the
// direction. Each step reads what the one before it stored. Both pairs are checked before anything
// is changed, so a refused call leaves the record as it was.
void TImageData::SetPosition(bool gpsDateIsLocal, uint8_t reference, double latitude, double longitude,
                             double direction, double destinationLatitude, double destinationLongitude,
                             bool destinationFollowsDirection) {
  // An unset position (1000, 1000) passes; any other value outside the globe is refused.
  for (const auto &[lat, lon] : {std::pair{latitude, longitude}, std::pair{destinationLatitude, destinationLongitude}}) {
    if (IsValidCoordinate(lat, lon) && !IsOnGlobe(lat, lon)) {
      throw Error(QStringLiteral("Coordinates out of range: %1 %2").arg(lat, 0, 'f', 8).arg(lon, 0, 'f', 8));
    }
  }
  EnsureLoaded();
  // The GPS date from the file is needed twice below: it comes back when a position is set again,
  // and its presence keeps FGpsDateIsLocal untouched.
  const Variant fileGpsDate = ReadItem(TField::GpsDate).GetOriginal();
  double originalGpsDate = 0;
  VariantToDouble(fileGpsDate, originalGpsDate);
  // Setting the values the record already holds skips the whole rebuild, so that no coordinate
  // text, bearing or GPS date is written anew for nothing.
  const bool unchanged =
      SameCoordinate(latitude, FLatitude[0], longitude, FLongitude[0], kCoordinateTolerance) &&
      SameCoordinate(destinationLatitude, FLatitude[1], destinationLongitude, FLongitude[1], kCoordinateTolerance) &&
      std::fabs(direction - GetImageDirection()) <= 0.001 && reference == FDirectionRef;
  if (!unchanged) {
    // Both flags compare with the old values and so have to be worked out before the new ones are
    // stored below. An unset direction does not count as a changed one.
    const bool directionChanged = std::fabs(direction - GetImageDirection()) > 0.001 && IsValidDirection(direction);
    const bool cameraMoved = !SameCoordinate(latitude, FLatitude[0], longitude, FLongitude[0], kCoordinateTolerance);
    // The destination goes along only from a position the record held: never from an unset one or
    // one off the globe, and never to a point off it.
    const auto onGlobe = [](double lat, double lon) { return IsValidCoordinate(lat, lon) && IsOnGlobe(lat, lon); };
    if (cameraMoved && IsValidDirection(direction) && onGlobe(FLatitude[0], FLongitude[0]) &&
        onGlobe(FLatitude[1], FLongitude[1]) && onGlobe(latitude, longitude) &&
        onGlobe(destinationLatitude, destinationLongitude) &&
        GeoDistance(true, FLatitude[0], FLongitude[0], latitude, longitude) > 2000) {
      // The old distance between camera and destination is laid off from the new camera position
      // in the given direction. The result replaces the destination the caller passed.
      double distance = GeoDistance(true, FLatitude[0], FLongitude[0], FLatitude[1], FLongitude[1]);
      GeoDestinationOnGlobe(destinationLatitude, destinationLongitude, latitude, longitude, distance, direction);
    }
    // A track's time belongs to the position it gave; a direction or destination keeps it.
    if (cameraMoved) FGpsDateFromTrack = false;
    FLatitude[0] = latitude;
    FLongitude[0] = longitude;
    FLatitude[1] = destinationLatitude;
    FLongitude[1] = destinationLongitude;

    SetValue(TField::GpsImageDirection, Variant(direction));
    FDirectionRef = reference;

    // Without a camera position there is no GPS date either. Both halves are set to the unset
    // value, so that no half of an invalid pair stays behind.
    if (!IsValidCoordinate(FLatitude[0], FLongitude[0])) {
      FLatitude[0] = FLongitude[0] = kUnsetCoordinate;
      SetCurrentDirect(TField::GpsCoordinates, Variant(kNoPositionText));
      SetCurrentDirect(TField::GpsDate, Variant::Null());
    } else {
      SetCurrentDirect(TField::GpsCoordinates, Variant(CoordinatePairText(FLatitude[0], FLongitude[0])));
      // A time of day or a day that the file holds alone stays the file's. The GPS time says when the
      // photo was taken there: a photo without a taken date gets none. A position unset and set again
      // gets the file's own GPS time back.
      const double taken = CurrentDate(TField::ExifTakenDate);
      // A date the record still holds is kept. Only an empty one is filled, first from the file
      // and otherwise from the taken date with its unsaved shift.
      if (SameDateTime(CurrentDate(TField::GpsDate), 0)) {
        if (!SameDateTime(originalGpsDate, 0))
          SetCurrentDirect(TField::GpsDate, fileGpsDate);
        else if (!FPartialGpsTime && !SameDateTime(taken, 0))
          SetCurrentDirect(TField::GpsDate, Variant::FromDate(taken + FTakenDateShift));
      }
    }

    if (!IsValidCoordinate(FLatitude[1], FLongitude[1])) {
      FLatitude[1] = FLongitude[1] = kUnsetCoordinate;
      SetCurrentDirect(TField::GpsDestCoordinates, Variant(kNoPositionText));
    } else {
      SetCurrentDirect(TField::GpsDestCoordinates, Variant(CoordinatePairText(FLatitude[1], FLongitude[1])));
      // A bearing from an unset camera position means nothing. The bearing is a change like any other
      // direction: the file's direction no longer points at the destination once either moved.
      if (!directionChanged && IsValidCoordinate(FLatitude[0], FLongitude[0])) {
        // Unless the caller gave a new direction, the photo is taken to look at its destination.
        // The bearing computed here replaces the direction stored above and counts from true
        // north, hence reference 1.
        SetCurrentDirect(TField::GpsImageDirection,
                         Variant(GeoBearing(FLatitude[0], FLongitude[0], FLatitude[1], FLongitude[1])));
        FDirectionRef = 1;
      }
    }

    double imageDirection = CurrentNumber(TField::GpsImageDirection, kUnsetDirection);
    // A new direction swings the destination around the camera at an unchanged distance. If the
    // direction was just computed as the bearing to the destination, the point stays where it was,
    // apart from rounding.
    if (destinationFollowsDirection && IsValidDirection(imageDirection) &&
        IsValidCoordinate(FLatitude[1], FLongitude[1]) && IsValidCoordinate(FLatitude[0], FLongitude[0])) {
      double distance = GeoDistance(true, FLatitude[0], FLongitude[0], FLatitude[1], FLongitude[1]);
      GeoDestinationOnGlobe(FLatitude[1], FLongitude[1], FLatitude[0], FLongitude[0], distance, imageDirection);
      SetCurrentDirect(TField::GpsDestCoordinates, Variant(CoordinatePairText(FLatitude[1], FLongitude[1])));
    }
  }
  // A GPS time made from the taken date is local time whoever placed the photo: written as it is, it
  // would be a wrong UTC time.
  const double gpsDate = CurrentDate(TField::GpsDate);
  // Runs for unchanged positions too. A photo taken at 14:00 that was given the GPS date 14:00
  // above is marked local here even if the caller passed false.
  const bool madeFromTaken = !FGpsDateFromTrack && !SameDateTime(gpsDate, 0) &&
                             SameDateTime(gpsDate, CurrentDate(TField::ExifTakenDate) + FTakenDateShift);
  if (SameDateTime(originalGpsDate, 0)) FGpsDateIsLocal = gpsDateIsLocal || madeFromTaken;
}

void TImageData::ClearPosition() {
  SetPosition(false, 0, 1000, 1000, 1000, 1000, 1000, true);
  // SetPosition leaves the altitude alone, so it is cleared separately.
  SetCurrentDirect(TField::GpsAltitude, Variant::Null());
  // SetPosition does not touch this flag when the file has a GPS date of its own, so it is reset
  // here for both cases.
  FGpsDateIsLocal = false;
}

void TImageData::ClearGpsDataWithoutPosition() {
  // The camera position alone decides: a destination or a direction without one is cleared as
  // well.
  if (HasPosition(0)) return;
  SetPosition(false, 0, 1000, 1000, 1000, 1000, 1000, true);
  SetValue(TField::GpsSpeed, Variant::FromCurrency(-10000));
  SetValue(TField::GpsAltitude, Variant::FromCurrency(-10000 * 10000LL));
}

void TImageData::SetPositionFromGeoTags() {
  // A position at 0, 0 within 1e-8 degrees counts as missing and gives way to the geotags.
  if (HasPosition(0) && !(std::fabs(FLatitude[0]) <= 1e-8 && std::fabs(FLongitude[0]) <= 1e-8)) return;
  double latitude = kUnsetCoordinate, longitude = kUnsetCoordinate;
  if (!GetGeoTagsCoordinate(KeywordsOf(VariantText(GetValue(TField::IptcKeywords))), latitude, longitude)) return;
  // Direction, reference and destination are passed back as held, so that the camera alone moves.
  // If there is a destination, SetPosition then turns the direction into the bearing towards it.
  SetPosition(false, FDirectionRef, latitude, longitude, GetImageDirection(), FLatitude[1], FLongitude[1], false);
}

void TImageData::SetImageDirectionFromTrack(bool enabled, bool onlyWhenMissing) {
  if (!enabled || !HasTrackDirection()) return;
  if (HasImageDirection() && onlyWhenMissing) return;
  // The direction keeps the track's reference.
  SetPosition(false, FTrackDirectionRef, FLatitude[0], FLongitude[0], GetTrackDirection(), FLatitude[1],
              FLongitude[1], true);
}

// True when the record has a direction now and the file had none, not when an existing one was
// merely altered.
bool TImageData::HasNewImageDirection() {
  if (!HasImageDirection()) return false;
  double original = kUnsetDirection;
  VariantToDouble(ReadItem(TField::GpsImageDirection).GetOriginal(), original);
  return !IsValidDirection(original);
}

// The setters read the record first: a read after them would start from a reset and drop the change.
void TImageData::SetTimeZone(double offset) {
  EnsureLoaded();
  // An unset offset is stored as well and so takes the zone away, unlike in the setters for the
  // created and release dates, which ignore it.
  FTakenZone = offset;
  if (FCreatedDateSync && IsValidTimeZoneOffset(offset)) FCreatedZone = offset;
  // A GPS date is computed below only if the file had none: taken at 14:00 with an offset of 2/24
  // gives 12:00, to which an unsaved shift is added.
  double originalGpsDate = 0;
  VariantToDouble(GetItem(TField::GpsDate).GetOriginal(), originalGpsDate);
  // A track point's time is UTC already, and the file's own time came from the satellites: the taken
  // date's zone moves neither.
  if (IsValidTimeZoneOffset(FTakenZone) && SameDateTime(originalGpsDate, 0) && HasPosition(0) && !FGpsDateFromTrack &&
      !FPartialGpsTime)
    SetValue(TField::GpsDate, Variant::FromDate(CurrentDate(TField::ExifTakenDate) - FTakenZone + FTakenDateShift));
}

void TImageData::SetCreatedDateTimeZone(double offset) {
  EnsureLoaded();
  // An invalid offset leaves the present zone in place.
  if (IsValidTimeZoneOffset(offset)) FCreatedZone = offset;
}

void TImageData::SetReleaseDateTimeZone(double offset) {
  EnsureLoaded();
  if (IsValidTimeZoneOffset(offset)) FReleaseZone = offset;
}

bool TImageData::IsTakenDateZoneKnown() {
  // The value is dropped; the call serves to have the record read before its date and zone are
  // tested.
  GetValue(TField::ExifTakenDate);
  // A missing date counts as known, so that no zone is asked for or derived where there is nothing
  // to apply it to.
  return SameDateTime(CurrentDate(TField::ExifTakenDate), 0) || IsValidTimeZoneOffset(FTakenZone);
}

bool TImageData::IsCreatedDateZoneKnown() {
  GetValue(TField::IptcCreatedDate);
  return SameDateTime(CurrentDate(TField::IptcCreatedDate), 0) || IsValidTimeZoneOffset(FCreatedZone) ||
         IsDateWithoutTime(TField::IptcCreatedDate);
}

bool TImageData::IsReleaseDateZoneKnown() {
  GetValue(TField::IptcReleaseDate);
  return SameDateTime(CurrentDate(TField::IptcReleaseDate), 0) || IsValidTimeZoneOffset(FReleaseZone) ||
         IsDateWithoutTime(TField::IptcReleaseDate);
}

// A day is without a time as long as it is the file's own and no source that holds it states a time.
bool TImageData::IsDateWithoutTime(TImageDataItemType type) const {
  const uint8_t trait = type == TField::IptcCreatedDate ? CreatedDateOnly
                        : type == TField::IptcReleaseDate ? ReleaseDateOnly
                                                          : 0;
  const double date = CurrentDate(type);
  // A fraction of a day is a time of day, so only a date at exactly midnight can be a bare day.
  if (trait == 0 || SameDateTime(date, 0) || !SameDateTime(date, std::floor(date))) return false;
  const TImageDataItem &item = ReadItem(type);
  bool held = false;
  for (int source = SourceIptc; source < kImageDataSourceCount; ++source) {
    // Sources that hold nothing or another value than the current one have no say. Of those left,
    // a single one that states 00:00 as a real time makes the answer false.
    if (item.SourceDiffers(source) || IsNullVariant(item.HeldSourceValue(source))) continue;
    if ((FSourceTraits[source] & trait) == 0) return false;
    held = true;
  }
  // If no source holds the date, it was entered in the record, and its midnight counts as a time.
  return held;
}

double TImageData::TakenDateFraction() const {
  // Prefixing the digits as text keeps leading zeros: "0887" becomes 0.0887 seconds, about
  // 0.00000103 days.
  return FSubSeconds.isEmpty() ? 0 : (QStringLiteral("0.") + FSubSeconds).toDouble() / 86400.0;
}

void TImageData::SetTakenDateShift(double days) {
  EnsureLoaded();
  // The shift replaces an earlier one and stays apart from the taken date. The synchronized
  // created date is computed from the unshifted taken date each time, so repeated calls do not add
  // up.
  FTakenDateShift = days;
  if (FCreatedDateSync)
    SetCurrentDirect(TField::IptcCreatedDate, Variant::FromDate(CurrentDate(TField::ExifTakenDate) + FTakenDateShift));
}

double TImageData::GetTakenDateUtc() {
  double taken = 0;
  VariantToDouble(GetValue(TField::ExifTakenDate), taken);
  // Taken at 15:30 with a zone of 2/24 and a shift of 1/24 gives 14:30. Without a valid zone the
  // local time is returned with the shift alone.
  if (IsValidTimeZoneOffset(FTakenZone)) taken -= FTakenZone;
  return taken + FTakenDateShift;
}

void TImageData::SetGpsDateFromTakenDate() {
  double utc = GetTakenDateUtc();
  if (!IsValidDateTime(utc)) return;
  SetValue(TField::GpsDate, Variant::FromDate(utc));
  // Now the taken date's: a zone given later corrects it.
  FGpsDateFromTrack = false;
}

// The file may fix the zone of its taken date itself: by a copy of that wall clock that states a zone
// (IPTC's or XMP's created date), else by its own GPS time, which lies a whole number of quarter hours
// from the taken date, give or take a minute (a fix taken just before the shot). A GPS time without a
// day of its own, or one the record no longer holds, fixes nothing.
double TImageData::TakenZoneFromFile() const {
  const double taken = CurrentDate(TField::ExifTakenDate);
  const TImageDataItem &created = ReadItem(TField::IptcCreatedDate);
  // Created dates within a second of the taken date are the same wall clock, so their zone holds
  // for it too.
  for (int source : {SourceSidecar, SourceXmp, SourceIptc}) {
    double date = 0;
    if (IsValidTimeZoneOffset(FSourceCreatedZone[source]) && VariantToDouble(created.HeldSourceValue(source), date) &&
        std::fabs(date - taken) < 1.0 / 86400)
      return FSourceCreatedZone[source];
  }
  const TImageDataItem &gps = ReadItem(TField::GpsDate);
  if (gps.IsChanged() || !IsValidDateTime(CurrentDate(TField::GpsDate))) return kUnsetTimeZoneOffset;
  bool dayFromTakenDate = false;
  for (int source = SourceExif; source < kImageDataSourceCount; ++source) {
    if ((FSourceTraits[source] & GpsDayFromTakenDate) != 0 && !IsNullVariant(gps.HeldSourceValue(source)))
      dayFromTakenDate = true;
  }
  // Taken at 14:00:30 with a GPS time of 12:00:00 gives 120.5 minutes, 8 quarter hours with half a
  // minute over, and so a zone of 2 hours. At 14:07:00 the rest is 7 minutes and no zone is fixed.
  const double minutes = (taken + FTakenDateShift - CurrentDate(TField::GpsDate)) * 1440;
  const double quarters = std::round(minutes / 15);
  if (std::fabs(minutes - quarters * 15) > 1) return kUnsetTimeZoneOffset;
  // The zones in use lie between -12:00 and +14:00. A GPS time without a day of its own may lie a
  // day off: it fixes the zone only where one day gives the one zone in use.
  const auto inUse = [](double q) { return q >= -48 && q <= 56; };
  if (!dayFromTakenDate) return inUse(quarters) ? quarters * 15 / 1440 : kUnsetTimeZoneOffset;
  double found = kUnsetTimeZoneOffset;
  int count = 0;
  // Taken at 01:00 with a GPS time of 23:00 put on the same day gives -88 quarters. Of -184, -88
  // and 8 only 8 is in use, so the zone is 2 hours. A difference of 48 leaves both -48 and 48, and
  // so no answer.
  for (const double q : {quarters - 96, quarters, quarters + 96}) {
    if (!inUse(q)) continue;
    found = q * 15 / 1440;
    ++count;
  }
  return count == 1 ? found : kUnsetTimeZoneOffset;
}

// The taken-date zone comes first, because the other two are derived only once it is valid.
void TImageData::DeriveTimeZones() {
  if (!LoadLazily()) return;
  if (!IsTakenDateZoneKnown()) {
    const double zone = TakenZoneFromFile();
    if (IsValidTimeZoneOffset(zone)) SetTimeZone(zone);
  }
  // Read after SetTimeZone, which may just have rewritten the GPS date.
  const double gpsDate = CurrentDate(TField::GpsDate);
  if (SameDateTime(gpsDate, 0) || !IsValidTimeZoneOffset(FTakenZone)) return;
  // The GPS date is the UTC side, the local date the other: the zone is local minus UTC.
  // A day without a time has no zone to derive.
  const double createdDate = CurrentDate(TField::IptcCreatedDate);
  if (!IsCreatedDateZoneKnown()) FCreatedZone = TimeZoneOffsetBetween(1800, gpsDate, createdDate);
  const double releaseDate = CurrentDate(TField::IptcReleaseDate);
  if (!IsReleaseDateZoneKnown()) FReleaseZone = TimeZoneOffsetBetween(1800, gpsDate, releaseDate);
}

void TImageData::SetSyncCreatedDate(bool on) {
  FCreatedDateSync = on;
  if (on) {
    // The created date and its zone are kept before they are overwritten below. Switching the
    // synchronization off changes just the flags and leaves date and zone as they are.
    FSavedCreatedDate = 0;
    VariantToDouble(GetValue(TField::IptcCreatedDate), FSavedCreatedDate);
    FSavedCreatedZone = FCreatedZone;
    SetValue(TField::IptcCreatedDate, GetValue(TField::ExifTakenDate));
    if (IsValidTimeZoneOffset(FTakenZone)) FCreatedZone = FTakenZone;
  }
  FCreatedDateSyncTouched = true;
}

void TImageData::MergeListValue(TImageDataItemType type, const QString &text) {
  EnsureLoaded();
  const QString current = VariantText(GetValue(type));
  if (current.isEmpty()) {
    SetCurrentDirect(type, Variant(AdjustString(type, text)));
    return;
  }
  QStringList lines = SplitLines(current);
  bool appended = false;
  // Lines are compared without regard to case, and the present spelling stays: "Paris, Lake"
  // merged with "paris, Tower", one per line, gives Paris, Lake, Tower. Added lines take part in
  // the comparison, so a new entry given twice goes in once.
  for (const QString &line : SplitLines(text)) {
    if (lines.contains(line, Qt::CaseInsensitive)) continue;
    lines.append(line);
    appended = true;
  }
  // When nothing was added, the item is not written and keeps its text.
  if (appended) SetCurrentDirect(type, Variant(AdjustString(type, lines.join(u'\n'))));
}

void TImageData::UpdateGeoTags() {
  TKeywordList keywords = KeywordsOf(VariantText(GetValue(TField::IptcKeywords)));
  SetGeoTags(keywords, GetLatitude(0), GetLongitude(0));
  SetValue(TField::IptcKeywords, Variant(KeywordsText(keywords)));
}

void TImageData::RemoveGeoTags() {
  TKeywordList keywords = KeywordsOf(VariantText(GetValue(TField::IptcKeywords)));
  // The same way as in UpdateGeoTags, but with the unset pair in place of a position.
  SetGeoTags(keywords, kUnsetCoordinate, kUnsetCoordinate);
  SetValue(TField::IptcKeywords, Variant(KeywordsText(keywords)));
}

void TImageData::UpdateKeywordsFromFields(TImageDataItemTypeSet fields) {
  for (int i = 0; i < kImageDataItemTypeCount; ++i) {
    if (!(fields & (uint64_t(1) << i)) || i == Ord(TField::Dummy)) continue;
    TField type = ItemTypeFromOrd(i);
    // Both the file's value and the text added by the last call are removed before the current one
    // goes in. With Rome in the file, a change to Milan swaps Rome for Milan; a later change to
    // Turin finds Milan through FKeywordText and removes it.
    RemoveValue(TField::IptcKeywords, GetOriginalValue(type));
    RemoveValue(TField::IptcKeywords, Variant(FKeywordText.At(i)));
    Variant current = GetValue(type);
    AddValue(TField::IptcKeywords, current);
    FKeywordText[i] = VariantText(current);
  }
}

Variant TImageData::GetSourceValue(TImageDataItemType type, int source) const {
  return GetItem(type).GetSourceValue(source);
}

bool TImageData::IsChangedForSource(TImageDataItemType type, int source) {
  try {
    const TImageDataItem &item = ReadItem(type);
    switch (type) {
      case TField::ExifTakenDate:
        // The taken-date zone is compared with the one chosen for the whole file, so a source that
        // states none is not changed for that reason alone.
        return item.SourceDiffers(source) || std::fabs(GetFileTimeZone() - FTakenZone) >= kOneMillisecond ||
               FTakenDateShift != 0;
      case TField::IptcCreatedDate:
        // Here the source's own zone counts: if the sidecar gave the current zone and IPTC states
        // none, the date is changed for IPTC. The release date and the direction reference work
        // alike.
        return item.SourceDiffers(source) || std::fabs(FCreatedZone - FSourceCreatedZone[source]) >= kOneMillisecond;
      case TField::IptcReleaseDate:
        return item.SourceDiffers(source) || std::fabs(FReleaseZone - FSourceReleaseZone[source]) >= kOneMillisecond;
      case TField::GpsImageDirection:
        return item.SourceDiffers(source) || FSourceDirectionRef[source] != FDirectionRef;
      default:
        return item.SourceDiffers(source);
    }
  } catch (const std::exception &) {
    // A value that cannot be compared counts as changed.
    return true;
  }
}

void TImageData::CopyCategoryFrom(TImageData &other, int category, bool mergeLists) {
  EnsureLoaded();
  other.EnsureLoaded();
  if (category == CategoryGps) {
    // Any one of the three is enough to replace them all: if the other record has just a
    // direction, this one loses its camera position.
    if (other.HasPosition(0) || other.HasImageDirection() || other.HasPosition(1))
      SetPosition(false, other.FDirectionRef, other.FLatitude[0], other.FLongitude[0], other.GetImageDirection(),
                  other.FLatitude[1], other.FLongitude[1], true);
    if (other.HasAltitude()) SetCurrentDirect(TField::GpsAltitude, other.ReadItem(TField::GpsAltitude).GetCurrent());
    // Comes after SetPosition, which may fill or clear the date itself. An empty date is copied
    // too.
    SetCurrentDirect(TField::GpsDate, other.ReadItem(TField::GpsDate).Current);
    return;
  }
  for (int i = Ord(kFirstRecordItem); i < kImageDataItemTypeCount; ++i) {
    TField type = ItemTypeFromOrd(i);
    if (GetImageDataItemCategory(type) != category) continue;
    // Of the camera fields only the taken date is copied.
    if (category == CategoryCamera && type != TField::ExifTakenDate) continue;
    const Variant value = other.ReadItem(type).GetCurrent();
    const TImageDataValueKind kind = GetImageDataItemValueKind(type);
    // Empty texts and missing dates do not overwrite what this record holds; values of other kinds
    // are copied without this test.
    bool hasValue = true;
    if (IsTextValueKind(kind)) {
      hasValue = !VariantText(value).isEmpty();
    } else if (kind == TImageDataValueKind::Date) {
      double date = 0;
      hasValue = VariantToDouble(value, date) && date != 0;
    }
    if (mergeLists && (type == TField::IptcSuppCategories || type == TField::IptcKeywords)) {
      MergeListValue(type, VariantText(value));
    } else if (hasValue) {
      SetCurrentDirect(type, value);
    }
    // Zones are assigned directly and not through SetTimeZone, so the GPS date is not recomputed.
    // An unset zone leaves this record's own.
    if (type == TField::ExifTakenDate && IsValidTimeZoneOffset(other.FTakenZone)) FTakenZone = other.FTakenZone;
    if (type == TField::IptcCreatedDate && IsValidTimeZoneOffset(other.FCreatedZone)) FCreatedZone = other.FCreatedZone;
    if (type == TField::IptcReleaseDate && IsValidTimeZoneOffset(other.FReleaseZone)) FReleaseZone = other.FReleaseZone;
  }
}

// An empty field list permits every field. Differences are appended without clearing the list, so
// the caller should pass an empty one; without findAll the search ends at the first difference.
bool TImageData::CompareWith(TImageData &other, const std::vector<int> &fields, bool findAll,
                             std::vector<TImageDataItemType> &differences) {
  EnsureLoaded();
  other.EnsureLoaded();
  auto permitted = [&fields](TField type) {
    return fields.empty() || std::find(fields.begin(), fields.end(), Ord(type)) != fields.end();
  };
  bool result = true;
  for (int i = Ord(kFirstRecordItem); i < kImageDataItemTypeCount; ++i) {
    TField type = ItemTypeFromOrd(i);
    int category = GetImageDataItemCategory(type);
    if (!(category == CategoryGps || category == CategoryText || type == TField::ExifTakenDate) || !permitted(type))
      continue;
    bool differs = false;
    // Coordinates are compared as numbers with a tolerance, so that differences in their texts do
    // not count.
    if (type == TField::GpsCoordinates || type == TField::GpsDestCoordinates) {
      int slot = type == TField::GpsCoordinates ? 0 : 1;
      differs = !SameCoordinate(FLatitude[slot], other.FLatitude[slot], FLongitude[slot], other.FLongitude[slot],
                                kCoordinateTolerance);
    } else if (type == TField::GpsAltitude || type == TField::GpsImageDirection) {
      // The fallback makes a value missing on both sides equal and one missing on a single side
      // different.
      double fallback = type == TField::GpsAltitude ? kUnsetAltitude : kUnsetDirection;
      differs = std::fabs(CurrentNumber(type, fallback) - other.CurrentNumber(type, fallback)) > 0.001;
    } else {
      differs = !(ReadItem(type).GetCurrent() == other.ReadItem(type).GetCurrent());
    }
    if (differs) {
      result = false;
      differences.push_back(type);
      if (!findAll) return false;
    }
  }
  struct Zone {
    TField type;
    double mine, theirs;
  };
  // Equal wall clocks in different zones are different times, so the zones are compared on their
  // own. A date already listed for its value is not listed again.
  for (const Zone &zone : {Zone{TField::ExifTakenDate, FTakenZone, other.FTakenZone},
                           Zone{TField::IptcCreatedDate, FCreatedZone, other.FCreatedZone},
                           Zone{TField::IptcReleaseDate, FReleaseZone, other.FReleaseZone}}) {
    if (!permitted(zone.type) || std::fabs(zone.mine - zone.theirs) <= kOneMillisecond) continue;
    if (std::find(differences.begin(), differences.end(), zone.type) != differences.end()) continue;
    result = false;
    differences.push_back(zone.type);
    if (!findAll) return false;
  }
  return result;
}

bool TImageData::IsEqualTo(TImageData &other, const std::vector<int> &fields) {
  std::vector<TImageDataItemType> differences;
  return CompareWith(other, fields, false, differences);
}

void TImageData::MarkAutoAssigned(TImageDataItemType type) {
  // The set has one bit per field, and a number past its 64 bits cannot be marked.
  if (Ord(type) < 64) FAutoAssigned |= ItemTypeBit(type);
}

}  // namespace quorvel
