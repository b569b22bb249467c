/*
 * Checks which of two tagged photos a textual search condition picks, with the tags written by a
 * real exiftool run. The suite setup copies one JPEG twice, tags the copies, loads them into
 * records and keeps those in static members that both tests read. A test then parses a condition
 * into a root group and asks MatchImage about both records, index 0 being the Berlin photo and
 * index 1 the Bonn one.
 */
#include "../support/ChildRun.h"
#include "search/ImageSearch.h"

#include "common/files/Process.h"
#include "imagedata/record/ImageData.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Two copies of a camera file whose values the real exiftool wrote; each condition picks its files.
class ImageSearchFixtureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    const QString source = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg");
    // Row i becomes photo<i>.jpg and records[i]. The values lie on opposite sides of the tested
    // limits, such as ratings 4 and 1 around "Rating >= 3". "-GPS:all=" deletes the GPS tags of
    // the second copy, which the IS_EMPTY condition depends on.
    const QList<QStringList> tags = {
        {"-IPTC:City=Berlin", "-IPTC:Keywords=beach", "-IPTC:Keywords=sea", "-XMP:Rating=4",
         "-EXIF:DateTimeOriginal=2010:06:01 12:00:00", "-EXIF:ExposureTime=0.004", "-GPS:GPSAltitude=35",
         "-GPS:GPSAltitudeRef=0", "-GPS:GPSLatitude=52.52", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLongitude=13.40",
         "-GPS:GPSLongitudeRef=E"},
        {"-IPTC:City=Bonn", "-XMP:Rating=1", "-EXIF:DateTimeOriginal=2011:01:01 00:00:00", "-EXIF:ExposureTime=2",
         "-GPS:all="},
    };
    for (int i = 0; i < tags.size(); ++i) {
      const QString copy = dir->filePath(QStringLiteral("photo%1.jpg").arg(i));
      ASSERT_TRUE(QFile::copy(source, copy));
      // "-overwrite_original" keeps exiftool from leaving a backup file beside the copy.
      const TRunResult result =
          RunAndCapture(QStringLiteral("exiftool"), tags[i] + QStringList{"-overwrite_original", "-q", copy}, quorvel::test::kChildWaitMs);
      ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
      // The record is loaded only after exiftool has finished, because it must see the new tags.
      auto record = TImageData::CreateEmpty(copy);
      record->EnsureLoaded();
      records.push_back(record);
    }
  }
  static void TearDownTestSuite() {
    // The records go first, so none outlives the files in the folder, which the QTemporaryDir
    // destructor removes.
    records.clear();
    delete dir;
  }

  static inline QTemporaryDir *dir = nullptr;
  static inline std::vector<std::shared_ptr<TImageData>> records;
};

TEST_F(ImageSearchFixtureTest, ConditionsPickTheExpectedFiles) {
  struct Case {
    const char *condition;
    bool first;
    bool second;
  } cases[] = {
      {"(City = 'ber*')", true, false},
      {"(City = 'b?nn')", false, true},
      {"(Keywords HAS 'SEA')", true, false},
      {"(Keywords HAS_NOT 'sea')", false, true},
      {"(ALL_TEXT_FIELDS = 'bonn')", false, true},
      {"(Rating >= 3)", true, false},
      {"(Rating = 1)", false, true},
      {"(TakenDate = 2010)", true, false},
      {"(TakenDate > 2010)", false, true},
      {"(TakenDate = 2011-01-01)", false, true},
      {"(TakenDate = MONTH 6)", true, false},
      {"(ExposureTime < 0.01)", true, false},
      {"(ExposureTime >= 1)", false, true},
      {"(Altitude > 30)", true, false},
      {"(Altitude IS_EMPTY)", false, true},
      {"(Coordinates IS_NOT_EMPTY)", true, false},
      {"(Coordinates NEARBY 1 km MAP_POSITION)", true, false},
      {"(Rating >= 3) AND ((City = 'Rome') OR (Keywords HAS 'beach'))", true, false},
      {"(Rating >= 3) OR ((City = 'Bonn') AND (TakenDate >= 2011))", true, true},
  };
  TFileFormatGroups formats;
  TImageSearchItemsGroup root(nullptr, &formats);
  TImageSearchReferencePoints points;
  // About 130 m from the first photo's 52.52, 13.40, so well inside the 1 km of the NEARBY
  // condition.
  points.MapLatitude = 52.521;
  points.MapLongitude = 13.401;
  for (const Case &c : cases) {
    // ParseText replaces the previous conditions, which lets one root serve the whole table.
    root.ParseText(c.condition);
    EXPECT_EQ(root.MatchImage(records[0].get(), points), c.first) << c.condition;
    EXPECT_EQ(root.MatchImage(records[1].get(), points), c.second) << c.condition;
  }
}

// Conditions that take their values from an image then find that image and not the other.
TEST_F(ImageSearchFixtureTest, ValuesTakenFromAnImageFindIt) {
  // The starting values fit neither photo, so a match can only come from what SetFromImage took
  // over.
  const char *conditions[] = {"(City = 'x')", "(Rating = 0)", "(ExposureTime = 0)", "(TakenDate = 1999-01-01)"};
  TFileFormatGroups formats;
  TImageSearchItemsGroup root(nullptr, &formats);
  for (const char *condition : conditions) {
    root.ParseText(condition);
    root.GetItem(0)->SetFromImage(records[0].get());
    // A null image must leave the values just taken in place, or the match below would fail.
    root.GetItem(0)->SetFromImage(nullptr);
    EXPECT_TRUE(root.MatchImage(records[0].get())) << condition << " -> " << root.GetText().toStdString();
    EXPECT_FALSE(root.MatchImage(records[1].get())) << condition << " -> " << root.GetText().toStdString();
  }
}

}  // namespace
}  // namespace quorvel
