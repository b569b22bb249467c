#include "locations/GeoNamesSetup.h"

#include "common/Download.h"
#include "common/Version.h"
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
  geoNames.UseCommercial = settings.GeoNamesUseCommercial;
  geoNames.AccountUrl = settings.GeoNamesAccountUrl;

  TWebProxy proxy;
  if (settings.ProxyFromIE) {
    GetIEProxy(proxy.Server, proxy.Port);
  } else {
    proxy.Server = settings.ProxyServer;
    proxy.Port = settings.ProxyPort;
    proxy.User = settings.ProxyUser;
  }
  SetGeoNamesProxy(proxy, UserAgent());
  SetGeoNamesReadTimeout(settings.InternetTimeout);
}

}  // namespace quorvel
