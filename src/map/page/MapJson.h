#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "geo/GeoValues.h"

namespace quorvel {

// The one serializer for everything that crosses to the map page as script text. A text becomes a
// string literal in the quotes the call uses: JSON escapes (backslash, the quote, control characters,
// U+2028/U+2029 and lone surrogates as \uXXXX); inside single quotes both quote characters are
// escaped with a backslash. A text that needs no escaping comes out unchanged between the quotes.
QString JsonString(const QString &text, QChar quote = QLatin1Char('"'));

// '.' as decimal separator whatever the locale.
QString JsonFixed(double value, int decimals);
QString JsonBool(bool value);

// A JSON text built elsewhere, passed on unchanged when it is a well-formed JSON object or array,
// else "null": a broken or hostile text never runs as script.
QString JsonValueOrNull(const QString &json);

// One waypoint of a track file that holds waypoints.
struct TMapWaypoint {
  QString Id;  // track id and point index, "%s-%d"
  TGeoCoordinate Position;
  QString Name;
  bool Visible = true;
};

// [{"id": "…","coord": …,"name": "…","visible": "true"},…]
QString WaypointsToJson(const QList<TMapWaypoint> &waypoints);

// ["id1","id2"] of quoted ids joined by "," (separator ", " when asked).
QString QuotedIdListToJson(const QStringList &ids, const QString &separator = QStringLiteral(","));

// {"markers": …, "coordinates": [ … ], "tracks": [ … ]}: what the map zooms to.
QString ZoomObjectsToJson(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds);

}  // namespace quorvel
