#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "geo/GeoValues.h"

namespace quorvel {

class TLocationFavorite;
class TLocationFavorites;

// What the map's edit panel needs of the program's location favourites and their dialog.
class IMapFavorites {
 public:
  virtual ~IMapFavorites() = default;
  // The program's favourites; null while there are none to show.
  virtual TLocationFavorites *Favorites() = 0;
  // Opens the favourites dialog modally on the given favourite (none: a new one with the name,
  // object id, altitude and position); showInMap puts the map's position marker on the favourite
  // the dialog focuses. True after OK.
  virtual bool EditFavorites(TLocationFavorite *favorite, const QString &name, const QString &objectId,
                             double altitude, double latitude, double longitude,
                             const std::function<void(double latitude, double longitude)> &showInMap) = 0;
};

// One place the place search found.
struct TMapPlaceResult {
  QString Id;
  QString Name;
  TGeoCoordinate Position;
  int Zoom = 15;  // the zoom level the search proposes
};

// What the map's edit panel needs of the place search.
class IMapPlaceSearch {
 public:
  virtual ~IMapPlaceSearch() = default;
  // Searches around the reference and lets the user choose among several results. found is the
  // number of results; cancelled is set when the user closed the choice without one.
  virtual std::optional<TMapPlaceResult> SearchAndChoose(const TGeoCoordinate &reference, const QString &query,
                                                         int &found, bool &cancelled) = 0;
  // The chosen result of the last search, with the query text that found it.
  virtual std::optional<TMapPlaceResult> ChosenResult() = 0;
  virtual QString QueryText() = 0;
  // The result dialog is open.
  virtual bool IsDialogOpen() = 0;
};

}  // namespace quorvel
