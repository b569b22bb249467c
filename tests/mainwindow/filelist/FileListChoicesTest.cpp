/*
 * Checks the choices behind the file list that need no widget: favourite folders, recent sort
 * fields, the sort field in effect, the width of the directory box, and the field layouts of
 * columns, captions and hints. The helpers for folders and sort fields change a list passed in by
 * the caller. The layouts are written to TFilesKeys and read back, with defaults where a set has
 * no stored data.
 */
#include "mainwindow/filelist/FavoriteFolders.h"
#include "mainwindow/filelist/FileListLayouts.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

TEST(FavoriteFolders, KeptSortedComparedExactlyAndPrunedOfMissingFolders) {
  QTemporaryDir root;
  QDir(root.path()).mkdir("Photos");
  QDir(root.path()).mkdir("photos");
  QStringList favorites;
  EXPECT_TRUE(AddFavoriteFolder(favorites, root.filePath("photos/")));
  EXPECT_TRUE(AddFavoriteFolder(favorites, root.filePath("Photos")));
  // The same folder with a final "/" is no new favourite; a folder differing only in case is.
  EXPECT_FALSE(AddFavoriteFolder(favorites, root.filePath("photos")));
  EXPECT_FALSE(AddFavoriteFolder(favorites, QString()));
  // The order is by character code, so "Photos" comes before "photos" although it was added
  // second.
  EXPECT_EQ(favorites, QStringList({root.filePath("Photos"), root.filePath("photos")}));
  EXPECT_TRUE(IsFavoriteFolder(favorites, root.filePath("Photos/")));
  EXPECT_FALSE(IsFavoriteFolder(favorites, root.filePath("PHOTOS")));

  // This folder was never created, yet it can be added: existence is checked only when missing
  // favourites are looked for.
  AddFavoriteFolder(favorites, root.filePath("gone"));
  EXPECT_EQ(MissingFavoriteFolders(favorites), QStringList({root.filePath("gone")}));
  EXPECT_EQ(RemoveMissingFavoriteFolders(favorites), 1);
  EXPECT_EQ(favorites.size(), 2);
  EXPECT_TRUE(RemoveFavoriteFolder(favorites, root.filePath("photos/")));
  // The folder was removed just before, so a second removal reports that nothing changed.
  EXPECT_FALSE(RemoveFavoriteFolder(favorites, root.filePath("photos")));
}

TEST(RecentSortFields, NewestFirstAtMostFiveWithoutDoubles) {
  QList<qint32> recent;
  // Each field goes to the front. When 3 arrives as the sixth, the oldest one, 43, drops off the
  // end.
  for (int field : {43, 5, 27, 15, 2, 3}) AddRecentSortField(recent, field);
  EXPECT_EQ(recent, QList<qint32>({3, 2, 15, 27, 5}));
  AddRecentSortField(recent, 27);
  // 27 is already in the list, so it moves from fourth place to the front and no other field is
  // lost.
  EXPECT_EQ(recent, QList<qint32>({27, 3, 2, 15, 5}));
}

// With the folder column hidden, its own tag in the recent list is skipped and 43 is taken as the
// next newest. If nothing else is left, the result is 1. A shown folder column or any other field,
// such as 27, stays as it is.
TEST(EffectiveSortField, TheHiddenFolderColumnGivesWayToTheNewestOtherField) {
  struct Case {
    int field;
    QList<qint32> recent;
    bool folderShown;
    int expected;
  };
  const Case cases[] = {
      {kFolderColumnTag, {kFolderColumnTag, 43, 5}, false, 43},
      {kFolderColumnTag, {kFolderColumnTag}, false, 1},
      {kFolderColumnTag, {43}, true, kFolderColumnTag},
      {27, {kFolderColumnTag}, false, 27},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EffectiveSortField(c.field, c.recent, c.folderShown), c.expected) << c.field << " " << c.folderShown;
}

TEST(DirectoryBoxWidth, FollowsTheToolbarWithinItsLimits) {
  struct Case {
    int toolbar;
    bool small;
    int expected;
  };
  // Results stay between 100 and 500: a toolbar of 0 still gives 100 and one of 1200 gives no more
  // than 500. At the same width of 600 the small setting leaves more room, 370 against 300.
  const Case cases[] = {{600, true, 370}, {600, false, 300}, {300, true, 100}, {1200, false, 500}, {0, false, 100}};
  for (const Case &c : cases) EXPECT_EQ(DirectoryBoxWidth(c.toolbar, c.small), c.expected) << c.toolbar;
}

