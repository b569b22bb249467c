// qvinfo geonames, place-search, favorites and location-cache: what the place service, the favourites file and the
// location cache give, through the program's own clients and readers.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

#include "Registry.h"
#include "common/files/Logger.h"
#include "common/files/PrivateFiles.h"
#include "geo/GeoValues.h"
#include "locations/GeoNames.h"
#include "locations/GeoNamesSetup.h"
#include "locations/LocationCache.h"
#include "locations/LocationFavorites.h"
#include "locations/LocationSearch.h"
#include "map/places/MapFavoritesJson.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

namespace {

using namespace quorvel;

// The options every location command takes: --config FILE, --data-folder DIR, --log FILE.
struct TRunContext {
  // Stays null until Parse has accepted all the options; the destructor relies on that. The
  // command functions use it only after Parse returned true.
  std::unique_ptr<TSettings> Settings;
  std::unique_ptr<TQelLogger> Logger;

  ~TRunContext() {
    // If Parse stopped at a bad option there are no settings, and the location cache is left
    // unsaved. Otherwise every way out of a command, early returns included, saves it.
    if (Settings) SaveLocationCache();
    // The global pointer is not an owner. It is cleared in the destructor's body, while the logger
    // still exists, because the members are destroyed right after it and the pointer would dangle.
    GLogger = nullptr;
  }

  // Takes the options off the front; false after reporting a bad one.
  bool Parse(QStringList &args, const char *command) {
    // Starts from the default folders and lets the options replace some of them, then brings up
    // the logger, the settings and the place services in that order. The options taken are removed
    // from the list, so the caller finds its own arguments at the front.
    TSettingsFolders folders = TSettingsFolders::Defaults();
    QString log;
    // Stops at the first argument that is no option, so common options behind it are not
    // recognised. A negative coordinate such as "-33.9" has a single dash and ends the loop too.
    // "--ref" is left for the place search, which takes two values after it.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--")) && args.first() != QLatin1String("--ref")) {
      const QString option = args.takeFirst();
      if (args.isEmpty()) {
        std::fprintf(stderr, "qvinfo %s: %s needs a value\n", command, qUtf8Printable(option));
        return false;
      }
      const QString value = args.takeFirst();
      if (option == QLatin1String("--config")) {
        folders.ConfigFile = QFileInfo(value).absoluteFilePath();
      } else if (option == QLatin1String("--data-folder")) {
        // The folder below it is created at once, before the settings are made with these folders.
        folders.DocumentsFolder = value;
        ForcePrivateDirectories(value + QStringLiteral("/Quorvel_beta"));
      } else if (option == QLatin1String("--log")) {
        log = value;
      } else {
        std::fprintf(stderr, "qvinfo %s: unknown option %s\n", command, qUtf8Printable(option));
        return false;
      }
    }
    // Set up before the settings, so that the log is already in place while they load.
    if (!log.isEmpty()) {
      Logger = std::make_unique<TQelLogger>(log);
      Logger->SetAllEnabled(true);
      Logger->SetActive(true);
      GLogger = Logger.get();
    }
    Settings = std::make_unique<TSettings>(folders, MakeSettingsLists);
    // A load that throws is reported like a bad option: a message on stderr and false, which the
    // callers turn into exit code 2.
    try {
      Settings->Load();
    } catch (const std::exception &e) {
      std::fprintf(stderr, "qvinfo %s: %s\n", command, e.what());
      return false;
    }
    // These calls pass loaded values on to process-wide state, so they must follow the load. The
    // geonames command later gets its settings and cache back through global functions and not
    // from this object.
    ApplyGeoNamesSettings(*Settings);
    SetLocationCacheFolder(Settings->DataFolder());
    SetTimeZoneDataFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/tzdata"));
    return true;
  }
};

