#pragma once

#include "geo/OlsonTZData.h"
#include "locations/LocationInfo.h"

#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// What the web service said about one position.
class TCoordinateInfoItem {
 public:
  static constexpr double kNotAsked = -100000;

  TCoordinateInfoItem(double latitude, double longitude);

  void SetLocations(const std::vector<std::unique_ptr<TLocationInfo>> &locations);
  int GetLocationCount() const { return static_cast<int>(Locations.size()); }
  const TLocationInfo *GetLocation(int index) const;

  double TimeStamp;
  double Latitude;
  double Longitude;
  double AltitudeSrtm3 = kNotAsked;
  double AltitudeGtopo30 = kNotAsked;
  QByteArray TimeZoneId;
  std::vector<std::unique_ptr<TLocationInfo>> Locations;
};

// The program's cache of service answers, kept in location_cache.dat, with the time-zone database.
class TCoordinateInfoItems {
 public:
  static constexpr int kMaxSavedItems = 2000;

  TCoordinateInfoItems() = default;
  TCoordinateInfoItems(const TCoordinateInfoItems &) = delete;
  TCoordinateInfoItems &operator=(const TCoordinateInfoItems &) = delete;

  // "%.4f;%.4f" with "." as separator.
  static QString Key(double latitude, double longitude);

  TCoordinateInfoItem *FindItem(double latitude, double longitude) const;
  TCoordinateInfoItem *FindOrAddItem(double latitude, double longitude);
  void AddLocations(const std::vector<std::unique_ptr<TLocationInfo>> &locations, double latitude, double longitude);
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

  // Adds the file's entries that are not held yet; a missing, old or damaged file adds what it can.
  void LoadFromFile(const QString &fileName);
  void LoadFromData(const QByteArray &data);
  // The newest 2000 entries, written atomically; throws Error when the file cannot be written.
  void SaveToFile(const QString &fileName) const;
  QByteArray SaveToData() const;

  // Entries newest first, as the file holds them.
  std::vector<const TCoordinateInfoItem *> ItemsByTime() const;

  QString Folder;  // with a trailing "/"; empty: neither loaded nor saved
  TOlsonTZData TZData;

 private:
  QMap<QString, std::shared_ptr<TCoordinateInfoItem>> FItems;
};

// The one cache of the program.
TCoordinateInfoItems &GetLocationCache();
// Sets the folder of location_cache.dat and merges the file found there.
void SetLocationCacheFolder(const QString &folder);
void SetTimeZoneDataFolder(const QString &folder);
// Writes the cache into its folder at shut-down; a failure is logged, never thrown.
void SaveLocationCache();

}  // namespace quorvel
