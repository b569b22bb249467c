#pragma once

#include <QString>

namespace quorvel {

// The folders the settings take as defaults of folder keys, with a trailing "/".
struct TSettingsDefaults {
  QString ProgramFolder;
  QString DocumentsFolder;
  QString PicturesFolder;
};

// The base addresses of the place and web services the settings start with.
inline constexpr const char *kDefaultGeoNamesPublicUrl = "https://secure.geonames.org/";
inline constexpr const char *kDefaultGeoNamesCommercialUrl = "https://secure.geonames.net/";
inline constexpr const char *kDefaultNominatimUrl = "https://nominatim.openstreetmap.org/";
// The commercial service's account status query.
inline constexpr const char *kDefaultGeoNamesAccountUrl = "https://secure.geonames.net/";

}  // namespace quorvel
