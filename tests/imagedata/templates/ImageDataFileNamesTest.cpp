/*
 * Exercises three jobs around caption templates: copying and writing template files, working out
 * new photo names from a template, and telling whether a template needs metadata. Most tests put a
 * city into a record, so "{City}" expands to a text the test picks and two records can be made to
 * want the same name. Real files in a temporary folder stand for names already taken. Template
 * files are written through ExifTool and read back into a fresh record, so a check sees what is on
 * disk and not the record that wrote it.
 */
#include "imagedata/templates/ImageDataFileNames.h"

#include "imagedata/record/ImageData.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

// The file is empty, as these tests only need the name to be taken. A failed assertion in here
// returns from Touch alone; the calling test goes on with the failure recorded.
void Touch(const QString &path) { ASSERT_TRUE(test::WriteFile(path, {})); }

class CopyXmpFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  // Searched on the PATH and empty when not found. The tests that write templates assert on it
  // first, so a machine without ExifTool fails them instead of skipping them.
  QString exifTool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));

  QString Path(const QString &name) const { return folder.filePath(name); }

  // A data template with one city written by ExifTool.
  void WriteTemplate(const QString &path, const QString &city) {
    // The temporary folder starts empty, so "source", "target" and "t" come into being with the
    // first template written into them.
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

// Beach.xmp (Nice) meets a different Beach.xmp (Brighton), and Beach_1.xmp is taken as well, so
// the copy becomes Beach_2.xmp. Lake.xmp holds Geneva on both sides, so no Lake_1.xmp may appear.
// A file without the xmp ending stays behind.
TEST_F(CopyXmpFilesTest, DifferentTemplateGetsFirstFreeNumberAndEqualOneIsSkipped) {
  ASSERT_FALSE(exifTool.isEmpty());
  WriteTemplate(Path("source/Beach.xmp"), QStringLiteral("Nice"));
  WriteTemplate(Path("source/Lake.xmp"), QStringLiteral("Geneva"));
  WriteTemplate(Path("target/Beach.xmp"), QStringLiteral("Brighton"));
  WriteTemplate(Path("target/Beach_1.xmp"), QStringLiteral("Malibu"));
  WriteTemplate(Path("target/Lake.xmp"), QStringLiteral("Geneva"));
  Touch(Path("source/notes.txt"));

  CopyXmpFiles(Path("source"), Path("target"));

  EXPECT_EQ(CityOf(Path("target/Beach.xmp")), "Brighton");
  EXPECT_EQ(CityOf(Path("target/Beach_1.xmp")), "Malibu");
  EXPECT_EQ(CityOf(Path("target/Beach_2.xmp")), "Nice");
  EXPECT_FALSE(QFileInfo::exists(Path("target/Lake_1.xmp")));
  EXPECT_FALSE(QFileInfo::exists(Path("target/notes.txt")));
}

// An exit code of 0 is not enough for success: the run must also have made a file. In the failing
// cases the call returns false and the target keeps its old city.
TEST_F(CopyXmpFilesTest, TemplateWriteReplacesTheTargetOnlyWhenExifToolSucceeds) {
  ASSERT_FALSE(exifTool.isEmpty());
  // "no file made" and "real" expect the same start of the messages, so the return value and the
  // city in the target are what tells them apart.
  const struct {
    const char *name;
    QByteArray script;  // a stand-in ExifTool, "missing" for none, or empty for the real one
    bool written;
    QByteArray message;  // what the messages start with
  } cases[] = {
      {"error", "#!/bin/sh\necho 'Error: cannot write' >&2\nexit 1\n", false, "Error: cannot write"},
      {"no file made", "#!/bin/sh\nexit 0\n", false, "\r\n\r\n-orientation=1 "},
      {"missing", "missing", false, "Error: Execution of ExifTool failed..."},
      {"real", "", true, "\r\n\r\n-orientation=1 "},
  };
  for (const auto &c : cases) {
    const QString target = Path(QStringLiteral("t/%1.xmp").arg(QString::fromLatin1(c.name)));
    // The real ExifTool makes the target first, so each case starts from an existing file with
    // Nice in it and a lost or half-written target would show.
    WriteTemplate(target, QStringLiteral("Nice"));
    QString program = exifTool;
    if (c.script == "missing") {
      // The folder "no" is never created, so the program cannot be started at all, unlike the
      // scripts, which do run.
      program = Path(QStringLiteral("no/exiftool"));
    } else if (!c.script.isEmpty()) {
      // The case name goes into the path, so "no file made.sh" also runs a program whose path has
      // blanks in it.
      program = Path(QStringLiteral("%1.sh").arg(QString::fromLatin1(c.name)));
      ASSERT_TRUE(test::WriteExecutable(program, c.script));
    }
    QByteArray messages;
    EXPECT_EQ(RecordWithCity(QString(), QStringLiteral("Rome"))
                  ->SaveToXmpFile(target, program, messages, ItemTypeBit(T::IptcCity)),
              c.written)
        << c.name;
    EXPECT_EQ(CityOf(target), c.written ? "Rome" : "Nice") << c.name;
    EXPECT_TRUE(messages.startsWith(c.message)) << c.name << ": " << messages.toStdString();
  }
}

// Programs (and threads) that write templates at the same moment each get their own working file.
TEST_F(CopyXmpFilesTest, TemplatesWrittenAtOnceKeepTheirOwnValues) {
  ASSERT_FALSE(exifTool.isEmpty());
  constexpr int kWriters = 8;
  constexpr int kEach = 4;
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (int w = 0; w < kWriters; ++w) {
    // The writer number is captured by value because the loop changes w while earlier threads
    // still run. Everything else is shared by reference, which holds only because all threads are
    // joined before the test ends.
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // The same text is file name and value, for instance "City 3-2" inside "City 3-2.xmp". If
        // two writers shared a working file, one of the 32 templates would hold another's city.
        const QString city = QStringLiteral("City %1-%2").arg(w).arg(i);
        QByteArray messages;
        if (!RecordWithCity(QString(), city)
                 ->SaveToXmpFile(Path(city + QStringLiteral(".xmp")), exifTool, messages, ItemTypeBit(T::IptcCity)))
          ++failed;
      }
    });
  }
  // Joining comes before reading the counter and the files; until then writes may still be going
  // on.
  for (std::thread &writer : writers) writer.join();
  EXPECT_EQ(failed, 0);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      const QString city = QStringLiteral("City %1-%2").arg(w).arg(i);
      EXPECT_EQ(CityOf(Path(city + QStringLiteral(".xmp"))), city);
    }
  }
}

