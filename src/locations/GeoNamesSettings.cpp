/*
 * Holds the account and addresses of the place service and builds the request URLs from them. The
 * URL functions join a base address, a query with position or name, and the account's suffix,
 * encoding free text on the way. One settings object and one web client are shared by the whole
 * program and are created on first use; the setters change them in place, so later requests see
 * the new values.
 */
#include "locations/GeoNamesSettings.h"

#include "common/files/Paths.h"
#include "settings/SettingsDefaults.h"

#include <QLocale>
#include <QRegularExpression>

namespace quorvel {

namespace {

// The path and the query text (already encoded) on the base address.
QUrl Request(const QString &base, const QString &pathAndQuery) {
  // Base and path are simply joined, so the base must already end with a slash. Strict mode makes
  // text with invalid characters an invalid URL instead of repairing it.
  return QUrl(base + pathAndQuery, QUrl::StrictMode);
}

// The service names places in a language given by its ISO 639 code: "pt_br" asks in Portuguese; a
// text that names no language asks in English, the service's own default.
QString LanguageCode(const QString &language) {
  // Cuts at the first separator: "de_AT.UTF-8" becomes "de". The expression is static so that it
  // is compiled once.
  static const QRegularExpression kSeparator(QStringLiteral("[_.@-]"));
  const QString code = language.section(kSeparator, 0, 0).toLower();
  const QLocale::Language known = QLocale::codeToLanguage(code);
  // An empty or unknown code also ends here.
  if (known == QLocale::AnyLanguage || known == QLocale::C) return QStringLiteral("en");
  return QLocale::languageToCode(known);
}

// The 'f' format avoids exponents, which small values would otherwise get: 0.00001 with six
// decimals becomes "0.000010".
QString PositionQuery(double latitude, double longitude, int decimals) {
  return QStringLiteral("lat=%1&lng=%2")
      .arg(QString::number(latitude, 'f', decimals), QString::number(longitude, 'f', decimals));
}

}  // namespace

// Assigning FreeBaseUrl directly would bypass the slash that Request relies on.
void TGeoNamesSettings::SetFreeBaseUrl(const QString &url) { FreeBaseUrl = AddTrailingSlash(url); }

void TGeoNamesSettings::SetCommercialBaseUrl(const QString &url) { CommercialBaseUrl = AddTrailingSlash(url); }

void TGeoNamesSettings::SetUserName(const QString &name) {
  FreeUserName = name.isEmpty() ? QStringLiteral("quorvel") : name;
}

// Reads the same switch as GetUserSuffix, so address and credentials belong to the same service.
QString TGeoNamesSettings::GetBaseUrl() const { return UseCommercial ? CommercialBaseUrl : FreeBaseUrl; }

// The text starts with "&", so it can only follow a query that already has a parameter. The
// commercial form is sent even with an empty user or token.
QString TGeoNamesSettings::GetUserSuffix() const {
  if (UseCommercial)
    return QStringLiteral("&username=%1&token=%2").arg(UrlEncode(CommercialUser), UrlEncode(CommercialToken));
  if (!FreeUserName.isEmpty()) return QStringLiteral("&username=%1").arg(UrlEncode(FreeUserName));
  return QString();
}

TGeoNamesSettings &GetGeoNamesSettings() {
  // The initialiser runs once, at the first call, and gives usable default addresses until the
  // stored settings are applied.
  static TGeoNamesSettings settings = [] {
    TGeoNamesSettings s;
    s.SetFreeBaseUrl(QString::fromLatin1(kDefaultGeoNamesPublicUrl));
    s.SetCommercialBaseUrl(QString::fromLatin1(kDefaultGeoNamesCommercialUrl));
    s.AccountUrl = QString::fromLatin1(kDefaultGeoNamesAccountUrl);
    return s;
  }();
  return settings;
}

// Changes to this client reach later height and time-zone requests. A TGeoNames that already
// exists works with its own copy and keeps the old proxy and time-out.
TWebClient &GetGeoNamesClient() {
  static TWebClient client;
  return client;
}

void SetGeoNamesReadTimeout(int milliseconds) { GetGeoNamesClient().ReadTimeoutMs = milliseconds; }

void SetGeoNamesProxy(const TProxy &proxy) { GetGeoNamesClient().Proxy = proxy; }

QUrl NearbyPlaceNameUrl(const TGeoNamesSettings &settings, double latitude, double longitude, const QString &lang) {
  return Request(settings.GetBaseUrl(), QStringLiteral("findNearbyPlaceName?%1&lang=%2%3")
                                            .arg(PositionQuery(latitude, longitude, 6), LanguageCode(lang),
                                                 settings.GetUserSuffix()));
}

// maxRows limits the reply to ten codes, before GetLocationInfo drops foreign and repeated ones.
QUrl NearbyPostalCodesUrl(const TGeoNamesSettings &settings, double latitude, double longitude, const QString &lang) {
  return Request(settings.GetBaseUrl(), QStringLiteral("findNearbyPostalCodes?%1&maxRows=10&lang=%2%3")
                                            .arg(PositionQuery(latitude, longitude, 6), LanguageCode(lang),
                                                 settings.GetUserSuffix()));
}

// The country code keeps places of the same name abroad out of the reply. ReadSearchState then
// looks for adminName1, lat and lng in the records.
QUrl PlaceSearchUrl(const TGeoNamesSettings &settings, const QString &name, const QString &countryCode,
                    const QString &lang) {
  // All values go into one arg() call, which replaces the markers in a single pass. In chained
  // calls an encoded value containing "%20" would itself be taken for a marker.
  return Request(settings.GetBaseUrl(), QStringLiteral("search?q=%1&country=%2&style=FULL&lang=%3%4")
                                            .arg(UrlEncode(name), UrlEncode(countryCode), LanguageCode(lang),
                                                 settings.GetUserSuffix()));
}

QUrl Srtm3Url(const TGeoNamesSettings &settings, double latitude, double longitude) {
  return Request(settings.GetBaseUrl(),
                 QStringLiteral("srtm3?%1%2").arg(PositionQuery(latitude, longitude, 6), settings.GetUserSuffix()));
}

QUrl Gtopo30Url(const TGeoNamesSettings &settings, double latitude, double longitude) {
  return Request(settings.GetBaseUrl(),
                 QStringLiteral("gtopo30?%1%2").arg(PositionQuery(latitude, longitude, 6), settings.GetUserSuffix()));
}

// Sends eight decimals where the other position requests send six.
QUrl TimeZoneUrl(const TGeoNamesSettings &settings, double latitude, double longitude) {
  return Request(settings.GetBaseUrl(),
                 QStringLiteral("timezone?%1%2").arg(PositionQuery(latitude, longitude, 8), settings.GetUserSuffix()));
}

// Takes address and account as arguments, so values not stored in the settings can be tried. The
// slash is added here because no setter does it for an account address.
QUrl AccountStatusUrl(const QString &accountUrl, const QString &user, const QString &token) {
  return Request(AddTrailingSlash(accountUrl),
                 QStringLiteral("viewAccount?username=%1&token=%2").arg(UrlEncode(user), UrlEncode(token)));
}

}  // namespace quorvel
