/*
 * Ties the place services to the window: the constructor registers the dialogs and applies the
 * settings, and the destructor saves the location cache and withdraws the dialogs again.
 */
#include "map/ui/LocationsHost.h"

#include "locations/GeoNamesSetup.h"
#include "locations/LocationCache.h"
#include "settings/Settings.h"

#include <QWidget>

namespace quorvel {

TLocationsHost::TLocationsHost(TSettings &settings, QWidget *owner)
    : FSettings(settings),
      FSearchDialogs(owner, &settings),
      FSearch(owner, &FSearchDialogs),
      FMapFavorites(settings, owner),
      FMapPlaceSearch(FSearch) {
  SetLocationDialogs(&FDialogs);
  ApplySettings();
}

TLocationsHost::~TLocationsHost() {
  SaveLocationCache();
  // FDialogs is a member of this host, so its registration must not outlive it.
  SetLocationDialogs(nullptr);
}

void TLocationsHost::ApplySettings() {
  ApplyGeoNamesSettings(FSettings);
  SetLocationCacheFolder(FSettings.DataFolder());
  SetTimeZoneDataFolder(FSettings.ProgramFolder() + QStringLiteral("tzdata"));
  FSearch.BaseUrl = FSettings.NominatimWebserviceUrl;
  FSearch.TimeoutMs = FSettings.InternetTimeout;
}

}  // namespace quorvel
