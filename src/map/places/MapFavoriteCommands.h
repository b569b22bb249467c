#pragma once

#include <QObject>

#include <functional>

#include "geo/GeoValues.h"
#include "map/markers/MapInfoWindows.h"

namespace quorvel {

class TGoogleMap;
class TLocationFavorites;

// What the map's commands do with the location favourites: their info windows and moving one by
// dragging its marker.
class TMapFavoriteCommands {
 public:
  TMapFavoriteCommands(TGoogleMap &map, TLocationFavorites &favorites) : FMap(map), FFavorites(favorites) {}

  QObject *Owner = nullptr;  // the questions are centred on it
  std::function<void()> UpdateStatusText;

  // Nothing for an unknown favourite.
  void ShowFavoriteInfoWindow(int id, const TMapFavoritePopupOptions &options);
  // Asks whether the favourite takes the dropped position; either way the page is sent the
  // favourite as stored, so a refused move puts the marker back.
  void FavoriteMoved(int id, const TGeoCoordinate &position);

 private:
  TGoogleMap &FMap;
  TLocationFavorites &FFavorites;
};

}  // namespace quorvel
