#pragma once

#include "locations/LocationSearch.h"
#include "locations/ui/LocationDialogs.h"
#include "map/ui/LocationSearchDialog.h"
#include "map/ui/MapLocationLinks.h"

class QWidget;

namespace quorvel {

class TSettings;

// The window's side of the place services: the clients' settings, the location cache with its time
// zones, the place-name dialogs, the window's place search and the map's favourites; the cache is
// written when the host goes.
class TLocationsHost {
 public:
  explicit TLocationsHost(TSettings &settings, QWidget *owner = nullptr);
  ~TLocationsHost();
  TLocationsHost(const TLocationsHost &) = delete;
  TLocationsHost &operator=(const TLocationsHost &) = delete;

  // After the settings dialog or a restore.
  void ApplySettings();

  // The place search of the map's search box; it keeps its results between searches.
  TLocationSearch &LocationSearch() { return FSearch; }
  // The favourites and the place search as the map's edit panel uses them.
  IMapFavorites &MapFavorites() { return FMapFavorites; }
  IMapPlaceSearch &MapPlaceSearch() { return FMapPlaceSearch; }

 private:
  TSettings &FSettings;
  TLocationDialogsUi FDialogs;
  TLocationSearchDialogs FSearchDialogs;
  TLocationSearch FSearch;
  TMapFavoritesLink FMapFavorites;
  TMapPlaceSearchLink FMapPlaceSearch;
};

}  // namespace quorvel
