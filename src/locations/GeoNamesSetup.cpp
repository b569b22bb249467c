#include "locations/GeoNamesSetup.h"

#include "common/web/Download.h"
#include "locations/GeoNamesSettings.h"
#include "settings/Settings.h"

namespace quorvel {

void ApplyGeoNamesSettings(const TSettings &settings) {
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

  TProxy proxy;
  if (settings.ProxyFromIE) {
    GetIEProxy(proxy.Host, proxy.Port);
  } else {
    proxy = TProxy{settings.ProxyServer, settings.ProxyPort, settings.ProxyUser, settings.ProxyPassword};
  }
  SetGeoNamesProxy(proxy);
  SetGeoNamesReadTimeout(settings.InternetTimeout);
}

}  // namespace quorvel
