// The window's side of the locations: the favourites file of the start-up options, the map's
// favourites and place search.
#include "mainwindow/map/ui/LocationCommands.h"

#include "common/files/Logger.h"
#include "locations/LocationFavorites.h"
#include "map/ui/LocationsHost.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "tracks/ui/TracksPanel.h"


namespace quorvel {

TLocationCommands::TLocationCommands(TPanelContext &context, TLocationsHost &locations)
    : QObject(context.Window().Widget()), FContext(context), FLocations(locations) {}

void TLocationCommands::ConnectMap(TMapWindowHost *map, TTracksPanel *tracks) {
  FMap = map;
  if (!FMap) return;
  TMapEditPanel *panel = &FMap->EditPanel();
  panel->Favorites = &FLocations.MapFavorites();
  panel->PlaceSearch = &FLocations.MapPlaceSearch();
  FLocations.LocationSearch().OnAddFavorite = [panel](const TLocationSearchItem &item) {
    panel->AddFavoriteFromObject(item.DisplayName, QString::number(item.OsmId), item.Position);
  };
  if (tracks) {
    tracks->AddWaypointToFavorites = [panel](const TGpsTrackItem &waypoint) {
      panel->EditLocationFavorites(nullptr, waypoint.Name, QStringLiteral("-1"), waypoint.Elevation,
                                   waypoint.Latitude, waypoint.Longitude);
    };
  }
  panel->FillMapFavoritesCombo();
}

// "/FAVORITES=<file>" puts another file in the place of favorites.xml, read now and written on save.
void TLocationCommands::UseStartupFavoritesFile() {
  TSettings &settings = FContext.Settings();
  const QString file = FContext.Window().StartupOptions().FavoritesFile;
  const QString previous = settings.LocationFavoritesFile();
  if (file.isEmpty() || file == previous) return;
  TLocationFavorites &favorites = settings.LocationFavorites();
  try {
    favorites.LoadFromFile(file, false);
    settings.SetLocationFavoritesFile(file);
  } catch (const std::exception &error) {
    // An unreadable file is never written over: the favourites stay those of the data folder.
    GLog(lcError, QStringLiteral("TLocationFavorites.LoadFromFile"), &error);
    FContext.Window().ShowError(QString::fromUtf8(error.what()));
    try {
      favorites.LoadFromFile(previous, false);
    } catch (const std::exception &again) {
      GLog(lcError, QStringLiteral("TLocationFavorites.LoadFromFile"), &again);
    }
  }
  favorites.SelectedName = settings.InitialPosition;
  if (FMap) FMap->EditPanel().FillMapFavoritesCombo();
}

}  // namespace quorvel
