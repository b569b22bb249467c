#include "mainwindow/commands/FlatScan.h"
#include "common/files/Logger.h"

#include "common/base/Errors.h"
#include "imagedata/formats/FileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

class FlatScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : {"top.JPG", "notes.txt", "a/IMG_1.JPG", "a/img_2.jpeg", "a/b/deep.CR2", "a/b/deep.xmp",
                             "c/readme.md", "d/e/raw.NEF"}) {
      const QString path = folder.filePath(QString::fromLatin1(name));
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A loop back to the top and a link to a file: neither is followed.
    ASSERT_TRUE(QFile::link(folder.path(), folder.filePath("a/b/loop")));
    ASSERT_TRUE(QFile::link(folder.filePath("top.JPG"), folder.filePath("c/linked.jpg")));
  }

  QStringList Scan(TFlatScan &scan) {
    QStringList added;
    scan.AddItem = [&](const QString &in, const TFolderEntry &entry) {
      added.append(QDir(folder.path()).relativeFilePath(in + entry.Name) + (entry.IsFolder ? QStringLiteral("/") : QString()));
      return true;
    };
    scan.Scan({folder.path()});
    return added;
  }

  QTemporaryDir folder;
  TFileFormatGroups formats;
};

TEST_F(FlatScanTest, ListsTopSubfoldersThenEveryImageWithoutFollowingLinks) {
  TFlatScan scan(formats);
  QStringList added = Scan(scan);
  // The sub-folders come first, in name order; the images' order is the walk's.
  ASSERT_GE(added.size(), 4);
  EXPECT_EQ(added.mid(0, 4), (QStringList{"a/", "c/", "d/", "top.JPG"}));
  QStringList images = added.mid(4);
  images.sort();
  EXPECT_EQ(images, (QStringList{"a/IMG_1.JPG", "a/b/deep.CR2", "a/img_2.jpeg", "d/e/raw.NEF"}));
  EXPECT_EQ(scan.Counts().ImagesFound, 5);
  EXPECT_EQ(scan.Counts().FoldersFound, 4);  // top, a, a/b, d/e; c and d hold none
  EXPECT_EQ(scan.Counts().ImagesScanned, 5);
  EXPECT_EQ(scan.Counts().FoldersScanned, 6);
}

// Hidden files and folders are left out, as the folder view leaves them out: a photo renamed ".jpg"
// by another program shows in neither.
TEST_F(FlatScanTest, HiddenNamesStayHiddenAsInTheFolderView) {
  for (const char *name : {".jpg", ".hidden.JPG", "a/.x.jpg", ".cache/thumb.jpg", "a/.trash/old.jpg"}) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TFlatScan scan(formats);
  const QStringList added = Scan(scan);
  for (const QString &path : added)
    EXPECT_FALSE(path.startsWith(u'.') || path.contains(QStringLiteral("/."))) << path.toStdString();
  EXPECT_EQ(scan.Counts().ImagesFound, 5);
  EXPECT_EQ(scan.Counts().FoldersScanned, 6);
}

TEST_F(FlatScanTest, TheNameFilterDecidesWithoutReadingAnything) {
  TFlatScan scan(formats);
  scan.NameFilter = [](const QString &name) { return QFileInfo(name).suffix().compare("jpg", Qt::CaseInsensitive) == 0; };
  const QStringList added = Scan(scan);
  EXPECT_TRUE(added.contains(QStringLiteral("top.JPG")));
  EXPECT_TRUE(added.contains(QStringLiteral("a/IMG_1.JPG")));
  EXPECT_FALSE(added.contains(QStringLiteral("a/b/deep.CR2")));
  EXPECT_EQ(scan.Counts().ImagesScanned, 5);
  EXPECT_EQ(scan.Counts().ImagesFound, 2);
}

TEST_F(FlatScanTest, CancelStopsTheWalkAndKeepsWhatWasFound) {
  TFlatScan scan(formats);
  int asked = 0;
  scan.IsCancelled = [&] { return scan.Counts().ImagesFound >= 1 && ++asked > 0; };
  const QStringList added = Scan(scan);
  EXPECT_EQ(scan.Counts().ImagesFound, 1);
  EXPECT_EQ(added.size(), 4);  // three folders and the first image
}

// A list without a folder (a collection) has no tree: the working folder is not walked in its place.
TEST_F(FlatScanTest, AnEmptyTopFolderIsNoFolder) {
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  TFlatScan scan(formats);
  QStringList added;
  scan.AddItem = [&](const QString &in, const TFolderEntry &entry) {
    added.append(in + entry.Name);
    return true;
  };
  EXPECT_TRUE(scan.Scan({QString()}));
  QDir::setCurrent(working);
  EXPECT_EQ(added, QStringList());
  EXPECT_EQ(scan.Counts().FoldersScanned, 0);
}

