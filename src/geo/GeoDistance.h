#pragma once

#include <QString>

namespace quorvel {

// Distances are measured on a sphere of this radius (metres).
inline constexpr double kEarthRadius = 6378135.0;
// The program's own rounded conversion factors; stored values and thresholds depend on them.
inline constexpr double kDegToRad = 0.01745329252;
inline constexpr double kRadToDeg = 57.2957795129;

// Metres between two positions (degrees). Great circle on the sphere, or the "flat" distance of
// the raw degree differences (longitudes not scaled by the latitude). 0 for a non-number.
double GeoDistance(bool greatCircle, double latitude1, double longitude1, double latitude2, double longitude2);

// Initial bearing from the first position to the second: degrees clockwise from north in [0, 360).
double GeoBearing(double latitude1, double longitude1, double latitude2, double longitude2);

// The position reached from the start after the distance (metres) on the bearing (degrees). The
// longitude is not brought back into [-180, 180].
void GeoDestination(double &latitude, double &longitude, double startLatitude, double startLongitude,
                    double distance, double bearing);

// As GeoDestination, with the longitude brought into [-180, 180]: a point a record can hold.
void GeoDestinationOnGlobe(double &latitude, double &longitude, double startLatitude, double startLongitude,
                           double distance, double bearing);

// "999 m", "1.00 km" (whole metres cut, not rounded), or feet and miles with the given word for miles.
QString FormatDistance(bool imperial, const QString &milesWord, double metres);

}  // namespace quorvel
