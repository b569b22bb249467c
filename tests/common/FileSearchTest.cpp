/*
 * Exercises the folder search on small trees of empty files built in a temporary folder. Each test
 * creates files and links with Touch, Mkdir and QFile::link, runs a search, deletion or folder
 * step, and compares paths cut down to their part below the root. Symbolic links get special
 * attention: searching must not pass through them, and deleting must not reach what they point to.
 * Where the order inside a folder is not part of the promise, the results are sorted before they
 * are compared.
 */
#include "common/files/FileSearch.h"

#include "../support/Printers.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

class FileSearchTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Built from dir, so it must be declared after it. The closing slash lets names be appended
  // directly and lets Relative cut the whole prefix.
  QString root = dir.path() + "/";

  void Touch(const QString &relative) { ASSERT_TRUE(test::WriteFile(root + relative, {})) << relative.toStdString(); }
  void Mkdir(const QString &relative) { ASSERT_TRUE(QDir().mkpath(root + relative)); }
  // Paths below the root, in the order found.
  QStringList Relative(const QStringList &paths) const {
    QStringList result;
    for (const QString &p : paths) result << p.mid(root.size());
    return result;
  }
  static QStringList Sorted(QStringList list) {
    list.sort();
    return list;
  }
};

TEST_F(FileSearchTest, MasksComeInOrderAndMatchTheWholeExtension) {
  for (const char *name : {"c.tif", "a.jpg", "b.JPG", "d.jpeg", "e.txt", "sub/x.jpg"}) Touch(name);
  ASSERT_TRUE(QFile::link(root + "a.jpg", root + "link.jpg"));
  QStringList found;
  // A null character separates the masks. Results follow the order of the masks, so c.tif comes
  // last; the two jpg files may come in either order. link.jpg matches the mask but is a link and
  // is not reported, and sub/x.jpg is out of reach without recursion.
  FindFiles(found, dir.path(), QStringLiteral("*.jpg") + QChar(0) + QStringLiteral("*.tif"), false);
  const QStringList names = Relative(found);
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(Sorted(names.mid(0, 2)), (QStringList{"a.jpg", "b.JPG"}));
  EXPECT_EQ(names[2], "c.tif");

  found.clear();
  // d.jpeg begins with the same letters, but a mask must match the extension to its end.
  FindFiles(found, root, "*.jpe", false);
  EXPECT_TRUE(found.isEmpty());

  found.clear();
  FindFiles(found, root, "", false);
  EXPECT_EQ(Sorted(Relative(found)), (QStringList{"a.jpg", "b.JPG", "c.tif", "d.jpeg", "e.txt"}));

  found.clear();
  FindFiles(found, root + "missing", "*.*", true);
  EXPECT_TRUE(found.isEmpty());
}

TEST_F(FileSearchTest, RecursionIsDepthFirstAndNeverFollowsLinks) {
  for (const char *name : {"a.jpg", "s1/b.jpg", "s1/deep/c.jpg", "s2/d.jpg", "outside/e.jpg"}) Touch(name);
  ASSERT_TRUE(QFile::link(root + "outside", root + "s1/linked"));
  QStringList found;
  QList<int> markers;
  TFindFilesOptions options;
  options.Markers = &markers;
  FindFiles(found, root + "s1", "*.jpg", true, options);
  EXPECT_EQ(Relative(found), (QStringList{"s1/b.jpg", "s1/deep/c.jpg"}));
  // One marker belongs to each file found. It is not the position in the result: once the start
  // folder's files are skipped, c.jpg comes first and still has marker 1.
  EXPECT_EQ(markers, (QList<int>{0, 1}));

  found.clear();
  markers.clear();
  options.SkipStartFolderFiles = true;
  FindFiles(found, root + "s1", "*.jpg", true, options);
  EXPECT_EQ(Relative(found), QStringList{"s1/deep/c.jpg"});
  EXPECT_EQ(markers, QList<int>{1});
}

TEST_F(FileSearchTest, TheCallbackFiltersFilesAndTheCounterCountsFoldersWithResults) {
  for (const char *name : {"keep.jpg", "a/drop.jpg", "b/keep.jpg", "b/drop.jpg", "c/none.txt"}) Touch(name);
  QStringList entered;
  int folders = -1;
  QStringList found;
  TFindFilesOptions options;
  options.FolderCount = &folders;
  // The callback is asked in two ways: with an empty file name when a folder is entered, and with
  // a name for a file that matches the mask. Only the second answer decides anything.
  options.Callback = [&](const QString &folder, const QString &file, bool &accept) {
    if (file.isEmpty()) {
      entered << folder.mid(root.size());
      accept = false;  // a progress notice: its answer does not count
    } else {
      accept = file.startsWith("keep");
    }
  };
  FindFiles(found, root, "*.jpg", true, options);
  EXPECT_EQ(Sorted(Relative(found)), (QStringList{"b/keep.jpg", "keep.jpg"}));
  // The root and b each keep a file. The only match in a is refused and c has none, so neither
  // counts.
  EXPECT_EQ(folders, 2);
  EXPECT_EQ(Sorted(entered), (QStringList{"", "a/", "b/", "c/"}));

  found.clear();
  // Without the question for each file the filter is gone: both drop.jpg files come in as well,
  // and a now counts as the third folder.
  options.NoPerFileCallback = true;
  FindFiles(found, root, "*.jpg", true, options);
  EXPECT_EQ(found.size(), 4);
  EXPECT_EQ(folders, 3);
}

