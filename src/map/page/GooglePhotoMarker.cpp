/*
 * Writes photo markers as the JSON array text that MapCalls::AddPhotoMarkers puts into its call.
 * Each object is joined by hand in a fixed key order, and an empty list gives "[]".
 */
#include "map/page/GooglePhotoMarker.h"

#include <QStringList>

#include "map/page/MapJson.h"

namespace quorvel {

QString PhotoMarkersToJson(const TGooglePhotoMarkerList &markers) {
  QStringList items;
  items.reserve(markers.size());
  for (const TGooglePhotoMarker &m : markers) {
    QString item = QStringLiteral("{\"id\": ") + QString::number(m.Id) + QStringLiteral(",\"coord\": ") +
                   m.Position.ToJson() + QStringLiteral(",\"destCoord\": ") + m.ViewPoint.ToJson() +
                   QLatin1Char(',');
    // Without a valid direction the key is left out, not sent as null. Its comma belongs to this
    // piece, so the object stays well formed either way.
    if (IsValidDirection(m.Direction)) item += QStringLiteral("\"direction\": ") + JsonFixed(m.Direction, 2) + QLatin1Char(',');
    item += QStringLiteral("\"focalLength\": ") + JsonFixed(m.FocalLength, 2) + QStringLiteral(",\"isPortrait\": ") +
            JsonBool(m.Portrait) + QStringLiteral(",\"sortValue\": ") + JsonString(m.SortValue) + QLatin1Char('}');
    items.append(item);
  }
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace quorvel
