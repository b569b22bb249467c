/*
 * Checks how the file that belongs to a photo, such as its .xmp, is found beside it, and when a
 * remembered folder listing may answer instead of the disk. Remember takes a folder's stamp and
 * names; PresentForms then gives the matching names, or no answer at all, in which case
 * FindFileWithExtension looks on the disk. The look-up tests run both ways, with KeepListing
 * filling the index first in the second. The index is shared by the whole process, so a listing
 * left by one test could reach the next unless it is cleared.
 */
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/formats/CompanionIndex.h"

#include "support/Fifos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace quorvel {
namespace {

// Every name that is no folder, as the file list's listing gives them: FIFOs and links to nothing too.
std::vector<QString> Names(const QDir &folder) {
  std::vector<QString> names;
  // System is what brings in FIFOs and links to nothing, Hidden the names with a leading dot. A
  // link to a folder counts as a folder and is left out.
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) names.push_back(name);
  return names;
}

// Lists the folder until its listing is kept: one made within the tick of the folder's last change is not.
bool KeepListing(const QString &folder) {
  // No such file is made: any photo name of the folder will do, since a kept listing answers even
  // when it has no match, with an empty list that still counts as an answer.
  const QString probe = folder + QStringLiteral("/probe.jpg");
  // Waits 20 ms between tries, so it gives up after about 5 seconds. Each try takes a new stamp
  // and new names.
  for (int attempt = 0; attempt < 250; ++attempt) {
    TCompanionIndex::Remember(folder, StampFolder(folder), Names(QDir(folder)));
    if (TCompanionIndex::PresentForms(probe, QStringLiteral(".xmp"))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class CompanionFiles : public testing::TestWithParam<bool> {
 protected:
  // Clear is static, so it empties the index for the tests that follow, also after a failed
  // assertion.
  void TearDown() override { TCompanionIndex::Clear(); }
};

// The same answers by name look-ups and from a kept listing of the folder.
TEST_P(CompanionFiles, FindsTheCompanionWhateverTheCaseOfItsExtension) {
  struct Case {
    const char *present;  // the file beside IMG_1.jpg; empty for none
    const char *extension;
    const char *found;  // empty for none
  };
  // Case is ignored in the extension alone, both as asked for and as found: .XMP finds IMG_1.xMp,
  // but img_1.xmp does not belong to IMG_1.jpg. The extension replaces .jpg, so IMG_1.jpg.xmp is
  // no match either, and neither is the longer name IMG_12.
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
    // Done after the files are made, because a later change to the folder would make the listing
    // void.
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
    // KeepListing cannot serve here, as Names leaves folders out; the list is handed in until it
    // is kept.
    for (int attempt = 0; attempt < 250 && !TCompanionIndex::PresentForms(dir.filePath("IMG_1.jpg"), ".xmp"); ++attempt) {
      TCompanionIndex::Remember(dir.path(), StampFolder(dir.path()), names);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Without a kept listing the look-up would go by name and the test would pass without trying
    // the listing.
    ASSERT_TRUE(TCompanionIndex::PresentForms(dir.filePath("IMG_1.jpg"), ".xmp"));
  }
  EXPECT_EQ(FindFileWithExtension(dir.filePath(QStringLiteral("IMG_1.jpg")), QStringLiteral(".xmp")), QString());
}

// Only a regular file of the photo's folder is its companion: what else stands under the name is passed
// over with the reason, and never opened. A link between two names of the folder is followed.
TEST_P(CompanionFiles, OnlyAFileOfTheFolderIsACompanion) {
  struct Case {
    const char *name;
    std::function<bool(const QDir &photos, const QString &at)> make;
    bool found;
    const char *reason;  // a part of the reason it is passed over
  };
  // The target is captured by copy because the returned function outlives the argument. A relative
  // target is resolved from the folder of the link, here photos.
  const auto link = [](const QString &target) {
    return [target](const QDir &, const QString &at) { return QFile::link(target, at); };
  };
  // What counts is where a link ends, not how its target is written: linked/victim.xmp looks local
  // but leads to elsewhere, while a full path to shared.xmp stays in the folder.
  const Case cases[] = {
      {"a FIFO", [](const QDir &, const QString &at) { return test::MakeFifo(at); }, false, "is a FIFO"},
      {"a link to a file elsewhere", link(QStringLiteral("../elsewhere/victim.xmp")), false, "a file outside its folder"},
      {"a link through a linked folder", link(QStringLiteral("linked/victim.xmp")), false, "a file outside its folder"},
      {"a link to nothing", link(QStringLiteral("gone.xmp")), false, "which is not there"},
      {"a link to a FIFO of the folder", link(QStringLiteral("pipe")), false, "which is not a regular file"},
      {"a link to a file of the folder", link(QStringLiteral("shared.xmp")), true, ""},
      {"a link by its full path to a file of the folder",
       [](const QDir &photos, const QString &at) { return QFile::link(photos.filePath("shared.xmp"), at); }, true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("photos") && QDir(dir.path()).mkpath("elsewhere"));
    const QDir photos(dir.filePath("photos"));
    QFile(dir.filePath("elsewhere/victim.xmp")).open(QIODevice::WriteOnly);
    QFile(photos.filePath("shared.xmp")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), photos.filePath("linked")));
    ASSERT_TRUE(test::MakeFifo(photos.filePath("pipe")));
    const QString image = photos.filePath("IMG_1.jpg");
    QFile(image).open(QIODevice::WriteOnly);
    const QString at = photos.filePath("IMG_1.xmp");
    ASSERT_TRUE(c.make(photos, at));
    if (GetParam()) {
      ASSERT_TRUE(KeepListing(photos.path()));
    }
    QStringList passedOver;
    QString found;
    // Opening a FIFO that has no writer blocks, so the look-up runs under a time limit; one that
    // opened it would fail the test instead of hanging it.
    ASSERT_TRUE(test::ReturnsWithin([&] { found = FindFileWithExtension(image, ".xmp", &passedOver); }, {at},
                                    test::kChildWaitMs));
    EXPECT_EQ(found, c.found ? at : QString());
    // Asked separately, the reason must equal, word for word, the one the look-up put into
    // passedOver.
    const QString obstacle = CompanionObstacle(at);
    if (c.found) {
      EXPECT_TRUE(passedOver.isEmpty()) << passedOver.join('\n').toStdString();
      EXPECT_TRUE(obstacle.isEmpty()) << obstacle.toStdString();
    } else {
      ASSERT_EQ(passedOver.size(), 1);
      EXPECT_EQ(passedOver[0], obstacle);
      EXPECT_TRUE(obstacle.startsWith(u'"' + at + u'"')) << obstacle.toStdString();
      EXPECT_TRUE(obstacle.contains(QLatin1String(c.reason))) << obstacle.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByNameAndFromAListing, CompanionFiles, testing::Bool());

// An empty text means that nothing is in the way, which holds for a missing file as well as for a
// regular one; a folder of that name gives a reason.
TEST(CompanionObstacle, NothingOrAFileStandsInNoWay) {
  QTemporaryDir dir;
  EXPECT_EQ(CompanionObstacle(dir.filePath("none.xmp")), QString());
  QFile(dir.filePath("a.xmp")).open(QIODevice::WriteOnly);
  EXPECT_EQ(CompanionObstacle(dir.filePath("a.xmp")), QString());
  ASSERT_TRUE(QDir(dir.path()).mkdir("b.xmp"));
  EXPECT_TRUE(CompanionObstacle(dir.filePath("b.xmp")).contains(QLatin1String("is a folder")));
}

TEST(CompanionIndex, AListingLastsOnlyWhileTheFolderIsUnchanged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = dir.filePath(QStringLiteral("IMG_1.jpg"));
  QFile(image).open(QIODevice::WriteOnly);
  ASSERT_TRUE(KeepListing(dir.path()));
  // An empty list is an answer: the listing is valid and has no companion. After the change below
  // there is no answer at all, and the look-up goes to the disk.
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
  // Waits until the folder's last change is old enough for a listing to be kept, so that the
  // refusal below comes from the new file and not from the making of the photo.
  ASSERT_TRUE(KeepListing(dir.path()));
  TCompanionIndex::Clear();
  const TFolderStamp before = StampFolder(dir.path());
  QFile(dir.filePath(QStringLiteral("IMG_1.xmp"))).open(QIODevice::WriteOnly);
  // These are the names from before the sidecar was written. If they were kept with the old stamp,
  // the look-up could miss the new file.
  TCompanionIndex::Remember(dir.path(), before, {QStringLiteral("IMG_1.jpg")});
  EXPECT_FALSE(TCompanionIndex::PresentForms(image, QStringLiteral(".xmp")));
  EXPECT_EQ(FindFileWithExtension(image, QStringLiteral(".xmp")), dir.filePath(QStringLiteral("IMG_1.xmp")));
}

TEST(CompanionIndex, KeepsNoOtherExtensionsNorHiddenNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile(dir.filePath(QStringLiteral("IMG_1.jpg"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(KeepListing(dir.path()));
  // No answer, rather than an empty list, for what the index does not cover: another extension, a
  // hidden photo or a folder it was not given. An empty list would claim that no companion exists.
  EXPECT_FALSE(TCompanionIndex::PresentForms(dir.filePath(QStringLiteral("IMG_1.jpg")), QStringLiteral(".wav")));
  EXPECT_FALSE(TCompanionIndex::PresentForms(dir.filePath(QStringLiteral(".IMG_1.jpg")), QStringLiteral(".xmp")));
  EXPECT_FALSE(TCompanionIndex::PresentForms(QStringLiteral("/nowhere/IMG_1.jpg"), QStringLiteral(".xmp")));
  TCompanionIndex::Clear();
}

}  // namespace
}  // namespace quorvel
