#pragma once

#include "geo/Countries.h"
#include "locations/GeoNamesReaders.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationInfo.h"
#include "locations/WebClient.h"

#include <memory>
#include <vector>

namespace quorvel {

class TCoordinateInfoItems;

// One place lookup: the candidates the service (or the cache) gives for a position.
class TGeoNames {
 public:
  // The client's proxy, user agent and time-out are copied; lang is the country-names language.
  TGeoNames(const TGeoNamesSettings &settings, TCoordinateInfoItems &cache, const TWebClient &client,
            const QString &lang);

  // False when a request failed (errorText holds why, or is empty for the postal codes); true with an
  // error text when the service reported a problem; true without candidates when it knows no place.
  bool GetLocationInfo(double latitude, double longitude, QString &errorText);

  int GetCount() const { return static_cast<int>(Items.size()); }
  bool HasItems() const { return !Items.empty(); }
  TLocationInfo *GetItem(int index) const;

  std::vector<std::unique_ptr<TLocationInfo>> Items;

 private:
  const TGeoNamesSettings &FSettings;
  TCoordinateInfoItems &FCache;
  TWebClient FClient;
  QString FLang;
  TCountries FCountries;
};

// Heights: 0 SRTM3, 1 GTOPO30, 2 SRTM3 and where it has none GTOPO30.
enum TElevationModel { emSrtm3 = 0, emGtopo30 = 1, emSrtm3ThenGtopo30 = 2 };

// The ground height (-10000 when there is none); false when a request failed.
bool GetAltitudeFromWeb(double &height, int model, double latitude, double longitude);
// The zone of a position and its UTC offset at the date; false when a request failed or the zone is
// unknown to the database.
bool GetTimeZoneFromWeb(bool considerDst, QString &zoneId, double &offset, double date, double latitude,
                        double longitude);
// The commercial account's status from the account address, asked through the client as given (the
// caller's proxy and time-out); user and token go as they are, empty ones too. False when the request
// or its reply failed.
bool GetGeoNamesAccountStatus(const TWebClient &client, const QString &accountUrl, const QString &user,
                              const QString &token, TGeoNamesAccountStatus &status);

}  // namespace quorvel