// Reads two neighbouring arguments, starting at the given index. A missing one reads as an empty
// string, which is no number, so a short list gives false and not an access beyond the end. The
// outputs may be overwritten even then.
bool ReadPosition(const QStringList &args, int first, double &latitude, double &longitude) {
  bool okLat = false;
  bool okLon = false;
  latitude = args.value(first).toDouble(&okLat);
  longitude = args.value(first + 1).toDouble(&okLon);
  return okLat && okLon && IsValidCoordinate(latitude, longitude);
}

// The local time as days since 30 December 1899, with the time of day as the fraction. Noon on 1
// January 1900 gives 2.5: two whole days and 43200000 / 86400000.
double Now() {
  const QDateTime now = QDateTime::currentDateTime();
  return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Takes the list by value because Parse removes options from it. The exit code is 2 for wrong
// usage and 1 for a lookup that failed.
int RunGeoNames(QStringList args) {
  TRunContext context;
  if (!context.Parse(args, "geonames")) return 2;
  double latitude = 0;
  double longitude = 0;
  // The request word stands at index 0 and the position at 1 and 2. The position is checked first;
  // an unknown word only shows at the end, when no branch has taken it.
  if (args.size() != 3 || !ReadPosition(args, 1, latitude, longitude)) {
    std::fprintf(stderr, "usage: qvinfo geonames [OPTIONS] places|height|timezone LAT LON\n");
    return 2;
  }
  const QString input = args.join(QLatin1Char(' '));
  if (args[0] == QLatin1String("places")) {
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(),
                     context.Settings->GetCountryNamesLanguage());
    QString error;
    // An error can come in two ways. False means the request failed, perhaps without a text, hence
    // the fallback. True with a text means that the service answered with an error of its own,
    // which is handled next.
    if (!lookup.GetLocationInfo(latitude, longitude, error)) {
      qvinfo::PrintError(input, error.isEmpty() ? QStringLiteral("the request failed") : error);
      return 1;
    }
    if (!error.isEmpty()) {
      qvinfo::PrintError(input, QStringLiteral("the service reports: %1").arg(error));
      return 1;
    }
    // A lookup that succeeds without candidates prints nothing and still returns 0.
    for (const auto &item : lookup.Items) {
      qvinfo::PrintJson({{QStringLiteral("country_code"), QString::fromLatin1(item->CountryCode)},
                         {QStringLiteral("country"), item->Country},
                         {QStringLiteral("state"), item->State},
                         {QStringLiteral("city"), item->City},
                         {QStringLiteral("sublocation"), item->Sublocation},
                         {QStringLiteral("distance_km"), item->Distance}});
    }
    return 0;
  }
  if (args[0] == QLatin1String("height")) {
    double height = 0;
    if (!GetAltitudeFromWeb(height, context.Settings->ElevationService, latitude, longitude)) {
      qvinfo::PrintError(input, QStringLiteral("the request failed"));
      return 1;
    }
    // A value of -10000 or less is printed as null and not as a height, so readers of the output
    // need not know that limit.
    qvinfo::PrintJson({{QStringLiteral("height"), height <= -10000 ? QJsonValue() : QJsonValue(height)}});
    return 0;
  }
  if (args[0] == QLatin1String("timezone")) {
    QString zone;
    double offset = kUnsetTimeZoneOffset;
    // The current time goes along because the offset of a zone can depend on the date, through
    // daylight saving time.
    if (!GetTimeZoneFromWeb(context.Settings->TimeZoneConsiderDst, zone, offset, Now(), latitude, longitude)) {
      qvinfo::PrintError(input, QStringLiteral("no time zone found"));
      return 1;
    }
    // The offset is a fraction of a day and a day has 1440 minutes. For 5.5 hours it is about
    // 0.229167, which gives 330 after rounding; without the rounding the product might not be
    // whole.
    qvinfo::PrintJson({{QStringLiteral("zone"), zone}, {QStringLiteral("utc_offset_minutes"), qRound(offset * 1440)}});
    return 0;
  }
  std::fprintf(stderr, "qvinfo geonames: unknown request %s\n", qUtf8Printable(args[0]));
  return 2;
}

