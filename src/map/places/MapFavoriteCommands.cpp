/*
 * Answers the map's favourite commands by looking the favourite up by id, so an id that no longer
 * exists is ignored, and sending the page either a popup or the stored favourite.
 */
#include "map/places/MapFavoriteCommands.h"

#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"
#include "locations/LocationFavorites.h"
#include "map/places/MapFavoritesJson.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

void TMapFavoriteCommands::ShowFavoriteInfoWindow(int id, const TMapFavoritePopupOptions &options) {
  const TLocationFavorite *favorite = FFavorites.FindById(id);
  if (!favorite) return;
  const QString html = FavoritePopupHtml(*favorite, options);
  if (UpdateStatusText) UpdateStatusText();
  FMap.ShowFavoritePopup(id, html);
}

void TMapFavoriteCommands::FavoriteMoved(int id, const TGeoCoordinate &position) {
  if (!position.IsValid()) return;
  TLocationFavorite *favorite = FFavorites.FindById(id);
  // A drop within the tolerance counts as no move: no question is asked and nothing is sent to the
  // page.
  if (!favorite || SameCoordinate(favorite->Latitude, position.Latitude, favorite->Longitude, position.Longitude,
                                    kCoordinateTolerance))
    return;
  if (MessageDlgCentered(Owner, SafeWideFormat(GetCatalogText(991), favorite->Name), mtConfirmation, mbYes | mbNo) ==
      mrYes) {
    favorite->Latitude = position.Latitude;
    favorite->Longitude = position.Longitude;
    if (UpdateStatusText) UpdateStatusText();
  }
  // Sent after both answers, because the marker on the page already stands at the dropped place.
  FMap.ShowFavorite(FavoriteToJson(*favorite));
}

}  // namespace quorvel
