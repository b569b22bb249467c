#pragma once

#include "geo/GeoCoordinate.h"

#include <QByteArray>

namespace quorvel {

class TQelImageDataList;

// The GPS directory of an item list as typed values; unset values are those of the geographic sentinels.
class TQelImageDataGpsData {
 public:
  TQelImageDataGpsData() { Clear(); }

  QByteArray Version;
  GeoCoordinate::TGeoCoordinate Latitude, Longitude, DestLatitude, DestLongitude;
  char LatitudeRef = 0, LongitudeRef = 0, DestLatitudeRef = 0, DestLongitudeRef = 0;
  double Speed = -1;  // in the unit of SpeedRef, rounded to 0.01
  char SpeedRef = 0;
  int AltitudeRef = -1;  // 0 above sea level, 1 below, -1 unknown
  double Altitude = 0;   // metres, rounded to 0.01
  double TimeOfDay = 0;  // UTC, fraction of a day
  bool HasTimeOfDay = false;  // the time stamp was read: a TimeOfDay of 0 is then midnight
  double Date = 0;       // days since 1899-12-30
  QByteArray Satellites;
  char Status = 0;
  char MeasureMode = 0;
  QByteArray MapDatum;
  double ImageDirection = 1000;
  double Track = 1000;
  char TrackRef = 0;
  char ImageDirectionRef = 0;

  void Clear();
  void ReadFromList(TQelImageDataList &list);
  // The altitude, negative below sea level.
  double GetAltitude() const;
  // The speed in km/h, or -1.
  double GetSpeedKmh() const;

  void SetLatitudeRef(char ref) { LatitudeRef = ref == 'N' || ref == 'S' ? ref : 0; }
  void SetLongitudeRef(char ref) { LongitudeRef = ref == 'E' || ref == 'W' ? ref : 0; }
  void SetDestLatitudeRef(char ref) { DestLatitudeRef = ref == 'N' || ref == 'S' ? ref : 0; }
  void SetDestLongitudeRef(char ref) { DestLongitudeRef = ref == 'E' || ref == 'W' ? ref : 0; }
  void SetAltitudeRef(int ref) { AltitudeRef = uint32_t(ref) <= 1 ? ref : -1; }
  void SetMeasureMode(char mode) { MeasureMode = mode == '2' || mode == '3' ? mode : 0; }
  void SetSpeedRef(char ref) { SpeedRef = ref == 'K' || ref == 'M' || ref == 'N' ? ref : 0; }
};

}  // namespace quorvel