int RunFavorites(QStringList args) {
  TRunContext context;
  if (!context.Parse(args, "favorites")) return 2;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: qvinfo favorites [OPTIONS] FILE\n");
    return 2;
  }
  // Tested before the load, so that a missing file gets its own message and not that of the
  // reader.
  if (!QFileInfo(args[0]).isFile()) {
    qvinfo::PrintError(args[0], QStringLiteral("no such file"));
    return 1;
  }
  TLocationFavorites favorites;
  try {
    favorites.LoadFromFile(args[0], false);
  } catch (const std::exception &e) {
    qvinfo::PrintError(args[0], QString::fromUtf8(e.what()));
    return 1;
  }
  // One line per favourite, in the order the list holds them.
  for (int i = 0; i < favorites.GetCount(); ++i) {
    const TLocationFavorite *f = favorites.GetItem(i);
    qvinfo::PrintJson({{QStringLiteral("name"), f->Name},
                       {QStringLiteral("lat"), f->Latitude},
                       {QStringLiteral("lng"), f->Longitude},
                       {QStringLiteral("radius"), f->Radius},
                       {QStringLiteral("auto_assign"), f->AutoAssign},
                       {QStringLiteral("snap"), f->Snap},
                       {QStringLiteral("altitude"), f->Altitude},
                       {QStringLiteral("tz"), QString::fromLatin1(f->TimeZoneId)},
                       {QStringLiteral("country_code"), f->CountryCode},
                       {QStringLiteral("country"), f->Country},
                       {QStringLiteral("state"), f->State},
                       {QStringLiteral("city"), f->City},
                       {QStringLiteral("sublocation"), f->Sublocation},
                       {QStringLiteral("keywords"), QJsonArray::fromStringList(f->Keywords)}});
  }
  // The last line has a different shape from those before it: a single value with the whole list
  // as the map gets it. It is printed even when the list is empty.
  qvinfo::PrintJson({{QStringLiteral("map_json"), FavoritesToJson(favorites)}});
  return 0;
}

// Prints the file named in the arguments and not the cache in use: the entries are read into an
// object of its own, apart from the one that Parse points at the data folder.
int RunLocationCache(QStringList args) {
  TRunContext context;
  if (!context.Parse(args, "location-cache")) return 2;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: qvinfo location-cache [OPTIONS] FILE\n");
    return 2;
  }
  if (!QFileInfo(args[0]).isFile()) {
    qvinfo::PrintError(args[0], QStringLiteral("no such file"));
    return 1;
  }
  TCoordinateInfoItems cache;
  cache.LoadFromFile(args[0]);
  // The entries are plain pointers obtained from the local cache object, which stays alive until
  // the function returns.
  for (const TCoordinateInfoItem *item : cache.ItemsByTime()) {
    QJsonArray places;
    // The places of an entry are nested in its line, so one position gives one line however many
    // places it has. Without places the array is empty.
    for (const auto &l : item->Locations)
      places.append(QJsonObject{{QStringLiteral("country_code"), QString::fromLatin1(l->CountryCode)},
                                {QStringLiteral("country"), l->Country},
                                {QStringLiteral("state"), l->State},
                                {QStringLiteral("city"), l->City},
                                {QStringLiteral("sublocation"), l->Sublocation},
                                {QStringLiteral("distance_km"), l->Distance}});
    qvinfo::PrintJson({{QStringLiteral("key"), TCoordinateInfoItems::Key(item->Latitude, item->Longitude)},
                       {QStringLiteral("time_stamp"), item->TimeStamp},
                       {QStringLiteral("srtm3"), item->AltitudeSrtm3},
                       {QStringLiteral("gtopo30"), item->AltitudeGtopo30},
                       {QStringLiteral("tz"), QString::fromLatin1(item->TimeZoneId)},
                       {QStringLiteral("places"), places}});
  }
  return 0;
}

