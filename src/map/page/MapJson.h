#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/text/JsonText.h"
#include "geo/GeoValues.h"

// The calls' JSON: the texts by JsonString (common/text/JsonText.h), and the values below.

namespace quorvel {

// '.' as decimal separator whatever the locale.
QString JsonFixed(double value, int decimals);
QString JsonBool(bool value);

// A JSON text built elsewhere, passed on unchanged when it is a well-formed JSON object or array,
// else "null": a broken or hostile text never runs as script.
QString JsonValueOrNull(const QString &json);

// ["id1","id2"] of quoted ids joined by "," (separator ", " when asked).
QString QuotedIdListToJson(const QStringList &ids, const QString &separator = QStringLiteral(","));

// {"markers": …, "coordinates": [ … ], "tracks": [ … ]}: what the map zooms to.
QString ZoomObjectsToJson(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds);

}  // namespace quorvel
