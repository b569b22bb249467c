/*
 * Adapts the settings' favourites list and the window's place search to the interfaces the map
 * panel calls. Both adapters keep only references and a window pointer, so the settings and the
 * search must outlive them. A place takes the same conversion whether it was chosen just now or is
 * read back later from the search's last choice.
 */
#include "map/ui/MapLocationLinks.h"

#include "locations/LocationSearch.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

TMapPlaceResult MapResult(const TLocationSearchItem &item, int zoom) {
  TMapPlaceResult result;
  result.Id = QString::number(item.OsmId);
  result.Name = item.DisplayName;
  // The position chosen for the item goes first; while that one is not valid, the item's own
  // position stands in.
  result.Position = item.ChosenPosition.IsValid() ? item.ChosenPosition : item.Position;
  result.Zoom = zoom;
  return result;
}

}  // namespace

TLocationFavorites *TMapFavoritesLink::Favorites() { return &FSettings.LocationFavorites(); }

// The object id of a map object or search result is not used: the dialog asks no place details.
bool TMapFavoritesLink::EditFavorites(TLocationFavorite *favorite, const QString &name, const QString &,
                                      double altitude, double latitude, double longitude,
                                      const std::function<void(double, double)> &showInMap) {
  TfrmLocationFavorites dialog(FOwner, FSettings.LocationFavorites(), favorite, name, latitude, longitude, altitude,
                               FSettings);
  // Set before exec(), which blocks until the dialog closes: the handler runs while the dialog is
  // still open. It does nothing without a callback or with coordinates that fail the check.
  dialog.SetOnShowInMap([showInMap](TfrmLocationFavorites &shown) {
    const double lat = shown.GetFocusedLatitude();
    const double lon = shown.GetFocusedLongitude();
    if (showInMap && IsValidCoordinate(lat, lon)) showInMap(lat, lon);
  });
  return dialog.exec() == QDialog::Accepted;
}

std::optional<TMapPlaceResult> TMapPlaceSearchLink::SearchAndChoose(const TGeoCoordinate &reference,
                                                                   const QString &query, int &found,
                                                                   bool &cancelled) {
  FSearch.Search(reference, query, true);
  const TLocationSearchItem *chosen = FSearch.ChooseResult();
  // Three results with none chosen count as cancelled; no results and no parse error do not, which
  // leaves the caller free to report that nothing was found.
  found = FSearch.GetCount();
  // A reply that could not be read has shown its own error; "nothing found" would add nothing.
  cancelled = !chosen && (found > 0 || FSearch.ParseErrorShown);
  if (!chosen) return std::nullopt;
  return MapResult(*chosen, FSearch.Zoom);
}

std::optional<TMapPlaceResult> TMapPlaceSearchLink::ChosenResult() {
  if (!FSearch.Chosen) return std::nullopt;
  return MapResult(*FSearch.Chosen, FSearch.Zoom);
}

QString TMapPlaceSearchLink::QueryText() { return FSearch.Query; }

bool TMapPlaceSearchLink::IsDialogOpen() { return FSearch.IsDialogOpen(); }

}  // namespace quorvel