// The results of a place search as the program gets them, nearest to the reference position first.
int RunPlaceSearch(QStringList args) {
  TRunContext context;
  if (!context.Parse(args, "place-search")) return 2;
  TGeoCoordinate reference;
  // Parse has left this option at the front. With "--ref 52.5 13.4 cafe" the numbers are read from
  // index 1 and 2, and dropping three arguments leaves "cafe". Without it the reference keeps its
  // default value.
  if (!args.isEmpty() && args.first() == QLatin1String("--ref")) {
    if (args.size() < 3 || !ReadPosition(args, 1, reference.Latitude, reference.Longitude)) {
      std::fprintf(stderr, "qvinfo place-search: --ref needs a valid LAT LON\n");
      return 2;
    }
    args = args.mid(3);
  }
  // A query of several words has to be quoted into one argument. A blank one is refused before any
  // request is made.
  if (args.size() != 1 || args.first().trimmed().isEmpty()) {
    std::fprintf(stderr, "usage: qvinfo place-search [OPTIONS] [--ref LAT LON] QUERY\n");
    return 2;
  }
  TLocationSearch search(nullptr);
  // Address and timeout come from the settings and must be set before the search starts.
  search.BaseUrl = context.Settings->NominatimWebserviceUrl;
  search.TimeoutMs = context.Settings->InternetTimeout;
  const bool found = search.Search(reference, args.first(), true);
  // False alone is not taken as failure: if places were read and no parse error was noted, they
  // are printed below. The same flag picks between the two messages.
  if (!found && (search.ParseErrorShown || search.GetCount() == 0)) {
    // A failed download leaves an empty reply, which reads as no document either.
    qvinfo::PrintError(args.first(), search.ParseErrorShown
                                         ? QStringLiteral("the service gave no readable reply")
                                         : QStringLiteral("no place found"));
    return 1;
  }
  for (int i = 0; i < search.GetCount(); ++i) {
    const TLocationSearchItem &item = *search.GetItem(i);
    qvinfo::PrintJson({{QStringLiteral("osm_id"), item.OsmId},
                       {QStringLiteral("place_id"), item.PlaceId},
                       {QStringLiteral("name"), item.DisplayName},
                       {QStringLiteral("lat"), item.Position.Latitude},
                       {QStringLiteral("lon"), item.Position.Longitude},
                       {QStringLiteral("distance_m"), item.Distance},
                       {QStringLiteral("polygon"), item.IsPolygon()}});
  }
  return 0;
}

// Must stay above the registrations. They join it into their usage texts during static
// initialization, which runs in the order of definition within a file. The space at the end
// separates it from what follows.
const QString kOptions = QStringLiteral("[--config FILE] [--data-folder DIR] [--log FILE] ");

// The four registrations share the option text because their handlers all start with the same
// Parse.
qvinfo::Register geonames(QStringLiteral("geonames"),
                          {kOptions + QStringLiteral("places|height|timezone LAT LON"),
                           QStringLiteral("place candidates, ground height or time zone of a position from the place "
                                          "service of the settings, through the location cache of the data folder"),
                           RunGeoNames});
qvinfo::Register placeSearch(QStringLiteral("place-search"),
                             {kOptions + QStringLiteral("[--ref LAT LON] QUERY"),
                              QStringLiteral("the places the place search of the settings finds for QUERY, nearest "
                                             "to the reference position first"),
                              RunPlaceSearch});
qvinfo::Register favorites(QStringLiteral("favorites"),
                           {kOptions + QStringLiteral("FILE"),
                            QStringLiteral("the location favourites of a favorites.xml, then the map's JSON"),
                            RunFavorites});
qvinfo::Register cache(QStringLiteral("location-cache"),
                       {kOptions + QStringLiteral("FILE"),
                        QStringLiteral("the entries of a location_cache.dat, newest first"), RunLocationCache});

}  // namespace
