/*
 * Answers questions about a position with the help of a GeoNames-type web service: which places
 * lie near it, how high the ground is and which time zone applies. These lookups consult a cache
 * entry for the position first and store what they learn there, so a repeated question can be
 * answered without a request. In a place lookup the nearest place decides whether postal codes are
 * asked for, and a text search fills in when those give no candidate. Exceptions from the client
 * and the readers end here as a false result, an error text or a log line.
 */
#include "locations/GeoNames.h"

#include "common/files/Logger.h"
#include "geo/GeoValues.h"
#include "locations/LocationCache.h"
#include "locations/TimeZoneList.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// Settings and cache are kept as references and must outlive this object. The language serves both
// the requests and the country table.
TGeoNames::TGeoNames(const TGeoNamesSettings &settings, TCoordinateInfoItems &cache, const TWebClient &client,
                     const QString &lang)
    : FSettings(settings), FCache(cache), FClient(client), FLang(lang), FCountries(lang) {}

TLocationInfo *TGeoNames::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? Items[static_cast<size_t>(index)].get() : nullptr;
}

bool TGeoNames::GetLocationInfo(double latitude, double longitude, QString &errorText) {
  errorText.clear();
  // This destroys the candidates of the previous lookup, so pointers obtained from GetItem do not
  // survive a second call.
  Items.clear();
  TCoordinateInfoItem *cached = FCache.FindItem(latitude, longitude);
  // A height or time-zone lookup can have made the entry without locations, so finding an entry is
  // not enough to skip the requests.
  if (cached && cached->GetLocationCount() > 0) {
    for (const auto &location : cached->Locations) Items.push_back(std::make_unique<TLocationInfo>(*location));
    return true;
  }

  TNearbyPlace place;
  QByteArray reply;
  try {
    reply = FClient.Get(NearbyPlaceNameUrl(FSettings, latitude, longitude, FLang));
    place = ReadNearbyPlace(reply);
  } catch (const std::exception &e) {
    errorText = QString::fromUtf8(e.what());
    return false;
  }

  if (!place.CountryCodeIso2.isEmpty()) {
    const QString iso2 = QString::fromLatin1(place.CountryCodeIso2);
    QString countryName = place.CountryName;
    // The table's name wins over the one in the reply, which remains for a code the table lacks.
    if (const TCountry *country = FCountries.GetItem(FCountries.IndexOfAlpha2(iso2))) countryName = country->Name;
    const QByteArray iso3 = FCountries.Alpha2ToAlpha3(iso2).toLatin1();

    QList<TPostalCode> codes;
    try {
      codes = ReadPostalCodes(FClient.Get(NearbyPostalCodesUrl(FSettings, latitude, longitude, FLang)));
    } catch (const std::exception &e) {
      GLog(lcCommunity, QStringLiteral("Postal codes not read"), &e);
      // errorText stays empty on this path. Nothing has been cached, so the next call starts over.
      return false;
    }
    for (const TPostalCode &code : codes) {
      // Codes from across a border or without a country are dropped; the comparison is exact, case
      // included.
      if (!code.HasCountryCode || code.CountryCode != place.CountryCodeIso2) continue;
      // Items.size() counts accepted candidates, not codes read: the first two take the place's
      // own name, the third and later ones take AdminName3 if it has text.
      const QString sublocation =
          Items.size() < 2 || code.AdminName3.isEmpty() ? place.Name : code.AdminName3;
      // Several postal codes can share a city. The first one with a given state and city stands
      // for them, with its sublocation and distance.
      const bool known = std::any_of(Items.begin(), Items.end(), [&](const auto &item) {
        return item->State == code.AdminName1 && item->City == code.Name;
      });
      if (known) continue;
      Items.push_back(std::make_unique<TLocationInfo>(place.CountryCodeIso2, iso3, countryName, code.AdminName1,
                                                      code.Name, sublocation, code.Distance));
    }
    // With no usable code the place itself becomes the one candidate. A failed search costs just
    // the state, which stays empty, and the candidate is cached all the same.
    if (Items.empty()) {
      QString state;
      try {
        state = ReadSearchState(FClient.Get(PlaceSearchUrl(FSettings, place.Name, iso2, FLang)), latitude, longitude);
      } catch (const std::exception &e) {
        GLog(lcCommunity, QStringLiteral("Place search not read"), &e);
      }
      Items.push_back(std::make_unique<TLocationInfo>(place.CountryCodeIso2, iso3, countryName, state, QString(),
                                                      place.Name, 0));
    }
  } else {
    try {
      // A reply without a country code may carry a problem report instead; the result is still
      // true, so the caller has to look at the text.
      errorText = ReadStatusMessage(reply);
    } catch (const std::exception &) {
      // Read before: the reply is XML.
    }
  }

  // An empty result is not cached, so the same position is asked for again next time.
  if (!Items.empty()) FCache.AddLocations(Items, latitude, longitude);
  return true;
}

