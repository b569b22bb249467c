/*
 * Makes the JSON pieces that the call builders and the marker list put together as text. Callers
 * join these pieces without parsing them again, so each must be well formed by itself.
 */
#include "map/page/MapJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "geo/CoordinateText.h"

namespace quorvel {

// Always a dot and no exponent, whatever the locale: 35 with 2 decimals gives "35.00".
QString JsonFixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString JsonBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Parses only to check and returns the text itself, so its spacing and digits stay as given. An
// empty text fails the check and gives null.
QString JsonValueOrNull(const QString &json) {
  QJsonParseError error{};
  QJsonDocument::fromJson(json.toUtf8(), &error);
  return error.error == QJsonParseError::NoError ? json : QStringLiteral("null");
}

// The separator goes between ids only, so no ids give "[]".
QString QuotedIdListToJson(const QStringList &ids, const QString &separator) {
  QStringList items;
  items.reserve(ids.size());
  for (const QString &id : ids) items.append(JsonString(id));
  return QLatin1Char('[') + items.join(separator) + QLatin1Char(']');
}

QString ZoomObjectsToJson(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds) {
  QStringList positions;
  positions.reserve(coordinates.size());
  for (const TGeoCoordinate &c : coordinates) positions.append(c.ToJson());
  return QStringLiteral("{\"markers\": ") + JsonBool(markers) + QStringLiteral(", \"coordinates\": [") +
         positions.join(QStringLiteral(", ")) + QStringLiteral("], \"tracks\": ") +
         QuotedIdListToJson(trackIds, QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace quorvel
