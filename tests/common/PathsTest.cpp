/*
 * Checks the path helpers as plain text functions where possible: trailing separators, kinds of
 * path, shortening to a width, and keys for comparing paths. Only the tests for the real spelling
 * of a file name and for special folders and drives touch the file system. Paths compare with
 * case, and both slash and backslash forms are covered.
 */
#include "common/files/Paths.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

TEST(Paths, TrailingSeparators) {
  // The Add functions leave an empty path empty, since a separator would turn it into the root;
  // SlashTerminated does turn "" into "/".
  EXPECT_EQ(AddTrailingBackslash(""), "");
  EXPECT_EQ(AddTrailingBackslash("a"), "a\\");
  EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(AddTrailingSlash(""), "");
  EXPECT_EQ(AddTrailingSlash("/a"), "/a/");
  EXPECT_EQ(AddTrailingSlash("/a/"), "/a/");
  EXPECT_EQ(SlashTerminated(""), "/");
  EXPECT_EQ(SlashTerminated("/a"), "/a/");
  EXPECT_EQ(SlashTerminated("/a/"), "/a/");
  EXPECT_EQ(RemoveTrailingSlash("/a/"), "/a");
  // Just one slash is taken off, not the whole run.
  EXPECT_EQ(RemoveTrailingSlash("/a//"), "/a/");
  EXPECT_EQ(RemoveTrailingSlash("/a"), "/a");
}

TEST(Paths, PathKinds) {
  struct Case {
    const char *path;
    bool drive, unc, server, full;
  } cases[] = {
      {"C:\\x", true, false, false, false}, {"C:", false, false, false, false},
      {"\\\\server", false, true, true, false}, {"\\\\server\\share", false, true, false, false},
      {"/home/me", false, false, false, true}, {"me/x", false, false, false, false},
      {"", false, false, false, false},
  };
  // "C:" needs its backslash to count as a drive path, and a UNC path names a server only while no
  // share follows. A full path is one that starts with a slash, so the Windows forms are not full.
  for (const Case &c : cases) {
    EXPECT_EQ(IsDrivePath(c.path), c.drive) << c.path;
    EXPECT_EQ(IsUncPath(c.path), c.unc) << c.path;
    EXPECT_EQ(IsUncServerPath(c.path), c.server) << c.path;
    EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
  }
}

TEST(Paths, RealFileNameCase) {
  QTemporaryDir dir;
  QFile(dir.filePath("Photo.JPG")).open(QIODevice::WriteOnly);
  // These two differ in case alone, so "Twin.TXT" fits both and neither can be chosen.
  QFile(dir.filePath("twin.txt")).open(QIODevice::WriteOnly);
  QFile(dir.filePath("TWIN.txt")).open(QIODevice::WriteOnly);
  const QString base = dir.path() + "/";
  EXPECT_EQ(GetRealFileNameCase(base + "photo.jpg"), base + "Photo.JPG");
  EXPECT_EQ(GetRealFileNameCase(base + "Photo.JPG"), base + "Photo.JPG");
  EXPECT_EQ(GetRealFileNameCase(base + "Twin.TXT"), base + "Twin.TXT");  // two spellings: unchanged
  EXPECT_EQ(GetRealFileNameCase(base + "missing.jpg"), base + "missing.jpg");
}

TEST(Paths, MinimizePathToWidthDropsLeadingFoldersFirst) {
  // One unit per character, so the widths below can be counted by hand.
  const auto width = [](const QString &text) { return static_cast<int>(text.size()); };
  const QString path = "/home/me/Pics/x.jpg";
  struct Case {
    int maxWidth;
    const char *expected;
  } cases[] = {
      {100, "/home/me/Pics/x.jpg"}, {18, "/.../me/Pics/x.jpg"}, {15, "/.../Pics/x.jpg"},
      {10, "/.../x.jpg"},           {9, ".../x.jpg"},           {8, "x.jpg"},
      {0, "x.jpg"},
  };
  // The path has 19 characters. At 18 "home" gives way to "...", and "/.../me/Pics/x.jpg" fits
  // exactly; 15 and 10 drop one more folder each, 9 drops the leading slash. From 8 down only the
  // file name is left, and it is kept even at width 0.
  for (const Case &c : cases) EXPECT_EQ(MinimizePathToWidth(path, width, c.maxWidth), c.expected) << c.maxWidth;
  EXPECT_EQ(MinimizePathToWidth("abcdef/c/x", width, 7), ".../c/x");
}

TEST(Paths, PathKeysCompareExactlyAndBelowTakesWholeComponents) {
  // Keys lose the trailing slash, doubled slashes, "." and "..", but the root stays "/".
  EXPECT_EQ(PathKey("/a/b/"), "/a/b");
  EXPECT_EQ(PathKey("/a//b/./c/.."), "/a/b");
  EXPECT_EQ(PathKey("/"), "/");
  EXPECT_NE(PathKey("/a/B"), PathKey("/a/b"));
  struct Case {
    const char *path;
    const char *folder;
    bool below;
  } cases[] = {
      {"/a/b/c", "/a/b", true},  {"/a/b/c", "/a/b/", true}, {"/a/bc", "/a/b", false},
      {"/a/b", "/a/b", false},   {"/x", "/", true},         {"/A/b/c", "/a/b", false},
  };
  // "/a/bc" merely begins with the same letters as "/a/b", and a folder does not lie below itself.
  for (const Case &c : cases) EXPECT_EQ(IsPathBelow(c.path, c.folder), c.below) << c.path << " " << c.folder;
}

TEST(Paths, SpecialFoldersAndRemovableDrives) {
  EXPECT_FALSE(GetSpecialFolder(TSpecialFolder::Pictures).isEmpty());
  EXPECT_FALSE(GetSpecialFolder(TSpecialFolder::AppData).isEmpty());
  EXPECT_FALSE(IsRemovableDrive(QDir::tempPath()));  // build machines keep it on a fixed disk
  EXPECT_FALSE(IsRemovableDrive("/no/such/path"));
}

}  // namespace
