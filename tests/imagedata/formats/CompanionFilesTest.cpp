#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/formats/CompanionIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace quorvel {
namespace {

std::vector<QString> Names(const QDir &folder) {
  std::vector<QString> names;
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) names.push_back(name);
  return names;
}

// Lists the folder until its listing is kept: one made within the tick of the folder's last change is not.
bool KeepListing(const QString &folder) {
  const QString probe = folder + QStringLiteral("/probe.jpg");
  for (int attempt = 0; attempt < 250; ++attempt) {
    TCompanionIndex::Remember(folder, StampFolder(folder), Names(QDir(folder)));
    if (TCompanionIndex::PresentForms(probe, QStringLiteral(".xmp"))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class CompanionFiles : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override { TCompanionIndex::Clear(); }
};

// The same answers by name look-ups and from a kept listing of the folder.
TEST_P(CompanionFiles, FindsTheCompanionWhateverTheCaseOfItsExtension) {
  struct Case {
    const char *present;  // the file beside IMG_1.jpg; empty for none
    const char *extension;
    const char *found;  // empty for none
  };
  const Case cases[] = {
      {"IMG_1.xmp", ".xmp", "IMG_1.xmp"}, {"IMG_1.XMP", ".xmp", "IMG_1.XMP"}, {"IMG_1.Xmp", ".xmp", "IMG_1.Xmp"},
      {"IMG_1.xMp", ".XMP", "IMG_1.xMp"}, {"IMG_1.THM", ".thm", "IMG_1.THM"}, {"img_1.xmp", ".xmp", ""},
      {"IMG_12.xmp", ".xmp", ""},          {"", ".xmp", ""},                   {"IMG_1.jpg.xmp", ".xmp", ""},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("IMG_1.jpg"));
    QFile(image).open(QIODevice::WriteOnly);
    if (*c.present != 0) QFile(dir.filePath(QString::fromLatin1(c.present))).open(QIODevice::WriteOnly);
    if (GetParam()) {
      ASSERT_TRUE(KeepListing(dir.path()));
    }
    const QString expected = *c.found != 0 ? dir.filePath(QString::fromLatin1(c.found)) : QString();
    EXPECT_EQ(FindFileWithExtension(image, QString::fromLatin1(c.extension)), expected) << c.present << c.extension;
  }
}

TEST_P(CompanionFiles, AFolderOfThatNameIsNoCompanion) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("IMG_1.XMP")));
  if (GetParam()) {
    // Even when a listing counts the folder among the names.
    std::vector<QString> names{QStringLiteral("IMG_1.XMP")};
    for (int attempt = 0; attempt < 250 && !TCompanionIndex::PresentForms(dir.filePath("IMG_1.jpg"), ".xmp"); ++attempt) {
      TCompanionIndex::Remember(dir.path(), StampFolder(dir.path()), names);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(TCompanionIndex::PresentForms(dir.filePath("IMG_1.jpg"), ".xmp"));
  }
  EXPECT_EQ(FindFileWithExtension(dir.filePath(QStringLiteral("IMG_1.jpg")), QStringLiteral(".xmp")), QString());
}

INSTANTIATE_TEST_SUITE_P(ByNameAndFromAListing, CompanionFiles, testing::Bool());

TEST(CompanionIndex, AListingLastsOnlyWhileTheFolderIsUnchanged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = dir.filePath(QStringLiteral("IMG_1.jpg"));
  QFile(image).open(QIODevice::WriteOnly);
  ASSERT_TRUE(KeepListing(dir.path()));
  EXPECT_EQ(TCompanionIndex::PresentForms(image, QStringLiteral(".xmp")), std::vector<QString>());

  // A sidecar written after the listing is found by name.
  QFile(dir.filePath(QStringLiteral("IMG_1.XMP"))).open(QIODevice::WriteOnly);
  EXPECT_FALSE(TCompanionIndex::PresentForms(image, QStringLiteral(".xmp")));
  EXPECT_EQ(FindFileWithExtension(image, QStringLiteral(".xmp")), dir.filePath(QStringLiteral("IMG_1.XMP")));

  // A listing made at once after that change is not kept: a change in the same tick would not show.
  TCompanionIndex::Remember(dir.path(), StampFolder(dir.path()), Names(QDir(dir.path())));
  EXPECT_FALSE(TCompanionIndex::PresentForms(image, QStringLiteral(".xmp")));
  TCompanionIndex::Clear();
}

TEST(CompanionIndex, AListingDuringWhichTheFolderChangedIsNotKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = dir.filePath(QStringLiteral("IMG_1.jpg"));
  QFile(image).open(QIODevice::WriteOnly);
  ASSERT_TRUE(KeepListing(dir.path()));
  TCompanionIndex::Clear();
  const TFolderStamp before = StampFolder(dir.path());
  QFile(dir.filePath(QStringLiteral("IMG_1.xmp"))).open(QIODevice::WriteOnly);
  TCompanionIndex::Remember(dir.path(), before, {QStringLiteral("IMG_1.jpg")});
  EXPECT_FALSE(TCompanionIndex::PresentForms(image, QStringLiteral(".xmp")));
  EXPECT_EQ(FindFileWithExtension(image, QStringLiteral(".xmp")), dir.filePath(QStringLiteral("IMG_1.xmp")));
}

TEST(CompanionIndex, KeepsNoOtherExtensionsNorHiddenNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile(dir.filePath(QStringLiteral("IMG_1.jpg"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(KeepListing(dir.path()));
  EXPECT_FALSE(TCompanionIndex::PresentForms(dir.filePath(QStringLiteral("IMG_1.jpg")), QStringLiteral(".wav")));
  EXPECT_FALSE(TCompanionIndex::PresentForms(dir.filePath(QStringLiteral(".IMG_1.jpg")), QStringLiteral(".xmp")));
  EXPECT_FALSE(TCompanionIndex::PresentForms(QStringLiteral("/nowhere/IMG_1.jpg"), QStringLiteral(".xmp")));
  TCompanionIndex::Clear();
}

}  // namespace
}  // namespace quorvel
