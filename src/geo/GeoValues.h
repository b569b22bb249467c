#pragma once

#include <QString>

namespace quorvel {

// Every position, height, direction, speed, zone offset and date-time is a plain double; a value
// out of range stands for "not set".
inline constexpr double kUnsetCoordinate = 1000.0;
inline constexpr double kUnsetAltitude = -10000.0;
inline constexpr double kUnsetDirection = 1000.0;
inline constexpr double kUnsetSpeed = -1.0;
inline constexpr double kUnsetTimeZoneOffset = 1000.0;
inline constexpr double kUnsetDateTime = 0.0;

// One millisecond as a fraction of a day.
inline constexpr double kOneMillisecond = 1.0 / 86400000.0;

// Metres in one foot, for heights and distances shown in feet.
inline constexpr double kMetresPerFoot = 0.3048;

// The tolerance every caller passes to SameCoordinate.
inline constexpr double kCoordinateTolerance = 1e-8;

bool IsValidCoordinateValue(double value);
bool IsValidCoordinate(double latitude, double longitude);
// A set position that lies on the globe: latitude within ±90, longitude within ±180.
bool IsOnGlobe(double latitude, double longitude);
void ClearCoordinateValue(double &value);
bool IsValidAltitude(double altitude);
bool IsValidSpeed(double speed);
bool IsValidDirection(double direction);
bool IsValidTimeZoneOffset(double offset);
double TimeZoneOffsetOrZero(double offset);
void ClearTimeZoneOffset(double &offset);
bool IsValidDateTime(double dateTime);
// Whether two date-times are equal to the millisecond.
bool SameDateTime(double a, double b);

// True when both latitudes and both longitudes are equal: two unset values are equal, a set and an
// unset one differ, two set ones are equal within the tolerance (0 = relative 1e-12).
bool SameCoordinate(double latitude1, double latitude2, double longitude1, double longitude2,
                    double tolerance);

// A position in degrees, north and east positive; 1000 in a component means unset.
class TGeoCoordinate {
 public:
  double Latitude = kUnsetCoordinate;
  double Longitude = kUnsetCoordinate;

  TGeoCoordinate() = default;
  TGeoCoordinate(double latitude, double longitude) : Latitude(latitude), Longitude(longitude) {}
  static TGeoCoordinate CreateLatLng(double latitude, double longitude) { return {latitude, longitude}; }

  void Assign(const TGeoCoordinate &other) { *this = other; }
  void Clear();
  TGeoCoordinate &SetCoordinate(double latitude, double longitude);

  bool IsValid() const;
  // Also answers for a missing coordinate (false).
  static bool IsValid(const TGeoCoordinate *coordinate);

  bool SameAsLatLng(double latitude, double longitude) const;
  bool SameAs(const TGeoCoordinate *other) const;

  // Defined with the coordinate texts.
  QString ToJson() const;
  QString FormatDecimal(int decimals, bool useLocale) const;
  QString FormatText(int kind, const QString &language, int decimals, bool useLocale) const;
};

}  // namespace quorvel
