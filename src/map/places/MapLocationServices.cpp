/*
 * Serves the map's position assignments by passing each request on to the web services, the
 * location favourites or the place-name run. The single lookups turn a failed call into an empty
 * optional. The place-name run is the larger part: it combines the host's options with the current
 * settings and frames the work with the host's begin and end callbacks.
 */
#include "map/places/MapLocationServices.h"

#include "locations/GeoNames.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"

namespace quorvel {

TImageDataItemTypeSet PlaceKeywordFields(const TSettings &settings) {
  TImageDataItemTypeSet fields = 0;
  const std::pair<bool, TImageDataItemType> mirrored[] = {
      {settings.AutoAddCountryCode2Keywords, TImageDataItemType::IptcCountryCode},
      {settings.AutoAddCountry2Keywords, TImageDataItemType::IptcCountry},
      {settings.AutoAddState2Keywords, TImageDataItemType::IptcState},
      {settings.AutoAddCity2Keywords, TImageDataItemType::IptcCity},
      {settings.AutoAddSublocation2Keywords, TImageDataItemType::IptcSublocation}};
  // Each field is one bit of the set: with only the country and city switches on, the result holds
  // exactly those two bits.
  for (const auto &[on, field] : mirrored)
    if (on) fields |= ItemTypeBit(field);
  return fields;
}

std::optional<double> TMapLocationServices::AltitudeFromWeb(int service, double latitude, double longitude) {
  double height = kUnsetAltitude;
  if (!GetAltitudeFromWeb(height, service, latitude, longitude)) return std::nullopt;
  return height;
}

std::optional<TWebTimeZone> TMapLocationServices::TimeZoneFromWeb(bool considerDst, double date, double latitude,
                                                                  double longitude) {
  TWebTimeZone zone;
  if (!GetTimeZoneFromWeb(considerDst, zone.ZoneId, zone.Offset, date, latitude, longitude)) return std::nullopt;
  return zone;
}

QString TMapLocationServices::ServiceBaseUrl() { return GetGeoNamesSettings().GetBaseUrl(); }

bool TMapLocationServices::IsInAnyFavoriteRadius(double latitude, double longitude) {
  return FFavorites.IsInAnyRadius(latitude, longitude);
}

void TMapLocationServices::AutoAssignFavorites(TImageData &record, bool considerDst, TLocationFavorite *collector) {
  FFavorites.AutoAssignToImage(&record, considerDst, collector);
}

// An id that is not among the favourites leaves the record untouched.
void TMapLocationServices::ApplyFavorite(int favoriteId, TImageData &record, bool considerDst) {
  if (const TLocationFavorite *favorite = FFavorites.FindById(favoriteId))
    favorite->ApplyToImage(record, considerDst, true, false, nullptr);
}

int TMapLocationServices::GetLocationInfoForImages(const std::vector<TImageDataPtr> &records, bool askForOverwrite,
                                                   bool directionFromTrack) {
  // Returned before BeginPlaceNames, so the host does not enter its busy state for nothing.
  if (records.empty()) return 0;
  // Works on a copy: the values set below hold for this run and leave the host's PlaceNameOptions
  // as they were.
  TLocationInfoOptions options = PlaceNameOptions;
  options.KeywordFields = PlaceKeywordFields(FSettings);
  options.AskForOverwrite = askForOverwrite;
  options.ShowSelection = FSettings.AutoAddLocationInfoShowSelection;
  options.CountryNamesLanguage = FSettings.GetCountryNamesLanguage();
  options.SettingsFile = FSettings.SettingsFile();
  options.Miles = FSettings.GetLengthUnit() != 0;
  options.DirectionFromTrack = directionFromTrack;
  const bool framed = BeginPlaceNames != nullptr;
  if (framed && !BeginPlaceNames(static_cast<int>(records.size()))) return 0;
  // Calls EndPlaceNames when the function is left, also by an exception. It is created after
  // BeginPlaceNames has agreed, so a refused run gets no end call, and neither does a run without
  // a begin callback.
  struct TEnd {
    const std::function<void()> &End;
    bool Framed;
    ~TEnd() {
      if (Framed && End) End();
    }
  } end{EndPlaceNames, framed};
  QString error;
  // The qualified name is needed: inside the class the member of the same name hides the free
  // function.
  return quorvel::GetLocationInfoForImages(records, options, error);
}

}  // namespace quorvel
