#pragma once

#include <QList>
#include <QString>

#include "geo/GeoValues.h"

namespace quorvel {

// Reference letters of a coordinate language (compared upper-cased: "nl" is "NL").
QString NorthRefLetter(const QString &language);
QString SouthRefLetter(const QString &language);
QString EastRefLetter(const QString &language);
QString WestRefLetter(const QString &language);

// "N48°8'12.34"" with seconds, "N48°8.2057'" without; '.' is always the decimal separator.
QString LatitudeToSexagesimal(const QString &language, bool withSeconds, double latitude);
QString LongitudeToSexagesimal(const QString &language, bool withSeconds, double longitude);

// Reads one degrees/minutes/seconds value from the front of the text. Returns the 1-based position
// where reading stopped (a caller reads a second value after it), 0 when the text holds no
// coordinate or one whose magnitude is above the limit (90 for a latitude, 180 for a longitude).
int SexagesimalToDecimal(const QString &text, const QString &language, double &value, double limit = 180.0);

// A keyword with the number of the source it came from.
struct TKeywordItem {
  QString Text;
  int Tag = 0;
  bool operator==(const TKeywordItem &) const = default;
};
using TKeywordList = QList<TKeywordItem>;

// Geo machine tags in a keyword list: "geotagged", "geo:lat=…", "geo:lon=…".
// A tag filter of 0 or more examines only the keywords of that source.
bool HasGeoTags(const TKeywordList &keywords, int tagFilter = -1);
// Replaces the machine tags by those of the position; an unset position only removes them.
void SetGeoTags(TKeywordList &keywords, double latitude, double longitude);
bool GetGeoTagsCoordinate(const TKeywordList &keywords, double &latitude, double &longitude);

// "lat lng" with eight decimals each, whether set or not.
QString CoordinatePairText(double latitude, double longitude);

// {"lat":…,"lng":…} with ten decimals, or "null" for an unset position.
QString CoordinateToJson(double latitude, double longitude);
// [[lat,lng],…] of every element, set or not.
QString CoordinatesToJson(const QList<TGeoCoordinate> &coordinates);

}  // namespace quorvel
