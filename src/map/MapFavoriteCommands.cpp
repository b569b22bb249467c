/*
 * Shows a favourite's popup on the map and stores the new place of a dragged one, finding it by id
 * for each call.
 */
#include "map/MapFavoriteCommands.h"

#include "common/Prompt.h"
#include "common/SafeFormat.h"
#include "common/TextCatalog.h"
#include "locations/LocationFavorites.h"
#include "map/MapFavoritesJson.h"
#include "map/GoogleMap.h"

namespace quorvel {

void TMapFavoriteCommands::ShowFavoriteInfoWindow(int id, const TMapFavoritePopupOptions &options) {
  const TLocationFavorite *favorite = m_Favorites.FindById(id);
  if (!favorite) return;
  const QString html = FavoritePopupHtml(*favorite, options);
  if (UpdateStatusText) UpdateStatusText();
  m_Map.ShowFavoritePopup(id, html);
}

void TMapFavoriteCommands::FavoriteMoved(int id, const TGeoCoordinate &position) {
  if (!position.IsValid()) return;
  TLocationFavorite *favorite = m_Favorites.FindById(id);
  // A drop within the tolerance of the stored place asks nothing and sends the page nothing.
  if (!favorite || SameCoordinate(favorite->Latitude, position.Latitude, favorite->Longitude, position.Longitude,
                                    kCoordinateTolerance))
    return;
  if (MessageDlgCentered(Owner, SafeWideFormat(GetCatalogText(991), favorite->Name), mtConfirmation, mbYes | mbNo) ==
      mrYes) {
    // Written before ShowFavorite below, which sends the page whatever the favourite holds by
    // then.
    favorite->Latitude = position.Latitude;
    favorite->Longitude = position.Longitude;
    if (UpdateStatusText) UpdateStatusText();
  }
  m_Map.ShowFavorite(FavoriteToJson(*favorite));
}

}  // namespace quorvel
