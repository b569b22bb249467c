#include "mainwindow/filelist/FolderNavigation.h"

#include "imagedata/formats/FileFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A list that shows a folder only when it exists, as the file list does.
struct FakeList {
  QString folder;
  void Browse(const QString &path) {
    if (QDir(path).exists()) folder = path;
  }
};

TEST(FolderHistory, BackAndNextWithMissingFoldersAndCollections) {
  QTemporaryDir root;
  for (const char *name : {"a", "b", "c"}) QDir(root.path()).mkdir(name);
  FakeList list;
  TFolderHistory history;
  const auto browse = [&](const QString &path) { list.Browse(path); };
  const auto current = [&] { return list.folder; };
  for (const char *name : {"a", "b", "b/", "c"}) {
    list.Browse(root.filePath(name));
    history.Add(root.filePath(name));
  }
  EXPECT_EQ(history.Count(), 3);  // "b/" is the current "b"
  EXPECT_EQ(history.Index(), 2);

  history.GoBack(false, browse, current);
  EXPECT_EQ(list.folder, root.filePath("b"));
  EXPECT_EQ(history.Index(), 1);

  // In a collection Back shows the current entry again, without moving.
  list.folder = QString();
  history.GoBack(true, browse, current);
  EXPECT_EQ(list.folder, root.filePath("b"));
  EXPECT_EQ(history.Index(), 1);

  // The previous folder is gone: the list stays and so does the position.
  ASSERT_TRUE(QDir(root.filePath("a")).removeRecursively());
  history.GoBack(false, browse, current);
  EXPECT_EQ(list.folder, root.filePath("b"));
  EXPECT_EQ(history.Index(), 1);

  history.GoNext(browse, current);
  EXPECT_EQ(list.folder, root.filePath("c"));
  EXPECT_EQ(history.Index(), 2);

  // A new folder after stepping back drops the entries ahead.
  history.GoBack(false, browse, current);
  history.Add(root.filePath("a/../c/.."));
  EXPECT_EQ(history.Entries(), QStringList({root.filePath("a"), root.filePath("b"), root.path()}));
}

TEST(FolderNavigation, ATypedTildeIsTheHomeFolder) {
  struct Case {
    QString typed;
    QString home;
    QString expected;
  };
  const Case cases[] = {
      {"~", "/home/a b", "/home/a b"},
      {"~/", "/home/a b", "/home/a b"},
      {"~/Pictures", "/home/a b", "/home/a b/Pictures"},
      {"~/Pictures/2024/", "/home/a b", "/home/a b/Pictures/2024"},
      {"~/Pictures", "/", "/Pictures"},
      // Only a leading "~" on its own or before "/": other users' homes and names with a "~" stay.
      {"~user/Pictures", "/home/a b", "~user/Pictures"},
      {"~~", "/home/a b", "~~"},
      {"/photos/~/x", "/home/a b", "/photos/~/x"},
      {"photos~", "/home/a b", "photos~"},
      {"/photos", "/home/a b", "/photos"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ExpandTypedFolder(c.typed, c.home), c.expected) << c.typed.toStdString() << " in " << c.home.toStdString();
}

TEST(FolderNavigation, NeighbourFoldersHoldImages) {
  QTemporaryDir root;
  for (const char *path : {"1/x.jpg", "2/notes.txt", "3/y.CR2", "3/sub/z.txt"}) {
    QDir().mkpath(QFileInfo(root.filePath(path)).path());
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TFileFormatGroups formats;
  const QString masks = NeighbourFolderMasks(formats);
  EXPECT_EQ(FindNeighbourFolder(root.filePath("2"), masks, true), root.filePath("3"));
  EXPECT_EQ(FindNeighbourFolder(root.filePath("2"), masks, false), root.filePath("1"));
  EXPECT_EQ(FindNeighbourFolder(root.filePath("3/sub"), masks, true).isEmpty(), false);
  EXPECT_EQ(FindNeighbourFolder("virtual:places", masks, true), kNoNeighbourFolder);
}

TEST(FolderNavigation, NeighbourSearchGivesUpOnAGeneratedTree) {
  QTemporaryDir root;
  // A deep tree of empty folders and an image beyond it; with no time at all the search gives up.
  QString deep = root.filePath("a");
  for (int level = 0; level < 30; ++level) deep += QStringLiteral("/d%1").arg(level);
  QDir().mkpath(deep);
  QDir(root.path()).mkdir("b");
  QFile file(root.filePath("b/x.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TFileFormatGroups formats;
  const QString masks = NeighbourFolderMasks(formats);
  EXPECT_EQ(FindNeighbourFolder(root.filePath("a"), masks, true, 5), root.filePath("b"));
  EXPECT_EQ(FindNeighbourFolder(root.filePath("a"), masks, true, -1), kNoNeighbourFolder);
}

}  // namespace
}  // namespace quorvel
