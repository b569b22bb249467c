#include "mapobjects/ExportThumbnailInfo.h"

#include "ThumbnailListBytes.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace quorvel {
namespace {

using test::TListedThumbnail;

TExportGoogleEarthThumbnailInfoList Load(const std::vector<TListedThumbnail> &records) {
  QByteArray bytes = test::ThumbnailListBytes(records);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TExportGoogleEarthThumbnailInfoList list;
  list.LoadFromStream(buffer);
  return list;
}

// A list written before version 5 names its images by file name, in the Windows page of the system
// that wrote it: an image takes such a record by its file name, ignoring case, unless a record of its
// own path exists; a record of a path never stands for another path's file of that name.
TEST(ExportThumbnailInfoList, OlderRecordsAreFoundByFileName) {
  const TExportGoogleEarthThumbnailInfoList list = Load({
      {.Version = 4, .Source = "Caf\xE9.JPG", .Thumbnail = "k4cafe000000.jpg", .Size = 111, .Width = 160},
      {.Version = 3, .Source = {}, .Thumbnail = "b.jpg", .Size = 222},
      {.Version = 5, .Source = "/photos/b.jpg", .Thumbnail = "k5b000000000.jpg", .Size = 333},
      {.Version = 5, .Source = "/trip/d.jpg", .Thumbnail = "k5d000000000.jpg", .Size = 444},
      {.Version = 4, .Source = "d.jpg", .Thumbnail = "k4d000000000.jpg", .Size = 555},
  });
  ASSERT_EQ(list.Count(), 5);
  const struct {
    const char *path;
    const char *thumbnail;  // empty: none found
  } cases[] = {
      {"/photos/café.jpg", "k4cafe000000.jpg"},
      {"/elsewhere/CAFÉ.jpg", "k4cafe000000.jpg"},
      {"/photos/b.jpg", "k5b000000000.jpg"},
      {"/other/b.jpg", "b.jpg"},
      {"/trip/d.jpg", "k5d000000000.jpg"},
      {"/home/d.jpg", "k4d000000000.jpg"},
      {"/photos/e.jpg", ""},
  };
  for (const auto &c : cases) {
    const TExportGoogleEarthThumbnailInfo *found = list.FindBySourceName(QString::fromUtf8(c.path));
    EXPECT_EQ(found ? found->ThumbnailName : QString(), QString::fromUtf8(c.thumbnail)) << c.path;
  }
  const TExportGoogleEarthThumbnailInfo *cafe = list.FindBySourceName(QStringLiteral("/photos/Café.JPG"));
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(cafe->SourceSize, 111);
  EXPECT_EQ(cafe->Width, 160);
  EXPECT_EQ(cafe->MarkerSize, 48);
  EXPECT_EQ(list.FindBySourceName(QStringLiteral("/other/b.jpg"))->MarkerSize, 48);
}

// What a list writes it reads back as it was, every record keyed by its path.
TEST(ExportThumbnailInfoList, WrittenRecordsReadBackByPath) {
  TExportGoogleEarthThumbnailInfoList list = Load({{.Source = "a.jpg", .Thumbnail = "k4a000000000.jpg"}});
  TExportGoogleEarthThumbnailInfoList fresh;
  fresh.AddOrGet(QStringLiteral("/photos/a.jpg"), list.GetItem(0)->ThumbnailName, 160, 80, 48);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  fresh.SaveToStream(buffer);
  buffer.seek(0);
  list.LoadFromStream(buffer);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.GetItem(0)->KeyedByFileName);
  EXPECT_EQ(list.FindBySourceName(QStringLiteral("/photos/a.jpg"))->ThumbnailName, QStringLiteral("k4a000000000.jpg"));
  EXPECT_EQ(list.FindBySourceName(QStringLiteral("/other/a.jpg")), nullptr);
}

}  // namespace
}  // namespace quorvel