// Without a byte-order mark the text is the system's UTF-8; a file the Windows program wrote in its
// code page (no valid UTF-8) still reads as Windows-1252.
TEST(CollectionFileTest, ByteOrderMarkSelectsTheEncodingElseUtf8) {
  QTemporaryDir folder;
  const QString path = QStringLiteral("/photos/Café Ölberg/IMG €.jpg");
  const auto utf16 = [&](bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : path + QStringLiteral("\r\n/b.jpg\r\n")) {
      const char high = static_cast<char>(c.unicode() >> 8);
      const char low = static_cast<char>(c.unicode() & 0xFF);
      bytes.append(bigEndian ? high : low);
      bytes.append(bigEndian ? low : high);
    }
    return bytes;
  };
  const struct {
    const char *Case;
    QByteArray Bytes;
  } cases[] = {
      {"utf-8", "\xEF\xBB\xBF" + path.toUtf8() + "\r\n/b.jpg\r\n"},
      {"utf-16le", utf16(false)},
      {"utf-16be", utf16(true)},
      {"utf-8 without mark", path.toUtf8() + "\n/b.jpg\n"},
      {"ansi", QByteArray("/photos/Caf\xE9 \xD6lberg/IMG \x80.jpg\n\n/b.jpg")},
  };
  for (const auto &c : cases) {
    const QString file = folder.filePath(QString::fromLatin1(c.Case) + QStringLiteral(".txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.Bytes);
    out.close();
    EXPECT_EQ(LoadCollectionFile(file), (QStringList{path, QStringLiteral("/b.jpg")})) << c.Case;
  }
  EXPECT_EQ(CollectionFiles(folder.path()).size(), 5);
  EXPECT_EQ(CollectionName(folder.filePath("utf-8.txt")), QStringLiteral("utf-8"));
  EXPECT_THROW(LoadCollectionFile(folder.filePath("missing.txt")), Error);
}

// A collection file from outside costs a bounded read: a line longer than a path may be and the
// entries past the bound are left out, and the log says so.
TEST(CollectionFileTest, IsReadWithinItsBoundsAndTheLogSaysWhatWasLeftOut) {
  QTemporaryDir folder;
  QByteArray bytes = "/first.jpg\n" + QByteArray(kMaxCollectionLineBytes + 1, 'x') + "\n";
  for (qsizetype i = 1; i <= kMaxCollectionEntries; ++i) bytes += "/p" + QByteArray::number(i) + ".jpg\n";
  const QString file = folder.filePath("big.txt");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();
  const QString logFile = folder.filePath("log.txt");
  QStringList paths;
  {
    TQelLogger logger(logFile);
    logger.SetEnabled(lcError, loFile, true);
    logger.SetActive(true);
    GLogger = &logger;
    paths = LoadCollectionFile(file);
    GLogger = nullptr;
  }
  ASSERT_EQ(paths.size(), kMaxCollectionEntries);
  EXPECT_EQ(paths.first(), QStringLiteral("/first.jpg"));
  EXPECT_EQ(paths.last(), QStringLiteral("/p%1.jpg").arg(kMaxCollectionEntries - 1));
  QFile log(logFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(
      QStringLiteral("The collection file \"%1\" is not read whole: lines longer than 16 KiB (1), the entries after "
                     "the first 100000")
          .arg(file)
          .toUtf8()));
}

// A collection name from the settings is a file name in the collections folder and nothing else.
TEST(CollectionFileTest, OnlyAPlainNameIsACollectionFile) {
  struct Case {
    const char *name;
    bool plain;
  };
  const Case cases[] = {
      {"Trip", true},           {"Trip 2023", true},     {"a..b", true},          {".hidden", true},
      {"Caf\u00E9", true},      {"", false},             {".", false},            {"..", false},
      {"../x", false},          {"../../etc/passwd", false}, {"sub/Trip", false},  {"/tmp/x", false},
      {"..\\x", false},         {"C:\\x", false},        {"Trip\n", false},       {"Tr\tip", false},
  };
  const QString folder = QStringLiteral("/data/collections");
  for (const Case &c : cases) {
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(CollectionFileName(folder, name), c.plain ? folder + u'/' + name + QStringLiteral(".txt") : QString())
        << c.name;
  }
}

}  // namespace
}  // namespace quorvel
