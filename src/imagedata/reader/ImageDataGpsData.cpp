/*
 * Turns the raw GPS items of a list into typed fields. Missing values are kept apart from real
 * zeros by marks outside the valid range: 1000 for degrees and directions, -1 for speed and the
 * altitude reference, and a separate flag for the time of day. References are read before the
 * values whose sign depends on them. Altitude and speed are stored as written, apart from
 * rounding, and the getters apply the reference.
 */
#include "imagedata/reader/ImageDataGpsData.h"

#include "imagedata/reader/DateTimeParts.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataList.h"

#include <cmath>

namespace quorvel {
namespace {

constexpr int kVersion = 260, kLatitudeRef = 261, kLatitude = 262, kLongitudeRef = 263, kLongitude = 264,
              kAltitudeRef = 265, kAltitude = 266, kTimeStamp = 267, kSatellites = 268, kStatus = 269,
              kMeasureMode = 270, kSpeedRef = 272, kSpeed = 273, kTrackRef = 274, kTrack = 275,
              kImgDirectionRef = 276, kImgDirection = 277, kMapDatum = 278, kDestLatitudeRef = 279,
              kDestLatitude = 280, kDestLongitudeRef = 281, kDestLongitude = 282, kDateStamp = 289;

// An empty item gives 0, which matches none of the reference letters.
char FirstByte(TQelImageDataList &list, int kind) {
  const QByteArray &raw = list.GetItem(kind)->RawValue;
  return raw.isEmpty() ? 0 : raw[0];
}

double Round2(double value) { return std::round(value * 100) / 100; }

// The elements of an item holding exactly count numbers; false for another count or a non-numeric type.
bool Elements(const TQelImageDataItem *item, int count, double *out) {
  // The count is checked before anything is written, so out needs room for exactly count numbers.
  // A non-numeric element can leave out partly filled; use it only after true.
  if (item->GetElementCount() != count) return false;
  for (int i = 0; i < count; ++i) {
    const Variant v = item->GetValueAt(i);
    if (!v.IsNumber()) return false;
    out[i] = v.ToDouble();
  }
  return true;
}

void ReadCoordinate(TQelImageDataList &list, int kind, char negativeRef, char ref,
                    GeoCoordinate::TGeoCoordinate &coordinate) {
  double dms[3];
  if (Elements(list.GetItem(kind), 3, dms)) {
    // Only the negative letter flips the sign, so a missing or unknown reference counts as north
    // or east: 33, 30, 0 with 'S' is 33.5 degrees south.
    coordinate.Set(ref == negativeRef ? -1 : 1, dms[0], dms[1], dms[2]);
  } else {
    coordinate.Clear();
  }
}

// (0, 0) counts as no position.
void ClearZeroPosition(GeoCoordinate::TGeoCoordinate &latitude, GeoCoordinate::TGeoCoordinate &longitude) {
  // Both must be near zero, so a position on the equator at longitude 10.5 is kept.
  if (std::fabs(latitude.ToDecimal()) < 0.00001 && std::fabs(longitude.ToDecimal()) < 0.00001) {
    latitude.Set(1, 1000, 0, 0);
    longitude.Set(1, 1000, 0, 0);
  }
}

// A RATIONAL whose denominator is 0 (written for "no value") reads as the integer 0 instead of a real.
bool IsUndefinedRational(const TQelImageDataItem *item) {
  return (item->TiffType == 5 || item->TiffType == 10) && item->GetElementCount() == 1 &&
         item->GetValueAt(0).Type() != VariantType::Double;
}

double ReadDirection(TQelImageDataList &list, int kind) {
  TQelImageDataItem *item = list.GetItem(kind);
  if (item->IsEmpty()) return 1000;
  double values[3];
  if (Elements(item, 1, values)) return values[0];
  // Of three numbers the last one is taken as the direction.
  if (Elements(item, 3, values)) return values[2];
  return 1000;
}

// Hours and minutes rounded, seconds to the millisecond: receivers stamp fractions of a second, which
// a copy of the time must keep. Seconds that round to 60 carry into the minute. False when the item
// holds no time of day.
bool ReadTimeOfDay(TQelImageDataItem *item, double &timeOfDay) {
  timeOfDay = 0;
  double hms[3];
  if (!Elements(item, 3, hms)) return false;
  const double hours = std::nearbyint(hms[0]);
  const double minutes = std::nearbyint(hms[1]);
  const double seconds = std::nearbyint(hms[2] * 1000) / 1000;
  // The ranges are tested after rounding, so 23.6 hours becomes 24 and is refused. The negated
  // form also refuses NaN.
  if (!(hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 && seconds <= 60)) return false;
  // A second of 60 needs no special step, because the sum carries it: 12:30:60 and 12:31:00 both
  // give 45060 / 86400.
  timeOfDay = (hours * 3600 + minutes * 60 + seconds) / 86400;
  return true;
}

// Takes the digits of "2024:05:17" by position, whatever the separators are. Parts that are not
// numbers convert to 0, which EncodeDateTime refuses, so bad text gives 0 just as missing text
// does.
double ReadDate(const QByteArray &text) {
  if (text.size() < 10) return 0;
  const int year = text.mid(0, 4).toInt();
  const int month = text.mid(5, 2).toInt();
  const int day = text.mid(8, 2).toInt();
  double date = 0;
  return EncodeDateTime(year, month, day, 0, 0, 0, date) ? date : 0;
}

}  // namespace

// Keeps the signs of the position and sets its degrees to 1000. The altitude value, date, time of
// day, destination and text fields are not touched here; ReadFromList assigns those itself.
void TQelImageDataGpsData::Clear() {
  Latitude.Set(Latitude.Sign, 1000, 0, 0);
  Longitude.Set(Longitude.Sign, 1000, 0, 0);
  AltitudeRef = -1;
  Speed = -1;
  ImageDirection = 1000;
  ImageDirectionRef = 0;
  Track = 1000;
  TrackRef = 0;
}

// The results of GetItem are used without a null test, so the list must yield an item for each GPS
// kind named above.
void TQelImageDataGpsData::ReadFromList(TQelImageDataList &list) {
  Clear();
  Version = list.GetItem(kVersion)->RawValue;

  // The reference has to be set first, because ReadCoordinate takes the sign from the stored
  // LatitudeRef; the other three coordinates follow the same order.
  SetLatitudeRef(FirstByte(list, kLatitudeRef));
  ReadCoordinate(list, kLatitude, 'S', LatitudeRef, Latitude);
  SetLongitudeRef(FirstByte(list, kLongitudeRef));
  ReadCoordinate(list, kLongitude, 'W', LongitudeRef, Longitude);
  ClearZeroPosition(Latitude, Longitude);

  SetDestLatitudeRef(FirstByte(list, kDestLatitudeRef));
  ReadCoordinate(list, kDestLatitude, 'S', DestLatitudeRef, DestLatitude);
  SetDestLongitudeRef(FirstByte(list, kDestLongitudeRef));
  ReadCoordinate(list, kDestLongitude, 'W', DestLongitudeRef, DestLongitude);
  ClearZeroPosition(DestLatitude, DestLongitude);

  // A reference without an altitude, or with an undefined one, is no altitude at sea level: both count as
  // missing.
  TQelImageDataItem *altitudeRef = list.GetItem(kAltitudeRef);
  TQelImageDataItem *altitude = list.GetItem(kAltitude);
  const bool noAltitude = altitudeRef->IsEmpty() || altitude->IsEmpty() || IsUndefinedRational(altitude);
  // This reference is a binary number, not a letter like the others. Its first byte is read only
  // after the test for an empty item.
  SetAltitudeRef(noAltitude ? -1 : uint8_t(altitudeRef->RawValue[0]));
  double value = 0;
  // An Altitude of 0 can be sea level or no value; AltitudeRef of -1 marks the second case.
  Altitude = Elements(altitude, 1, &value) ? Round2(value) : 0;

  HasTimeOfDay = ReadTimeOfDay(list.GetItem(kTimeStamp), TimeOfDay);
  Date = ReadDate(list.GetItem(kDateStamp)->RawValue);

  SetSpeedRef(FirstByte(list, kSpeedRef));
  // Standing still is a valid speed of 0, so a missing speed becomes -1.
  Speed = Elements(list.GetItem(kSpeed), 1, &value) ? Round2(value) : -1;

  Satellites = TrimControls(list.GetItem(kSatellites)->RawValue);
  Status = FirstByte(list, kStatus);
  SetMeasureMode(FirstByte(list, kMeasureMode));
  MapDatum = TrimControls(list.GetItem(kMapDatum)->RawValue);

  ImageDirection = ReadDirection(list, kImgDirection);
  Track = ReadDirection(list, kTrack);
  TrackRef = FirstByte(list, kTrackRef);
  ImageDirectionRef = FirstByte(list, kImgDirectionRef);
}

// Reference 1 means below sea level, so a stored 12.5 is returned as -12.5.
double TQelImageDataGpsData::GetAltitude() const { return AltitudeRef == 1 ? -Altitude : Altitude; }

double TQelImageDataGpsData::GetSpeedKmh() const {
  if (Speed < 0) return -1;
  switch (SpeedRef) {
    case 'K':
      return Speed;
    case 'M':
      return Speed / 1000 * 1609.344;
    case 'N':
      // Knots: a speed of 10 gives 10 / 1000 * 1852 = 18.52 km/h.
      return Speed / 1000 * 1852;
    default:
      return -1;
  }
}

}  // namespace quorvel
