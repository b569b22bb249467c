/*
 * Remembers what was learned about positions: places, two heights and a time-zone id per entry.
 * Entries are found by rounded coordinates and owned by the cache, which hands out plain pointers
 * to them. The whole set can be written to a binary file and read back, where reading must follow
 * the exact field order of writing. One shared cache also carries the time-zone database; its
 * folder has to be set before saving has any effect.
 */
#include "locations/LocationCache.h"

#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"
#include "common/storage/StreamEncoding.h"
#include "common/values/DateTimeValue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace quorvel {

namespace {

// Every record needs at least this many bytes, so a count beyond bytes left / this cannot be right.
constexpr qint64 kMinItemRecordSize = 4 + 5 * 8 + 4 + 4;
// Comes to 33 bytes, so 660 bytes left in the stream allow a count of at most 20 locations.
constexpr qint64 kMinLocationRecordSize = 1 + 6 * 4 + 8;

}  // namespace

TCoordinateInfoItem::TCoordinateInfoItem(double latitude, double longitude)
    : TimeStamp(CurrentDateTimeValue()), Latitude(latitude), Longitude(longitude) {}

// Stores copies and renews the time stamp, while heights and time zone stay. The argument must not
// be this item's own Locations, which is emptied first.
void TCoordinateInfoItem::SetLocations(const std::vector<std::unique_ptr<TLocationInfo>> &locations) {
  Locations.clear();
  for (const auto &location : locations) Locations.push_back(std::make_unique<TLocationInfo>(*location));
  TimeStamp = CurrentDateTimeValue();
}

const TLocationInfo *TCoordinateInfoItem::GetLocation(int index) const {
  return index >= 0 && index < GetLocationCount() ? Locations[static_cast<size_t>(index)].get() : nullptr;
}

QString TCoordinateInfoItems::Key(double latitude, double longitude) {
  return QString::number(latitude, 'f', 4) + QLatin1Char(';') + QString::number(longitude, 'f', 4);
}

TCoordinateInfoItem *TCoordinateInfoItems::FindItem(double latitude, double longitude) const {
  const auto found = FItems.constFind(Key(latitude, longitude));
  return found != FItems.constEnd() ? found->get() : nullptr;
}

// The item lives on the heap, so the pointer stays valid while the entry remains in the cache,
// even as others are added. The entry keeps the coordinates of the first request, not those of
// later ones that round to the same key.
TCoordinateInfoItem *TCoordinateInfoItems::FindOrAddItem(double latitude, double longitude) {
  if (TCoordinateInfoItem *item = FindItem(latitude, longitude)) return item;
  auto item = std::make_shared<TCoordinateInfoItem>(latitude, longitude);
  FItems.insert(Key(latitude, longitude), item);
  return item.get();
}

void TCoordinateInfoItems::AddLocations(const std::vector<std::unique_ptr<TLocationInfo>> &locations, double latitude,
                                        double longitude) {
  FindOrAddItem(latitude, longitude)->SetLocations(locations);
}

void TCoordinateInfoItems::LoadFromFile(const QString &fileName) {
  QFile file(fileName);
  // No file is the normal state before the first save, so it is not logged.
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    GLog(lcError, QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return;
  }
  LoadFromData(file.readAll());
}

