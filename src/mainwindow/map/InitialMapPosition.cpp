/*
 * Picks the map's opening view from the settings, trying the saved position, the selected
 * favourite and the unset position in turn.
 */
#include "mainwindow/map/InitialMapPosition.h"

#include "geo/GeoValues.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"

namespace quorvel {

TInitialMapPosition InitialMapPosition(const TSettings &settings) {
  // A saved pair that fails IsValidCoordinate falls through to the favourite even with the option
  // on.
  if (settings.MapShowLastPositionOnStartup && IsValidCoordinate(settings.MapLastLatitude, settings.MapLastLongitude))
    return {settings.MapLastLatitude, settings.MapLastLongitude, settings.MapLastZoomLevel};
  if (const TLocationFavorite *favorite = settings.LocationFavorites().GetSelected())
    return {favorite->Latitude, favorite->Longitude, 13};
  return {kUnsetCoordinate, kUnsetCoordinate, 13};
}

}  // namespace quorvel