// The two paths differ as text but name one folder. The listing must still hold Beach.xmp alone,
// with no numbered copy beside it.
TEST_F(CopyXmpFilesTest, SameFolderWithOrWithoutSlashCopiesNothing) {
  ASSERT_FALSE(exifTool.isEmpty());
  WriteTemplate(Path("t/Beach.xmp"), QStringLiteral("Nice"));
  CopyXmpFiles(Path("t"), Path("t") + u'/');
  EXPECT_EQ(QDir(Path("t")).entryList(QDir::Files), QStringList{QStringLiteral("Beach.xmp")});
}

// Needs no ExifTool, as the tests only compare the computed lists. Both lists run parallel to the
// records: one has the final path, the other an empty string or the path a file must take first to
// make room.
class ComputeNewFileNamesTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  QString Path(const QString &name) const { return folder.filePath(name); }
};

// Trip.jpg on disk belongs to no record, so a.jpg gets Trip_2.jpg; that name is then taken for
// b.jpg, which gets Trip_3.jpg. Numbers start at 2 here, while copied templates start at _1.
TEST_F(ComputeNewFileNamesTest, NamesTakenByOtherFilesOrEarlierRecordsGetNumbers) {
  Touch(Path("a.jpg"));
  Touch(Path("b.jpg"));
  Touch(Path("Trip.jpg"));  // a file outside the list of records
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("a.jpg"), "Trip"),
                                                   RecordWithCity(Path("b.jpg"), "Trip")};
  QStringList intermediate, names;
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  EXPECT_EQ(names, (QStringList{Path("Trip_2.jpg"), Path("Trip_3.jpg")}));
  EXPECT_EQ(intermediate, (QStringList{QString(), QString()}));
}

// None of these files exists on disk, so only names given to earlier records count: z.jpg meets
// the Trip.jpg of x.jpg and becomes Trip_2.jpg.
TEST_F(ComputeNewFileNamesTest, SameBaseNameForTwoRecordsGetsSecondNumbered) {
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("x.jpg"), "Trip"),
                                                   RecordWithCity(Path("y.JPG"), "Trip"),
                                                   RecordWithCity(Path("z.jpg"), "Trip")};
  QStringList intermediate, names;
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  // The extension stays each file's own; names differing only in case are different names here.
  EXPECT_EQ(names, (QStringList{Path("Trip.jpg"), Path("Trip.JPG"), Path("Trip_2.jpg")}));
}

