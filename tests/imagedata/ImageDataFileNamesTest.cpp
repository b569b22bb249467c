/*
 * Checks two jobs around file names: copying XMP templates from one folder to another, and working
 * out new names for a list of records from a placeholder text. The copy tests have ExifTool write
 * real templates and read the city back to tell which file is which. The naming tests need only
 * records with a city and, where a name should already be taken, an empty file on disk. Names come
 * back in two lists parallel to the records: the final names, and intermediate names that stay
 * empty where none is needed.
 */
#include "imagedata/ImageDataFileNames.h"

#include "imagedata/ImageData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// A loaded record of the file whose city is the given text.
std::shared_ptr<TImageData> RecordWithCity(const QString &fileName, const QString &city) {
  auto record = TImageData::CreateEmpty(fileName);
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));  // nothing to read: marks the record loaded
  record->SetValue(T::IptcCity, Variant(city));
  return record;
}

// ASSERT_TRUE needs a void function and ends only this helper when it fails; the calling test runs
// on.
void Touch(const QString &path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class CopyXmpFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  // Empty when the tool is not on the search path. The tests that write templates assert on this
  // first, so they fail there instead of being skipped.
  QString exifTool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));

  QString Path(const QString &name) const { return folder.filePath(name); }

  // A data template with one city written by ExifTool.
  void WriteTemplate(const QString &path, const QString &city) {
    // The source and target folders do not exist yet in the temporary folder, so they are made on
    // the first write.
    QDir().mkpath(QFileInfo(path).path());
    QByteArray messages;
    ASSERT_TRUE(RecordWithCity(QString(), city)->SaveToXmpFile(path, exifTool, messages, ItemTypeBit(T::IptcCity)))
        << messages.toStdString();
  }

  QString CityOf(const QString &path) {
    auto record = TImageData::CreateEmpty();
    record->LoadFromXmpFile(path);
    return record->GetValue(T::IptcCity).ToString();
  }
};

TEST_F(CopyXmpFilesTest, DifferentTemplateGetsFirstFreeNumberAndEqualOneIsSkipped) {
  ASSERT_FALSE(exifTool.isEmpty());
  WriteTemplate(Path("source/Beach.xmp"), QStringLiteral("Nice"));
  WriteTemplate(Path("source/Lake.xmp"), QStringLiteral("Geneva"));
  WriteTemplate(Path("target/Beach.xmp"), QStringLiteral("Brighton"));
  WriteTemplate(Path("target/Beach_1.xmp"), QStringLiteral("Malibu"));
  WriteTemplate(Path("target/Lake.xmp"), QStringLiteral("Geneva"));
  Touch(Path("source/notes.txt"));

  // Nice differs from Brighton and from Malibu, so Beach moves past both names to Beach_2. Lake
  // holds the same city on both sides and is skipped, and notes.txt is no template.
  CopyXmpFiles(Path("source"), Path("target"));

  EXPECT_EQ(CityOf(Path("target/Beach.xmp")), "Brighton");
  EXPECT_EQ(CityOf(Path("target/Beach_1.xmp")), "Malibu");
  EXPECT_EQ(CityOf(Path("target/Beach_2.xmp")), "Nice");
  EXPECT_FALSE(QFileInfo::exists(Path("target/Lake_1.xmp")));
  EXPECT_FALSE(QFileInfo::exists(Path("target/notes.txt")));
}

TEST_F(CopyXmpFilesTest, SameFolderWithOrWithoutSlashCopiesNothing) {
  ASSERT_FALSE(exifTool.isEmpty());
  WriteTemplate(Path("t/Beach.xmp"), QStringLiteral("Nice"));
  // The two arguments spell one folder differently. Listing the whole folder shows a numbered copy
  // under whatever name it got.
  CopyXmpFiles(Path("t"), Path("t") + u'/');
  EXPECT_EQ(QDir(Path("t")).entryList(QDir::Files), QStringList{QStringLiteral("Beach.xmp")});
}

class ComputeNewFileNamesTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  QString Path(const QString &name) const { return folder.filePath(name); }
};

TEST_F(ComputeNewFileNamesTest, NamesTakenByOtherFilesOrEarlierRecordsGetNumbers) {
  Touch(Path("a.jpg"));
  Touch(Path("b.jpg"));
  Touch(Path("Trip.jpg"));  // a file outside the list of records
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("a.jpg"), "Trip"),
                                                   RecordWithCity(Path("b.jpg"), "Trip")};
  QStringList intermediate, names;
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  // Trip.jpg belongs to a file that is not being renamed, so the first record gets number 2. That
  // name is then taken for the second record, which gets 3.
  EXPECT_EQ(names, (QStringList{Path("Trip_2.jpg"), Path("Trip_3.jpg")}));
  // No record wants a name that another record of the list still holds, so each rename can be done
  // in one step.
  EXPECT_EQ(intermediate, (QStringList{QString(), QString()}));
}

TEST_F(ComputeNewFileNamesTest, SameBaseNameForTwoRecordsGetsSecondNumbered) {
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("x.jpg"), "Trip"),
                                                   RecordWithCity(Path("y.JPG"), "Trip"),
                                                   RecordWithCity(Path("z.jpg"), "Trip")};
  QStringList intermediate, names;
  // None of these files exists on disk, so the collisions come only from names given to earlier
  // records.
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  // The extension stays each file's own; names differing only in case are different names here.
  EXPECT_EQ(names, (QStringList{Path("Trip.jpg"), Path("Trip.JPG"), Path("Trip_2.jpg")}));
}

TEST_F(ComputeNewFileNamesTest, SwappedNamesUseIntermediateNameAndKeepOwnNamesOfTheList) {
  Touch(Path("A.jpg"));
  Touch(Path("B.jpg"));
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("A.jpg"), "B"),
                                                   RecordWithCity(Path("B.jpg"), "A")};
  QStringList intermediate, names;
  // Names held by records of the list count as free, because those files are renamed too.
  // Otherwise the swap would end in numbered names.
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  EXPECT_EQ(names, (QStringList{Path("B.jpg"), Path("A.jpg")}));
  // B.jpg has to step aside as B_2.jpg so that A.jpg can take its name; after that B_2.jpg can
  // become A.jpg. Only the second record needs the extra step.
  EXPECT_EQ(intermediate, (QStringList{QString(), Path("B_2.jpg")}));
}

TEST_F(ComputeNewFileNamesTest, SlashInExpandedTextNeverLeavesTheFolder) {
  // Joined to the folder unchanged, this city would point to the parent folder. The check compares
  // only the folder and leaves open what replaces the slash.
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("a.jpg"), "../x")};
  QStringList intermediate, names;
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  // An assertion, because names[0] is read next.
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(QFileInfo(names[0]).path(), QFileInfo(Path("a.jpg")).path());
}

// A name in braces outside the three listed ones counts as needing metadata, even an unknown one
// such as nokey, while text without braces does not.
TEST(HasImageDataPlaceholdersTest, OnlyFileNameCounterAndFolderNeedNoMetadata) {
  const struct {
    const char *templ;
    bool expected;
  } cases[] = {
      {"plain", false},
      {"{filename}-{counter}", false},
      {"{folder}_{filename}", false},
      {"{filename}-{City}", true},
      {"{nokey}", true},
  };
  for (const auto &c : cases) EXPECT_EQ(HasImageDataPlaceholders(QString::fromUtf8(c.templ)), c.expected) << c.templ;
}

}  // namespace
}  // namespace quorvel
