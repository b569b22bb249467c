#include "locations/GeoNamesSetup.h"

#include "locations/GeoNamesSettings.h"
#include "settings/Settings.h"

namespace quorvel {

void ApplyGeoNamesSettings(TSettings &settings) {
  TGeoNamesSettings &geoNames = GetGeoNamesSettings();
  // The addresses go over as they stand: https stays https.
  geoNames.SetFreeBaseUrl(settings.GeoNamesPublicUrl);
  geoNames.SetUserName(settings.GeoNamesPublicUser);
  geoNames.SetCommercialBaseUrl(settings.GeoNamesCommercialUrl);
  geoNames.CommercialUser = settings.GeoNamesCommercialUser;
  // Deciphered (or from the keyring) by the store; it goes with every request, masked in every log line.
  geoNames.CommercialToken = settings.GeoNamesCommercialToken;
  geoNames.UseCommercial = settings.GeoNamesUseCommercial;
  geoNames.AccountUrl = settings.GeoNamesAccountUrl;

  // The proxy in effect, as for every other web access: one that failed its test is withheld.
  SetGeoNamesProxy(settings.GetProxy());
  SetGeoNamesReadTimeout(settings.InternetTimeout);
}

}  // namespace quorvel
