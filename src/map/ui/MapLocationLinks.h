#pragma once

#include "map/places/MapEditServices.h"

class QWidget;

namespace quorvel {

class TLocationSearch;
class TSettings;

// The map panel's favourites: the store's list and the favourites dialog.
class TMapFavoritesLink : public IMapFavorites {
 public:
  TMapFavoritesLink(TSettings &settings, QWidget *owner) : FSettings(settings), FOwner(owner) {}
  TLocationFavorites *Favorites() override;
  bool EditFavorites(TLocationFavorite *favorite, const QString &name, const QString &objectId, double altitude,
                     double latitude, double longitude,
                     const std::function<void(double latitude, double longitude)> &showInMap) override;

 private:
  TSettings &FSettings;
  QWidget *FOwner;
};

// The map panel's place search: the window's one search with its result dialog.
class TMapPlaceSearchLink : public IMapPlaceSearch {
 public:
  explicit TMapPlaceSearchLink(TLocationSearch &search) : FSearch(search) {}
  std::optional<TMapPlaceResult> SearchAndChoose(const TGeoCoordinate &reference, const QString &query, int &found,
                                                 bool &cancelled) override;
  std::optional<TMapPlaceResult> ChosenResult() override;
  QString QueryText() override;
  bool IsDialogOpen() override;

 private:
  TLocationSearch &FSearch;
};

}  // namespace quorvel
