#include "mainwindow/filelist/FolderTreeModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvel {
namespace {

QStringList ChildNames(const TFolderTreeModel &model, const QModelIndex &parent) {
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row) names.append(model.data(model.index(row, 0, parent), Qt::DisplayRole).toString());
  return names;
}

// Only sub-folders are listed, by name whatever its case, and only
// when a folder is opened or looked up; files and hidden folders are passed over.
TEST(FolderTreeModel, ListsSubFoldersWhenOpened) {
  QTemporaryDir root;
  for (const char *folder : {"b", "A", "Photos", "photo", ".hidden/inner", "A/deep/deeper"})
    ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
  for (const char *file : {"x.jpg", "A/y.jpg"}) {
    QFile touch(root.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
  }
  TFolderTreeModel model;
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.FilePath(model.index(0, 0)), "/");

  const QModelIndex folder = model.IndexOf(root.path());
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(model.FilePath(folder), root.path());
  EXPECT_EQ(model.rowCount(folder), 0) << "not opened yet";
  EXPECT_TRUE(model.hasChildren(folder));
  ASSERT_TRUE(model.canFetchMore(folder));
  model.fetchMore(folder);
  EXPECT_FALSE(model.canFetchMore(folder));
  EXPECT_EQ(ChildNames(model, folder), QStringList({"A", "b", "photo", "Photos"}));

  const QModelIndex deep = model.IndexOf(root.filePath("A/deep/"));
  ASSERT_TRUE(deep.isValid());
  EXPECT_EQ(model.FilePath(deep), root.filePath("A/deep"));
  EXPECT_EQ(model.parent(model.parent(deep)), folder);
  EXPECT_EQ(ChildNames(model, model.parent(deep)), QStringList({"deep"})) << "no file among the folders";

  const QModelIndex empty = model.IndexOf(root.filePath("b"));
  model.fetchMore(empty);
  EXPECT_FALSE(model.hasChildren(empty));

  for (const QString &none : {root.filePath(".hidden/inner"), root.filePath("x.jpg"), root.filePath("missing"),
                              QStringLiteral("relative")})
    EXPECT_FALSE(model.IndexOf(none).isValid()) << none.toStdString();
}

// A folder made after its parent was read is found by its path, in its place among the others.
TEST(FolderTreeModel, AFolderMadeSinceItsParentWasReadJoinsTheTree) {
  QTemporaryDir root;
  for (const char *folder : {"a", "c"}) ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
  TFolderTreeModel model;
  const QModelIndex folder = model.IndexOf(root.path());
  model.fetchMore(folder);
  ASSERT_EQ(ChildNames(model, folder), QStringList({"a", "c"}));

  for (const char *made : {"B/new", ".later"}) ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(made)));
  const QModelIndex made = model.IndexOf(root.filePath("B/new"));
  ASSERT_TRUE(made.isValid());
  EXPECT_EQ(model.FilePath(made), root.filePath("B/new"));
  EXPECT_EQ(ChildNames(model, folder), QStringList({"a", "B", "c"}));
  EXPECT_EQ(model.FilePath(model.index(2, 0, folder)), root.filePath("c"));
  EXPECT_EQ(model.parent(model.parent(made)), folder);
  EXPECT_FALSE(model.IndexOf(root.filePath(".later")).isValid());
  EXPECT_EQ(model.rowCount(folder), 3);
}

// A folder whose name is not UTF-8 could not be browsed by its decoded name: the tree shows it whole
// (its bytes that are no text as "\xHH"), but it cannot be chosen or opened. A name with a line break
// is shown whole on one line.
TEST(FolderTreeModel, FoldersNotNamedInUtf8AreShownButCannotBeChosen) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sub")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("two\nlines")));
  ASSERT_EQ(mkdir((QFile::encodeName(root.path()) + "/sub\xfe").constData(), 0700), 0);
  TFolderTreeModel model;
  const QModelIndex folder = model.IndexOf(root.path());
  ASSERT_TRUE(folder.isValid());
  model.fetchMore(folder);
  EXPECT_EQ(ChildNames(model, folder), QStringList({"sub", "sub\\xFE", "two\\nlines"}));
  const QModelIndex notText = model.index(1, 0, folder);
  EXPECT_EQ(model.flags(notText), Qt::NoItemFlags);
  EXPECT_TRUE(model.FilePath(notText).isEmpty());
  EXPECT_FALSE(model.hasChildren(notText));
  EXPECT_FALSE(model.data(notText, Qt::ToolTipRole).toString().isEmpty());
  EXPECT_EQ(model.FilePath(model.index(2, 0, folder)), root.filePath(QStringLiteral("two\nlines")));
  EXPECT_TRUE(model.flags(model.index(2, 0, folder)) & Qt::ItemIsSelectable);
}

// A link to a folder is a folder of the tree; a link to a file or to nothing is not.
TEST(FolderTreeModel, LinksToFoldersAreListed) {
  QTemporaryDir root;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("inner")));
  QFile file(root.filePath("x.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("real")));
  for (const auto &[target, link] : {std::pair{elsewhere.path(), "linked"}, {root.filePath("x.jpg"), "file"},
                                     {root.filePath("gone"), "broken"}})
    ASSERT_TRUE(QFile::link(target, root.filePath(QString::fromLatin1(link))));
  TFolderTreeModel model;
  const QModelIndex folder = model.IndexOf(root.path());
  ASSERT_TRUE(folder.isValid());
  model.fetchMore(folder);
  EXPECT_EQ(ChildNames(model, folder), QStringList({"linked", "real"}));
  const QModelIndex inner = model.IndexOf(root.filePath("linked/inner"));
  ASSERT_TRUE(inner.isValid());
  EXPECT_EQ(model.FilePath(inner), root.filePath("linked/inner"));
}

}  // namespace
}  // namespace quorvel
