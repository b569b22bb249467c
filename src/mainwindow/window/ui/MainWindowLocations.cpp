// The window's side of the locations: the favourites file of the start-up options, the map's
// favourites and place search, and the search for images near a position.
#include "common/Logger.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "map/ui/LocationsHost.h"
#include "locations/ui/SearchNearby.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapView.h"
#include "map/ui/MapWindowHost.h"
#include "search/ImageSearchCaptions.h"
#include "settings/Settings.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>

namespace quorvel {

// Connects the locations with the map and the file selection. The map's edit panel borrows the
// favourites and the place search of the locations host, and search results and track waypoints go
// into the favourites through that panel. The favourites in the settings can be loaded from a
// start-up file, after which the map's combo is filled again. The nearby search hands those
// favourites, the focused image and the map marker to its dialog, then turns the accepted
// condition into a selection on the map host.
void TfrmQuorvelMain::CreateLocationCommands() {
  connect(Action(QStringLiteral("acFilesSearchNearby")), &QAction::triggered, this, [this] { SearchNearbyImages(); });
}

void TfrmQuorvelMain::ConnectLocationsToMap() {
  if (!FMapHost || !FLocationsHost) return;
  // The callbacks below capture this bare pointer, so the panel must live as long as they can be
  // called.
  TMapEditPanel *panel = &FMapHost->EditPanel();
  panel->Favorites = &FLocationsHost->MapFavorites();
  panel->PlaceSearch = &FLocationsHost->MapPlaceSearch();
  FLocationsHost->LocationSearch().OnAddFavorite = [panel](const TLocationSearchItem &item) {
    panel->AddFavoriteFromObject(item.DisplayName, QString::number(item.OsmId), item.Position);
  };
  if (FTracksPanel) {
    FTracksPanel->AddWaypointToFavorites = [panel](const TGpsTrackItem &waypoint) {
      panel->EditLocationFavorites(nullptr, waypoint.Name, QStringLiteral("-1"), waypoint.Elevation,
                                   waypoint.Latitude, waypoint.Longitude);
    };
  }
  panel->FillMapFavoritesCombo();
}

// "/FAVORITES=<file>" puts another file in the place of favorites.xml, read now and written on save.
void TfrmQuorvelMain::UseStartupFavoritesFile() {
  const QString file = FStartupOptions.FavoritesFile;
  const QString previous = FSettings->LocationFavoritesFile();
  // Without the option, or with the file already in use, nothing is reloaded and the selected name
  // stays.
  if (file.isEmpty() || file == previous) return;
  TLocationFavorites &favorites = FSettings->LocationFavorites();
  try {
    favorites.LoadFromFile(file, false);
    // Set only after the load has returned, so a load that throws leaves the settings on the
    // previous path.
    FSettings->SetLocationFavoritesFile(file);
  } catch (const std::exception &error) {
    // An unreadable file is never written over: the favourites stay those of the data folder.
    GLog(lcError, QStringLiteral("TLocationFavorites.LoadFromFile"), &error);
    ShowError(QString::fromUtf8(error.what()));
    try {
      // The failed load may have changed the list already, so the previous file is read again. If
      // that fails too, it is only logged, as the user has just seen the first error.
      favorites.LoadFromFile(previous, false);
    } catch (const std::exception &again) {
      GLog(lcError, QStringLiteral("TLocationFavorites.LoadFromFile"), &again);
    }
  }
  favorites.SelectedName = FSettings->InitialPosition;
  if (FMapHost) FMapHost->EditPanel().FillMapFavoritesCombo();
}

// Selects the listed images within the dialog's distance of its reference point.
void TfrmQuorvelMain::SearchNearbyImages() {
  if (!FMapHost) return;
  const TImageDataPtr image = FMapHost->FocusedImage();
  // Read before the dialog opens, so the search uses the same position the dialog was given.
  const TGeoCoordinate marker = FMapHost->View().Map().PosMarker();
  const TLocationFavorites &favorites = FSettings->LocationFavorites();
  TfrmSearchNearby dialog(this, FSettings->SearchNearbyCondition.toUtf8(), image.get(), favorites, QString(),
                          marker.Latitude, marker.Longitude);
  dialog.SetApplyToSubfolders(Action(QStringLiteral("acFilesFlatMode"))->isChecked());
  if (dialog.exec() != QDialog::Accepted) return;
  FSettings->SearchNearbyCondition = QString::fromUtf8(dialog.GetConditionText());

  const TImageSearchItemCoordinate &condition = dialog.Condition();
  TGeoCoordinate reference;
  switch (condition.Reference) {
    case TImageSearchReference::CurrentImage:
      if (image) reference = {image->GetLatitude(0), image->GetLongitude(0)};
      break;
    case TImageSearchReference::MapPosition: reference = marker; break;
    case TImageSearchReference::Favorite:
      // An unknown favourite, like a missing image above, leaves the reference at its default, and
      // the validity check below decides.
      if (const TLocationFavorite *favorite = favorites.GetItem(favorites.IndexOfName(condition.FavoriteName)))
        reference = {favorite->Latitude, favorite->Longitude};
      break;
  }
  if (!reference.IsValid()) return;
  FMapHost->ClearFileSelection();
  // The distance becomes metres: 2 in a unit of 1000 metres gives 2000.
  FMapHost->SelectImagesNearby(condition.Distance * DistanceUnitMetres(condition.DistanceUnit), reference);
}

}  // namespace quorvel