namespace {

// Asks for one model's height unless the entry holds it; below the floor the model has no height.
bool AskHeight(double &stored, const QUrl &url, double floor) {
  // The mark for "not asked" is a double, hence the tolerance. A failed request leaves the mark in
  // place, and the next call tries again.
  if (std::fabs(stored - TCoordinateInfoItem::kNotAsked) >= 1e-6) return true;
  try {
    const double height = ReadHeight(GetGeoNamesClient().Get(url));
    // With a floor of -5000, a reply of -9999 is stored as -10000, while -430 is stored unchanged.
    stored = height < floor ? -10000 : height;
    return true;
  } catch (const std::exception &e) {
    GLog(lcCommunity, QStringLiteral("Height not read"), &e);
    return false;
  }
}

}  // namespace

bool GetAltitudeFromWeb(double &height, int model, double latitude, double longitude) {
  height = -10000;
  TCoordinateInfoItem *item = GetLocationCache().FindOrAddItem(latitude, longitude);
  const TGeoNamesSettings &settings = GetGeoNamesSettings();
  if (model == emSrtm3 || model == emSrtm3ThenGtopo30) {
    if (!AskHeight(item->AltitudeSrtm3, Srtm3Url(settings, latitude, longitude), -10000)) return false;
    height = item->AltitudeSrtm3;
  }
  // The combined model needs the SRTM3 step first: a height of 215 ends the search there, while
  // -10000 leads on to GTOPO30.
  if (model == emGtopo30 || (model == emSrtm3ThenGtopo30 && std::fabs(height + 10000) <= 1e-5)) {
    if (!AskHeight(item->AltitudeGtopo30, Gtopo30Url(settings, latitude, longitude), -5000)) return false;
    height = item->AltitudeGtopo30;
  }
  return true;
}

bool GetTimeZoneFromWeb(bool considerDst, QString &zoneId, double &offset, double date, double latitude,
                        double longitude) {
  offset = kUnsetTimeZoneOffset;
  TCoordinateInfoItems &cache = GetLocationCache();
  TCoordinateInfoItem *item = cache.FindOrAddItem(latitude, longitude);
  if (item->TimeZoneId.isEmpty()) {
    try {
      QByteArray id;
      if (ReadTimeZoneId(GetGeoNamesClient().Get(TimeZoneUrl(GetGeoNamesSettings(), latitude, longitude)), id))
        item->TimeZoneId = id;
    } catch (const std::exception &e) {
      GLog(lcCommunity, QStringLiteral("Time zone not read"), &e);
      zoneId.clear();
      return false;
    }
  }
  const TOlsonTZZone *zone = cache.TZData.FindZone(QString::fromLatin1(item->TimeZoneId));
  // An id the database does not know stays in the entry, so later calls look it up again without a
  // new request.
  if (!zone) return false;
  item->TimeZoneId = zone->Name.toLatin1();
  zoneId = zone->Name;
  return GetTimeZoneOffset(cache.TZData, zone->Name, considerDst, offset, date);
}

bool GetGeoNamesAccountStatus(const TWebClient &client, const QString &accountUrl, const QString &user,
                              const QString &token, TGeoNamesAccountStatus &status) {
  // Reset first, because ReadAccountStatus sets just the fields it finds; after a failure the
  // caller sees the defaults, such as -1 for the counters.
  status = TGeoNamesAccountStatus();
  try {
    ReadAccountStatus(client.Get(AccountStatusUrl(accountUrl, user, token)), status);
    return true;
  } catch (const std::exception &e) {
    GLog(lcCommunity, QStringLiteral("Account status not read"), &e);
    return false;
  }
}

}  // namespace quorvel