// A.jpg and B.jpg exist, but both belong to the list and will move away, so their names count as
// free. The second record steps aside to B_2.jpg first, which frees B.jpg for the first one.
TEST_F(ComputeNewFileNamesTest, SwappedNamesUseIntermediateNameAndKeepOwnNamesOfTheList) {
  const struct {
    const char *otherFile;  // a file outside the list, or none
    const char *intermediate;
  } cases[] = {
      {nullptr, "B_2.jpg"},
      // The first renaming step must not overwrite it.
      {"B_2.jpg", "B_3.jpg"},
  };
  for (const auto &c : cases) {
    // A folder for each case keeps the files of one case from taking names in the next.
    QTemporaryDir caseFolder;
    const auto path = [&](const char *name) { return caseFolder.filePath(QString::fromLatin1(name)); };
    Touch(path("A.jpg"));
    Touch(path("B.jpg"));
    if (c.otherFile != nullptr) Touch(path(c.otherFile));
    std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(path("A.jpg"), "B"),
                                                     RecordWithCity(path("B.jpg"), "A")};
    QStringList intermediate, names;
    ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
    EXPECT_EQ(names, (QStringList{path("B.jpg"), path("A.jpg")})) << c.intermediate;
    EXPECT_EQ(intermediate, (QStringList{QString(), path(c.intermediate)})) << c.intermediate;
  }
}

// Photos that lack the template's values (no city here, as photos without a taken date lack that one)
// must not get a name without a stem or one that hides the file.
TEST_F(ComputeNewFileNamesTest, MissingValuesKeepTheOwnStemAndNoNameStartsWithADot) {
  // The expected names are those of a.jpg and b.jpg in turn. With "{City}.x" and no city the text
  // is ".x"; losing its leading dot leaves "x", and the second record gets x_2. With "..." nothing
  // is left, so each file keeps its own stem.
  const struct {
    const char *what;
    const char *templ;
    const char *city;  // none: the photo has no city
    const char *expected[2];
  } cases[] = {
      {"no value", "{City}", nullptr, {"a.jpg", "b.jpg"}},
      {"only blanks around no value", " {City} ", nullptr, {"a.jpg", "b.jpg"}},
      {"only dots", "{City}", "...", {"a.jpg", "b.jpg"}},
      {"a dot before no value", "{City}.x", nullptr, {"x.jpg", "x_2.jpg"}},
      {"a dot before the value", ".{City}", "Trip", {"Trip.jpg", "Trip_2.jpg"}},
      {"a value", "{City}", "Trip", {"Trip.jpg", "Trip_2.jpg"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir caseFolder;
    const auto path = [&](const char *name) { return caseFolder.filePath(QString::fromLatin1(name)); };
    std::vector<std::shared_ptr<TImageData>> records;
    for (const char *name : {"a.jpg", "b.jpg"}) {
      Touch(path(name));
      auto record = TImageData::CreateEmpty(path(name));
      record->LoadFromXmpFile(QStringLiteral("/dev/null"));  // loaded, with no values
      // Without a city the item stays unset, which is not the same input as an empty text.
      if (c.city != nullptr) record->SetValue(T::IptcCity, Variant(QString::fromUtf8(c.city)));
      records.push_back(record);
    }
    QStringList intermediate, names;
    ComputeNewFileNames(records, intermediate, names, 0, QString::fromUtf8(c.templ));
    EXPECT_EQ(names, (QStringList{path(c.expected[0]), path(c.expected[1])}));
    EXPECT_EQ(intermediate, (QStringList{QString(), QString()}));
  }
}

// The city "../x" would point to the parent folder if it were joined to the path as it is. Only
// the folder is compared, so the spelling of the new name is left open here.
TEST_F(ComputeNewFileNamesTest, SlashInExpandedTextNeverLeavesTheFolder) {
  std::vector<std::shared_ptr<TImageData>> records{RecordWithCity(Path("a.jpg"), "../x")};
  QStringList intermediate, names;
  ComputeNewFileNames(records, intermediate, names, 0, QStringLiteral("{City}"));
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(QFileInfo(names[0]).path(), QFileInfo(Path("a.jpg")).path());
}

// A key that names no field, such as {nokey}, counts as needing metadata too.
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