TEST(FileListLayouts, DefaultsOfEachSet) {
  TFileListLayouts layouts;
  TFilesKeys keys;  // no blobs: every set takes its defaults
  layouts.Load(keys);
  // Every field is a column; the name is column 0, so it is not among the tags.
  const QVector<int> columns = layouts.ReportColumnTags(false);
  EXPECT_EQ(columns.size(), TImageInfoFields::kFieldCount - 1);
  EXPECT_FALSE(columns.contains(Ord(T::Filename)));
  // Passing true puts the folder column in front of the other tags.
  EXPECT_EQ(layouts.ReportColumnTags(true).first(), kFolderColumnTag);
  EXPECT_EQ(layouts.CaptionFieldCount(), 7);
  // The argument limits the result to the first fields of the captions, here 2 of the 7.
  EXPECT_EQ(layouts.CaptionFieldTags(2), QVector<int>({Ord(T::ExifTakenDate), Ord(T::GpsCoordinates)}));
  EXPECT_EQ(layouts.Hints.GetVisibleField(0)->FieldType, T::ExifTakenDate);
  EXPECT_EQ(layouts.Hints.GetVisibleField(10)->FieldType, T::ExifModel);
  EXPECT_TRUE(layouts.Hints.ShowThumbnail);
  EXPECT_FALSE(layouts.HintsThumbs.ShowThumbnail);
  EXPECT_TRUE(layouts.HintsThumbs.ShowFileName);
  EXPECT_EQ(layouts.MapHints.GetVisibleCount(), 6);
  EXPECT_EQ(layouts.MapHints.GetVisibleField(1)->FieldType, T::IptcSublocation);
  EXPECT_TRUE(layouts.MapHints.ShowFileName);
  EXPECT_TRUE(layouts.IsFieldShown(Ord(T::Rating), 0, 0));
  // Two caption fields are the taken date and the coordinates, so the rating isn't among them; the
  // taken date is there even with one field.
  EXPECT_FALSE(layouts.IsFieldShown(Ord(T::Rating), 1, 2));
  EXPECT_TRUE(layouts.IsFieldShown(Ord(T::ExifTakenDate), 1, 1));
}

TEST(FileListLayouts, ColumnOrderAndWidthsSurviveTheSettings) {
  TFileListLayouts layouts;
  // By default every field is a visible column, so all are hidden first to leave just the four
  // chosen below.
  for (int i = 0; i < layouts.Columns.GetCount(); ++i) layouts.Columns.GetField(i)->Visible = false;
  for (T type : {T::Filename, T::ExifModel, T::Rating, T::ExifTakenDate}) layouts.Columns.SetVisible(type, true);
  // The user moved the taken date to the front and widened the rating.
  layouts.StoreColumnOrder({Ord(T::ExifTakenDate), kFolderColumnTag, Ord(T::ExifModel), Ord(T::Rating)});
  layouts.Columns.SetWidth(T::Rating, 77);
  layouts.Captions.SetVisible(T::ExifMake, true);
  layouts.MapHints.SetVisible(T::ExifISO, false);
  TFilesKeys keys;
  layouts.Store(keys);
  // Clearing this one blob after storing makes Load fall back to the report hints for the
  // thumbnails, while the other sets are read from their own data.
  keys.HintsDataThumbs.clear();

  TFileListLayouts read;
  read.Load(keys);
  // The order is the one stored above. The file name is visible too but is column 0 and has no
  // tag, and the folder tag is left out because false is passed.
  EXPECT_EQ(read.ReportColumnTags(false), QVector<int>({Ord(T::ExifTakenDate), Ord(T::ExifModel), Ord(T::Rating)}));
  EXPECT_EQ(read.Columns.FieldByType(T::Rating)->Width, 77);
  EXPECT_GE(read.Captions.IndexOfVisible(T::ExifMake), 0);
  // A negative index means the field is hidden.
  EXPECT_LT(read.MapHints.IndexOfVisible(T::ExifISO), 0);
  // Six map hint fields are visible by default, and hiding the ISO value leaves five.
  EXPECT_EQ(read.MapHints.GetVisibleCount(), 5);
  // Without a blob of their own the thumbnail hints take the report hints.
  EXPECT_TRUE(read.HintsThumbs.ShowThumbnail);

  // A damaged blob is read as far as it goes and never throws.
  keys.ListviewData = QByteArray("\x03\x05", 2);
  EXPECT_NO_THROW(read.Load(keys));
}

}  // namespace
}  // namespace quorvel
