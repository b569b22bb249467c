#pragma once

#include <QObject>

#include <functional>

#include "geo/GeoValues.h"
#include "map/MapInfoWindows.h"

namespace quorvel {

class TGoogleMap;
class TLocationFavorites;

// What the map's commands do with the location favourites: their info windows and moving one by
// dragging its marker.
class TMapFavoriteCommands {
 public:
  TMapFavoriteCommands(TGoogleMap &map, TLocationFavorites &favorites) : m_Map(map), m_Favorites(favorites) {}

  QObject *Owner = nullptr;  // the questions are centred on it
  std::function<void()> UpdateStatusText;

  // Nothing for an unknown favourite.
  void ShowFavoriteInfoWindow(int id, const TMapFavoritePopupOptions &options);
  // Asks whether the favourite takes the dropped position; either way the page is sent the
  // favourite as stored, so a refused move puts the marker back.
  void FavoriteMoved(int id, const TGeoCoordinate &position);

 private:
  TGoogleMap &m_Map;
  TLocationFavorites &m_Favorites;
};

}  // namespace quorvel
