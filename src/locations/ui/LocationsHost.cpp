/*
 * Registers its own dialogs object with the place services and hands them the settings, at
 * construction and on later ApplySettings calls.
 */
#include "locations/ui/LocationsHost.h"

#include "locations/GeoNamesSetup.h"
#include "locations/LocationCache.h"
#include "settings/Settings.h"

namespace quorvel {

TLocationsHost::TLocationsHost(const TSettings &settings) : FSettings(settings) {
  SetLocationDialogs(&FDialogs);
  ApplySettings();
}

TLocationsHost::~TLocationsHost() {
  SaveLocationCache();
  // Clears the registered pointer while FDialogs still exists.
  SetLocationDialogs(nullptr);
}

void TLocationsHost::ApplySettings() {
  ApplyGeoNamesSettings(FSettings);
  SetLocationCacheFolder(FSettings.DataFolder());
  SetTimeZoneDataFolder(FSettings.ProgramFolder() + QStringLiteral("tzdata"));
}

}  // namespace quorvel
