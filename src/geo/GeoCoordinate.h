#pragma once

#include <cstdint>

namespace quorvel::GeoCoordinate {

// One coordinate component in the EXIF GPS form: degrees, minutes, seconds and a sign
// (1 or more north or east, 0 or less south or west).
class TGeoCoordinate {
 public:
  double Degrees = 1000.0;
  double Minutes = 0;
  double Seconds = 0;
  int32_t Sign = 1;

  TGeoCoordinate() = default;
  TGeoCoordinate(int32_t sign, double degrees, double minutes, double seconds);

  void Set(int32_t sign, double degrees, double minutes, double seconds);
  // Degrees to 1000 and minutes and seconds to 0; the sign stays.
  void Clear();
  double ToDecimal() const;
};

}  // namespace quorvel::GeoCoordinate
