/*
 * Writes location favourites as the JSON the map page reads, one object each or as an array.
 */
#include "map/places/MapFavoritesJson.h"

#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"
#include "locations/LocationFavorites.h"
#include "map/page/MapJson.h"

#include <QStringList>

namespace quorvel {

QString FavoriteToJson(const TLocationFavorite &favorite) {
  return QStringLiteral("{\"id\": %1,\"coord\": %2,\"radius\": %3,\"autoAssign\": %4,\"name\": %5}")
      .arg(favorite.Id)
      .arg(CoordinateToJson(favorite.Latitude, favorite.Longitude))
      .arg(favorite.Radius)
      .arg(JsonBool(favorite.AutoAssign), JsonString(favorite.Name));
}

QString FavoritesToJson(const TLocationFavorites &favorites) {
  QStringList objects;
  for (int i = 0; i < favorites.GetCount(); ++i) {
    const TLocationFavorite *item = favorites.GetItem(i);
    // Favourites without a valid position are skipped; if none remain the result is "[]".
    if (IsValidCoordinate(item->Latitude, item->Longitude)) objects.append(FavoriteToJson(*item));
  }
  return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace quorvel