TEST_F(FileSearchTest, CancellingKeepsWhatWasFound) {
  for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "s/4.jpg"}) Touch(name);
  std::atomic_bool cancel = false;
  QStringList found;
  TFindFilesOptions options;
  options.Cancel = &cancel;
  options.Callback = [&](const QString &, const QString &file, bool &) {
    // The flag is raised while the first file is being asked about. That file is still kept, since
    // accept is left as it came in, and the search then ends before the second.
    if (!file.isEmpty()) cancel = true;
  };
  FindFiles(found, root, "*.jpg", true, options);
  EXPECT_EQ(found.size(), 1);
}

TEST_F(FileSearchTest, SubfoldersAndExtractFolders) {
  Touch("f.txt");
  Mkdir("one");
  Mkdir("two");
  ASSERT_TRUE(QFile::link(root + "one", root + "linked"));
  QStringList subfolders;
  GetSubfolders(subfolders, dir.path());
  EXPECT_EQ(Sorted(Relative(subfolders)), (QStringList{"one", "two"}));

  QStringList source{root + "f.txt", root + "one", root + "missing", root + "two"};
  QStringList target;
  ExtractFolders(source, target, false);
  EXPECT_EQ(Relative(target), (QStringList{"one", "two"}));
  EXPECT_EQ(source.size(), 4);
  target.clear();
  // With true the folders also leave the source list. What remains is the plain file and the
  // missing path, which is not a folder.
  ExtractFolders(source, target, true);
  EXPECT_EQ(Relative(source), (QStringList{"f.txt", "missing"}));
}

TEST_F(FileSearchTest, DeleteByMaskRemovesEmptiedFoldersAndStaysInsideTheTree) {
  for (const char *name : {"a.tmp", "keep.txt", "s1/b.TMP", "s2/c.tmp", "s2/keep.txt", "s3/deep/d.tmp"}) Touch(name);
  Touch("readonly.tmp");
  // A read-only file must go as well; the listing of what is left below would show it.
  QFile::setPermissions(root + "readonly.tmp", QFile::ReadOwner);
  QTemporaryDir outside;
  const QString outsideFile = outside.filePath("o.tmp");
  QFile(outsideFile).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(outside.path(), root + "s2/linked"));
  ASSERT_TRUE(QFile::link(outsideFile, root + "s1/link.tmp"));

  EXPECT_TRUE(DeleteFilesByMask(root + "s1", "*.tmp", false));
  EXPECT_FALSE(QFileInfo::exists(root + "s1/b.TMP"));
  EXPECT_FALSE(QFileInfo(root + "s1/link.tmp").isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outsideFile));  // only the link went

  // This puts an empty folder inside s1, which has no files left by now, so the recursive run has
  // to clear away a branch that holds nothing to delete.
  QDir().mkpath(root + "s1/again");
  EXPECT_TRUE(DeleteFilesByMask(root, "*.tmp", true));
  QStringList left;
  FindFiles(left, root, "*.*", true);
  EXPECT_EQ(Sorted(Relative(left)), (QStringList{"keep.txt", "s2/keep.txt"}));
  EXPECT_TRUE(QFileInfo::exists(outsideFile));
  EXPECT_FALSE(QFileInfo::exists(root + "s1"));
  EXPECT_FALSE(QFileInfo::exists(root + "s3"));
  // s2 stays because keep.txt and the link are still in it.
  EXPECT_TRUE(QFileInfo::exists(root + "s2"));
  EXPECT_TRUE(QFileInfo(root + "s2/linked").isSymLink());

  Touch("x.tmp");
  const QString cwd = QDir::currentPath();
  // The working folder moves into the tree, so an empty or relative path taken literally would
  // delete x.tmp. It is put back before the temporary folder is removed.
  QDir::setCurrent(root);
  EXPECT_FALSE(DeleteFilesByMask("", "*.tmp", true));
  EXPECT_FALSE(DeleteFilesByMask(".", "*.tmp", true));
  QDir::setCurrent(cwd);
  EXPECT_TRUE(QFileInfo::exists(root + "x.tmp"));
}

TEST_F(FileSearchTest, SteppingToTheNextAndPreviousFolderWithFiles) {
  // Tree order, names sorted ignoring case: root, A, A/A1, b, b/b1, C.
  for (const char *name : {"r.jpg", "A/a.jpg", "A/A1/none.txt", "b/none.txt", "b/b1/x.JPG", "C/c.jpg"}) Touch(name);
  const QString jpg = "*.jpg";
  struct Case {
    const char *from;
    bool forward;
    const char *expected;  // below the root
  } cases[] = {
      {"", true, "A"},     {"A", true, "b/b1"}, {"A/A1", true, "b/b1"}, {"b/b1", true, "C"},
      {"C", false, "b/b1"}, {"b/b1", false, "A"}, {"b", false, "A"},     {"A", false, ""},
  };
  // Folders without a match are stepped over: from A, both A/A1 and b hold only none.txt, so the
  // next one is b/b1, whose x.JPG matches in spite of its case. Going back from A ends at the root
  // because of r.jpg.
  for (const Case &c : cases) {
    // For the root itself c.from is empty, and cleanPath takes off the slash that would otherwise
    // remain at the end.
    const QString from = QDir::cleanPath(root + c.from);
    const QString got = c.forward ? GetNextFolderWithFiles(from, jpg, 5) : GetPreviousFolderWithFiles(from, jpg, 5);
    const QString expected = QDir::cleanPath(root + c.expected);
    EXPECT_EQ(got, expected) << c.from << (c.forward ? " forward" : " backward");
  }
  // Without a mask the first step is the answer.
  EXPECT_EQ(GetNextFolderWithFiles(root + "A", "", 5), root + "A/A1");
}

}  // namespace