// Adds to the entries already present. An item is inserted after its last field was read, so a
// record cut off in the middle is dropped whole.
void TCoordinateInfoItems::LoadFromData(const QByteArray &data) {
  QBuffer stream;
  stream.setData(data);
  stream.open(QIODevice::ReadOnly);
  try {
    // Data with a format number of 1 or less is ignored; SaveToData writes 2.
    if (StreamReadInt(stream) <= 1) return;
    const qint32 count = StreamReadInt(stream);
    for (qint32 i = 0; i < count; ++i) {
      // Checked per record, so a wrong count cannot keep the loop running past the data. The
      // smallest record is two integers, five doubles and an empty string: 8 + 40 + 4 = 52 bytes.
      if (stream.bytesAvailable() < kMinItemRecordSize) return;
      StreamReadInt(stream);  // record version
      const double timeStamp = StreamReadDouble(stream);
      const double latitude = StreamReadDouble(stream);
      const double longitude = StreamReadDouble(stream);
      auto item = std::make_shared<TCoordinateInfoItem>(latitude, longitude);
      // The constructor stamped the item with the current time; without the saved one, loaded
      // entries would all look new when sorted by age.
      item->TimeStamp = timeStamp;
      item->AltitudeSrtm3 = StreamReadDouble(stream);
      item->AltitudeGtopo30 = StreamReadDouble(stream);
      item->TimeZoneId = StreamReadString(stream);
      const qint32 locations = StreamReadInt(stream);
      // Rejects a negative or impossible count before any location is created from it.
      if (locations < 0 || locations > stream.bytesAvailable() / kMinLocationRecordSize) return;
      for (qint32 j = 0; j < locations; ++j) item->Locations.push_back(TLocationInfo::CreateFromStream(stream));
      const QString key = Key(latitude, longitude);
      // An entry already in memory wins over the one from the file, as does the first of two
      // records with the same key.
      if (!FItems.contains(key)) FItems.insert(key, item);
    }
  } catch (const StreamError &) {
    // A damaged file keeps the entries read before the damage.
  }
}

// Newest first. The pointers belong to the cache and are valid as long as their entries are.
std::vector<const TCoordinateInfoItem *> TCoordinateInfoItems::ItemsByTime() const {
  std::vector<const TCoordinateInfoItem *> items;
  for (const auto &item : FItems) items.push_back(item.get());
  std::stable_sort(items.begin(), items.end(),
                   [](const TCoordinateInfoItem *a, const TCoordinateInfoItem *b) { return a->TimeStamp > b->TimeStamp; });
  return items;
}

QByteArray TCoordinateInfoItems::SaveToData() const {
  std::vector<const TCoordinateInfoItem *> items = ItemsByTime();
  // Because of the sorting, the oldest entries are the ones left out. The cache in memory keeps
  // them.
  if (items.size() > static_cast<size_t>(kMaxSavedItems)) items.resize(static_cast<size_t>(kMaxSavedItems));
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  // From here on the order of writes is the file format; LoadFromData has to change along with it.
  StreamWriteInt(stream, 2);
  StreamWriteInt(stream, static_cast<qint32>(items.size()));
  for (const TCoordinateInfoItem *item : items) {
    StreamWriteInt(stream, 1);
    StreamWriteDouble(stream, item->TimeStamp);
    StreamWriteDouble(stream, item->Latitude);
    StreamWriteDouble(stream, item->Longitude);
    StreamWriteDouble(stream, item->AltitudeSrtm3);
    StreamWriteDouble(stream, item->AltitudeGtopo30);
    StreamWriteString(stream, item->TimeZoneId);
    StreamWriteInt(stream, item->GetLocationCount());
    for (const auto &location : item->Locations) location->WriteToStream(stream);
  }
  return stream.data();
}

void TCoordinateInfoItems::SaveToFile(const QString &fileName) const {
  WriteFileSafely(fileName, SaveToData());
}

TCoordinateInfoItems &GetLocationCache() {
  static TCoordinateInfoItems cache;
  return cache;
}

void SetLocationCacheFolder(const QString &folder) {
  TCoordinateInfoItems &cache = GetLocationCache();
  cache.Folder = folder;
  // An empty folder switches saving off, as SaveLocationCache tests for it; entries in memory
  // stay.
  if (folder.isEmpty()) return;
  if (!cache.Folder.endsWith(QLatin1Char('/'))) cache.Folder += QLatin1Char('/');
  cache.LoadFromFile(cache.Folder + QStringLiteral("location_cache.dat"));
}

// GetTimeZoneFromWeb searches this same database, so the folder should be set before the first
// time zone is asked for.
void SetTimeZoneDataFolder(const QString &folder) { GetLocationCache().TZData.LoadFromFolder(folder); }

// A failed write is logged and goes no further, so the caller does not learn of it.
void SaveLocationCache() {
  const TCoordinateInfoItems &cache = GetLocationCache();
  if (cache.Folder.isEmpty()) return;
  try {
    cache.SaveToFile(cache.Folder + QStringLiteral("location_cache.dat"));
  } catch (const std::exception &e) {
    GLog(lcError, QStringLiteral("The location cache was not saved"), &e);
  }
}

}  // namespace quorvel
