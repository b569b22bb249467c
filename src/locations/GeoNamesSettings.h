#pragma once

#include "locations/WebClient.h"

#include <QString>
#include <QUrl>

namespace quorvel {

// The one account of the GeoNames-type service; every request reads it.
class TGeoNamesSettings {
 public:
  QString FreeBaseUrl;        // ends with "/" unless empty
  QString FreeUserName = QStringLiteral("quorvel");
  QString CommercialBaseUrl;  // ends with "/" unless empty
  QString CommercialUser;
  QString CommercialToken;
  bool UseCommercial = false;
  QString AccountUrl;         // the account status query's address

  void SetFreeBaseUrl(const QString &url);
  void SetCommercialBaseUrl(const QString &url);
  // An empty name stores "quorvel".
  void SetUserName(const QString &name);
  QString GetBaseUrl() const;
  // The query text of the account: "&username=..." (and "&token=..." for the commercial service),
  // percent-encoded; empty without a name.
  QString GetUserSuffix() const;
};

TGeoNamesSettings &GetGeoNamesSettings();

// The shared client of the height and time-zone requests; the place lookups copy its set-up.
TWebClient &GetGeoNamesClient();
void SetGeoNamesReadTimeout(int milliseconds);
void SetGeoNamesProxy(const TProxy &proxy);

// The requests, numbers with "." whatever the locale; lang is the country-names language, sent as its
// ISO 639 code ("en" for a text that names no language).
QUrl NearbyPlaceNameUrl(const TGeoNamesSettings &settings, double latitude, double longitude, const QString &lang);
QUrl NearbyPostalCodesUrl(const TGeoNamesSettings &settings, double latitude, double longitude, const QString &lang);
QUrl PlaceSearchUrl(const TGeoNamesSettings &settings, const QString &name, const QString &countryCode,
                    const QString &lang);
QUrl Srtm3Url(const TGeoNamesSettings &settings, double latitude, double longitude);
QUrl Gtopo30Url(const TGeoNamesSettings &settings, double latitude, double longitude);
QUrl TimeZoneUrl(const TGeoNamesSettings &settings, double latitude, double longitude);
QUrl AccountStatusUrl(const QString &accountUrl, const QString &user, const QString &token);

}  // namespace quorvel
