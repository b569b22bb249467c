#pragma once

#include <functional>

#include "locations/LocationInfoForImages.h"
#include "map/images/MapPositionAssignment.h"

namespace quorvel {

class TLocationFavorites;
class TSettings;

// The fields whose values the settings mirror into the keywords: country code, country, state, city
// and sublocation, each when its switch is on.
TImageDataItemTypeSet PlaceKeywordFields(const TSettings &settings);

// The place services of an assignment from the map: the elevation and time-zone services, the
// location favourites and the reverse geocoding, as the settings configure them.
class TMapLocationServices : public IMapLocationServices {
 public:
  TMapLocationServices(const TSettings &settings, TLocationFavorites &favorites)
      : FSettings(settings), FFavorites(favorites) {}

  // The place-name run's owner, undo history, progress and cancel flag; the host fills them.
  TLocationInfoOptions PlaceNameOptions;
  // Around a place-name run over several images (the window's busy state); false: not now.
  std::function<bool(int count)> BeginPlaceNames;
  std::function<void()> EndPlaceNames;

  std::optional<double> AltitudeFromWeb(int service, double latitude, double longitude) override;
  std::optional<TWebTimeZone> TimeZoneFromWeb(bool considerDst, double date, double latitude,
                                              double longitude) override;
  QString ServiceBaseUrl() override;
  bool IsInAnyFavoriteRadius(double latitude, double longitude) override;
  void AutoAssignFavorites(TImageData &record, bool considerDst, TLocationFavorite *collector) override;
  void ApplyFavorite(int favoriteId, TImageData &record, bool considerDst) override;
  int GetLocationInfoForImages(const std::vector<TImageDataPtr> &records, bool askForOverwrite,
                               bool directionFromTrack) override;

 private:
  const TSettings &FSettings;
  TLocationFavorites &FFavorites;
};

}  // namespace quorvel
