/*
 * Checks how a location cache keys its entries and what survives saving and loading. AddEntries
 * fills a cache with numbered places whose time stamps rise with the index, and the tests on order
 * and limits build on that. The tests on content go through SaveToData and LoadFromData in memory,
 * so that bytes can be cut or replaced between the two; the last test goes through a real file.
 */
#include "common/storage/StreamEncoding.h"
#include "locations/LocationCache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

// Entry i lies at latitude i * 0.01 and longitude 10 with the time stamp 40000 + i, so a higher
// index is a newer entry. Steps of 0.01 stay apart after the rounding to four decimals.
void AddEntries(TCoordinateInfoItems &cache, int count) {
  for (int i = 0; i < count; ++i) {
    TCoordinateInfoItem *item = cache.FindOrAddItem(i * 0.01, 10);
    item->TimeStamp = 40000 + i;
    std::vector<std::unique_ptr<TLocationInfo>> locations;
    locations.push_back(std::make_unique<TLocationInfo>("DE", "DEU", QStringLiteral("Deutschland"),
                                                        QStringLiteral("Bayern"), QStringLiteral("München %1").arg(i),
                                                        QStringLiteral("Schwabing"), 1.5));
    item->Locations.clear();
    for (auto &l : locations) item->Locations.push_back(std::move(l));
  }
}

TEST(LocationCache, KeysRoundToFourDecimalsWithADot) {
  EXPECT_EQ(TCoordinateInfoItems::Key(48.13724, -11.57556), QStringLiteral("48.1372;-11.5756"));
  TCoordinateInfoItems cache;
  TCoordinateInfoItem *first = cache.FindOrAddItem(48.13720, 11.5755);
  // 48.13722 and 11.57551 round to 48.1372 and 11.5755, the key made above, so the first entry
  // comes back and no second one is made.
  EXPECT_EQ(cache.FindOrAddItem(48.13722, 11.57551), first);
  EXPECT_EQ(first->Latitude, 48.13720);  // the position it was made with
}

TEST(LocationCache, AnEntryRoundTripsUnchanged) {
  TCoordinateInfoItems cache;
  TCoordinateInfoItem *zoneOnly = cache.FindOrAddItem(1, 2);
  zoneOnly->TimeZoneId = "Europe/Berlin";
  zoneOnly->TimeStamp = 45000.25;
  AddEntries(cache, 3);
  // -10000 has to come back as a value of its own, not as kNotAsked.
  cache.FindItem(0, 10)->AltitudeSrtm3 = -10000;
  TCoordinateInfoItems loaded;
  loaded.LoadFromData(cache.SaveToData());
  ASSERT_EQ(loaded.Count(), 4);
  const TCoordinateInfoItem *zone = loaded.FindItem(1, 2);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->TimeZoneId, "Europe/Berlin");
  EXPECT_EQ(zone->AltitudeSrtm3, TCoordinateInfoItem::kNotAsked);
  EXPECT_EQ(zone->AltitudeGtopo30, TCoordinateInfoItem::kNotAsked);
  EXPECT_EQ(zone->TimeStamp, 45000.25);
  EXPECT_EQ(zone->GetLocationCount(), 0);
  const TCoordinateInfoItem *place = loaded.FindItem(0.02, 10);
  ASSERT_TRUE(place && place->GetLocationCount() == 1);
  EXPECT_EQ(place->GetLocation(0)->City, QStringLiteral("München 2"));
  EXPECT_EQ(place->GetLocation(0)->ReceivedCity, QStringLiteral("München 2"));
  EXPECT_EQ(place->GetLocation(0)->CountryCode, "DEU");
  EXPECT_EQ(loaded.FindItem(0, 10)->AltitudeSrtm3, -10000);
}

TEST(LocationCache, TheNewest2000AreWritten) {
  TCoordinateInfoItems cache;
  AddEntries(cache, 2500);
  TCoordinateInfoItems loaded;
  loaded.LoadFromData(cache.SaveToData());
  EXPECT_EQ(loaded.Count(), 2000);
  // Of the indexes 0 to 2499 the oldest 500 go: 499, at 4.99, is the last one dropped, and 2499,
  // at 24.99, is the newest one kept.
  EXPECT_TRUE(loaded.FindItem(24.99, 10));
  EXPECT_FALSE(loaded.FindItem(4.99, 10));
}

TEST(LocationCache, DamagedFilesKeepWhatCanBeRead) {
  TCoordinateInfoItems cache;
  AddEntries(cache, 12);
  const QByteArray data = cache.SaveToData();
  // Newest first: the tenth record starts where nine records end.
  TCoordinateInfoItems nine;
  AddEntries(nine, 9);
  const qsizetype nineSize = nine.SaveToData().size();
  // The data begins with four bytes of version and four of entry count, little-endian, so ffffff7f
  // is 2147483647. Too large an entry count still yields the 12 entries present; a huge location
  // count spoils the first record, and nothing is kept.
  struct Case {
    const char *what;
    QByteArray bytes;
    int expected;
  } cases[] = {
      {"cut in the tenth entry", data.left(nineSize + 30), 9},
      {"version 1", QByteArray::fromHex("01000000") + data.mid(4), 0},
      {"a count beyond the bytes", data.left(4) + QByteArray::fromHex("ffffff7f") + data.mid(8), 12},
      {"a huge location count", data.left(8 + 4 + 40 + 4) + QByteArray::fromHex("ffffff7f"), 0},
      {"empty", QByteArray(), 0},
  };
  for (const Case &c : cases) {
    TCoordinateInfoItems loaded;
    loaded.LoadFromData(c.bytes);
    EXPECT_EQ(loaded.Count(), c.expected) << c.what;
  }
}

TEST(LocationCache, TheFileIsReplacedAndAFailedWriteThrows) {
  QTemporaryDir dir;
  TCoordinateInfoItems cache;
  AddEntries(cache, 2);
  const QString file = dir.filePath("location_cache.dat");
  cache.SaveToFile(file);
  TCoordinateInfoItems loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.Count(), 2);
  // The folder "missing" was never created and SaveToFile does not create it, so there is nowhere
  // to write.
  EXPECT_THROW(cache.SaveToFile(dir.filePath("missing/location_cache.dat")), Error);
}

}  // namespace
