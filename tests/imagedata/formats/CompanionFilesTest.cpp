#include "imagedata/formats/CompanionFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CompanionFiles, FindsTheCompanionWhateverTheCaseOfItsExtension) {
  struct Case {
    const char *present;  // the file beside IMG_1.jpg; empty for none
    const char *extension;
    const char *found;  // empty for none
  };
  const Case cases[] = {
      {"IMG_1.xmp", ".xmp", "IMG_1.xmp"}, {"IMG_1.XMP", ".xmp", "IMG_1.XMP"}, {"IMG_1.Xmp", ".xmp", "IMG_1.Xmp"},
      {"IMG_1.xMp", ".XMP", "IMG_1.xMp"}, {"IMG_1.THM", ".thm", "IMG_1.THM"}, {"img_1.xmp", ".xmp", ""},
      {"IMG_12.xmp", ".xmp", ""},          {"", ".xmp", ""},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("IMG_1.jpg"));
    QFile(image).open(QIODevice::WriteOnly);
    if (*c.present != 0) QFile(dir.filePath(QString::fromLatin1(c.present))).open(QIODevice::WriteOnly);
    const QString expected = *c.found != 0 ? dir.filePath(QString::fromLatin1(c.found)) : QString();
    EXPECT_EQ(FindFileWithExtension(image, QString::fromLatin1(c.extension)), expected) << c.present << c.extension;
  }
}

TEST(CompanionFiles, AFolderOfThatNameIsNoCompanion) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("IMG_1.XMP")));
  EXPECT_EQ(FindFileWithExtension(dir.filePath(QStringLiteral("IMG_1.jpg")), QStringLiteral(".xmp")), QString());
}

}  // namespace
}  // namespace quorvel
