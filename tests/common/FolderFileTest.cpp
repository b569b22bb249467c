#include "common/files/FolderFile.h"

#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvel {
namespace {

// A file of a folder from outside is taken only when it lies in the folder: each name on the way is
// looked at without following a link, and a FIFO, a folder or a file past the size is no file to copy.
TEST(FolderFile, OnlyOrdinaryFilesReachedWithoutALinkAreCopied) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(test::WriteFile(folder + "/sub/a.png", "png"));
  ASSERT_TRUE(test::WriteFile(dir.filePath(QStringLiteral("outside.png")), "outside"));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside.png")), folder + "/link.png"));
  ASSERT_TRUE(QFile::link(folder + "/sub", folder + "/sublink"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), folder + "/etc"));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/fifo.png").constData(), 0600), 0);
  QFile big(folder + "/big.png");
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(1025));
  big.close();
  const struct Case {
    const char *path;
    TFolderFileKind kind;
  } cases[] = {
      {"sub/a.png", TFolderFileKind::Regular},      {"link.png", TFolderFileKind::Link},
      {"sublink/a.png", TFolderFileKind::Link},     {"etc/hostname", TFolderFileKind::Link},
      {"fifo.png", TFolderFileKind::NotRegular},    {"sub", TFolderFileKind::NotRegular},
      {"big.png", TFolderFileKind::TooLarge},       {"missing.png", TFolderFileKind::Missing},
      {"sub/a.png/x", TFolderFileKind::Missing},    {"sub/../link.png", TFolderFileKind::NotRegular},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(CheckFolderFile(folder, path, 1024), c.kind);
    const QString target = dir.filePath(QStringLiteral("copy"));
    QFile::remove(target);
    QString error;
    EXPECT_EQ(CopyFolderFile(folder, path, target, 1024, error), c.kind);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QFile copy(target);
    EXPECT_EQ(copy.open(QIODevice::ReadOnly), c.kind == TFolderFileKind::Regular);
    if (copy.isOpen()) {
      EXPECT_EQ(copy.readAll(), "png");
    }
  }
}

}  // namespace
}  // namespace quorvel
