/*
 * Checks the commands that change many records at once, and the captions and template list of
 * their menus, without a window. LoadedRecord and TakenRecord build the records in memory, and the
 * commands get a TChangesHistory to enter their changes in. The changes of one command form a
 * single group, so one Undo takes them back from every record. Undo and Redo work on the same
 * record objects the tests hold, which is why the results can be read straight from them.
 */
#include "mainwindow/commands/DataCommands.h"

#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/MyExplorerItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// An empty city sets nothing, so the record stays as loaded, without a change. The load comes
// first, so that a city counts as a change to a loaded record.
std::shared_ptr<TImageData> LoadedRecord(const QString &city) {
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  if (!city.isEmpty()) record->SetValue(T::IptcCity, Variant(city));
  return record;
}

QString City(TImageData &record) { return record.GetValue(T::IptcCity).ToString(); }

TEST(DataCommandsTest, PasteOntoFiveImagesUndoesAndRedoesInOneStep) {
  TRecordList targets;
  // Each target gets its own city, so Undo has to put back five different values and not one
  // common value.
  for (int i = 0; i < 5; ++i) targets.push_back(LoadedRecord(QStringLiteral("City %1").arg(i)));
  auto source = LoadedRecord(QStringLiteral("Paris"));
  source->SetValue(T::IptcCountry, Variant(QStringLiteral("France")));
  TChangesHistory history;
  TPasteChoice choice;
  // The source has a country as well, but only the chosen field may be copied.
  choice.Fields = {T::IptcCity};
  PasteData(*source, targets, history, nullptr, choice, false, 0);
  for (const auto &target : targets) {
    EXPECT_EQ(City(*target), QStringLiteral("Paris"));
    EXPECT_TRUE(target->GetValue(T::IptcCountry).ToString().isEmpty());  // not chosen
  }
  EXPECT_EQ(history.GetGroupCount(), 1);
  // The command has to close its change group itself; one left open would still be in change mode
  // here.
  EXPECT_FALSE(history.InChangeMode());
  history.Undo();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(City(*targets[static_cast<size_t>(i)]), QStringLiteral("City %1").arg(i));
  history.Redo();
  for (const auto &target : targets) EXPECT_EQ(City(*target), QStringLiteral("Paris"));
}

TEST(DataCommandsTest, ResetDropsChangesAndUndoEntries) {
  TMyExplorerItem item(QStringLiteral("/dev/null"), false, 0);
  // This is the item's own record: ResetRecords gets only the item, and its effect is read through
  // this pointer.
  const TImageDataPtr record = item.GetImageDataPtr();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  TChangesHistory history;
  {
    TChangeGroup group(history);
    // Entered before SetValue, while the record still has its old state, and inside the block that
    // keeps the group open.
    history.AddChange(record);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  ASSERT_TRUE(record->HasChanges());
  ResetRecords({&item}, history);
  EXPECT_FALSE(record->IsLoaded());  // to be read again
  history.Undo();  // nothing of the record is left to put back
  EXPECT_TRUE(City(*record).isEmpty());
  EXPECT_FALSE(record->HasChanges());
}

// A record taken at the given second of a day, in a zone (hours) when one is given, with a position
// when one is given.
std::shared_ptr<TImageData> TakenRecord(int second, std::optional<double> zoneHours, std::optional<double> latitude) {
  auto record = LoadedRecord(QString());
  // Dates count in days, so the second becomes a fraction of a day: 3600 gives 46000 + 1/24, one
  // o'clock on that day.
  record->SetValue(T::ExifTakenDate, Variant::FromDate(46000.0 + second / 86400.0));
  // Zones are in days too: 2 hours are stored as 2/24.
  if (zoneHours) record->SetTimeZone(*zoneHours / 24);
  if (latitude) record->SetPosition(false, 0, *latitude, 11.5, 1000, 1000, 1000, false);
  return record;
}

TEST(DataCommandsTest, ImagesWithoutPositionFindTheFirstImageOfTheSameSecond) {
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char *Name;
    std::shared_ptr<TImageData> Target;
    TRecordList Sources;
    int Expected;  // index of the source found; -1: none
  };
  const auto target = [](int second, std::optional<double> zone = std::nullopt) { return TakenRecord(second, zone, std::nullopt); };
  // The zone cases by numbers: 7200 s at +2 h and 3600 s at +1 h are both second 0 in UTC and
  // match. 3600 s at +2 h is -3600 against 0 and does not. With one zone unknown the local times
  // decide, 3600 against 3600.
  const Case cases[] = {
      {"same second", target(100), {TakenRecord(99, none, 1.0), TakenRecord(100, none, 2.0)}, 1},
      {"the first of two", target(100), {TakenRecord(100, none, 1.0), TakenRecord(100, none, 2.0)}, 0},
      {"a second apart", target(100), {TakenRecord(101, none, 1.0)}, -1},
      {"no position to give", target(100), {TakenRecord(100, none, none)}, -1},
      // Clocks in different zones compare in UTC when both zones are known.
      {"same local time, other zones", target(3600, 2.0), {TakenRecord(3600, 1.0, 1.0)}, -1},
      {"same moment, other zones", target(7200, 2.0), {TakenRecord(3600, 1.0, 1.0)}, 0},
      {"one zone unknown", target(3600, 2.0), {TakenRecord(3600, none, 1.0)}, 0},
  };
  for (const Case &c : cases) {
    const std::vector<TSameTimeMatch> matches = FindSameTimeImages({c.Target}, c.Sources);
    if (c.Expected < 0) {
      EXPECT_TRUE(matches.empty()) << c.Name;
      // Leaves before Expected is used as an index, which -1 cannot be.
      continue;
    }
    // ASSERT and not EXPECT, because the next lines read matches[0].
    ASSERT_EQ(matches.size(), size_t(1)) << c.Name;
    EXPECT_EQ(matches[0].Target, c.Target) << c.Name;
    // Compares the pointers, so it must be the very source expected, not one with equal content.
    EXPECT_EQ(matches[0].Source, c.Sources[static_cast<size_t>(c.Expected)]) << c.Name;
  }

  // A record with a position or without a taken date is no target.
  auto placed = TakenRecord(100, none, 3.0);
  // The source fits the second of the placed record, so only its own position keeps that record
  // out; the other one has no taken date to compare.
  EXPECT_TRUE(FindSameTimeImages({placed, LoadedRecord(QString())}, {TakenRecord(100, none, 1.0)}).empty());
}

TEST(DataCommandsTest, SameTimePositionsAreOneUndoStep) {
  auto first = TakenRecord(100, std::nullopt, std::nullopt);
  auto second = TakenRecord(200, std::nullopt, std::nullopt);
  auto sourceOfFirst = TakenRecord(100, std::nullopt, 48.25);
  sourceOfFirst->SetValue(T::GpsAltitude, Variant(512.0));
  // A negative latitude checks that the sign survives the copy.
  auto sourceOfSecond = TakenRecord(200, std::nullopt, -33.5);
  TChangesHistory history;
  const TRecordList changed =
      InsertDataFromSameTimeImages(FindSameTimeImages({first, second}, {sourceOfFirst, sourceOfSecond}), history, nullptr);
  // The changed records come back in the order of the targets.
  EXPECT_EQ(changed, (TRecordList{first, second}));
  EXPECT_DOUBLE_EQ(first->GetLatitude(0), 48.25);
  EXPECT_DOUBLE_EQ(first->GetValue(T::GpsAltitude).ToDouble(), 512.0);
  EXPECT_DOUBLE_EQ(second->GetLatitude(0), -33.5);
  EXPECT_TRUE(first->HasChanges());
  // Two records were changed, yet one group holds both, so the single Undo below clears both
  // positions.
  EXPECT_EQ(history.GetGroupCount(), 1);
  history.Undo();
  EXPECT_FALSE(first->HasPosition(0));
  EXPECT_FALSE(second->HasPosition(0));
  EXPECT_TRUE(InsertDataFromSameTimeImages({}, history, nullptr).empty());
}

TEST(DataCommandsTest, TemplateFilesAndTheirCaptions) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("templates/sub"));
  // Only the first two count: notes.txt has another extension and Deep.xmp lies in a subfolder.
  for (const char *name : {"templates/Zoo.xmp", "templates/Beach & Sun.xmp", "templates/notes.txt", "templates/sub/Deep.xmp"}) {
    QFile file(folder.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QStringList files = DataTemplateFiles(folder.path());
  // Stops the test here if the count is wrong, since files[0] and files[1] are read next. Zoo was
  // created first but is listed after Beach.
  ASSERT_EQ(files.size(), 2);
  // The & before the number makes it the menu key; the & of the file name is doubled so that the
  // menu shows it as a character.
  EXPECT_EQ(DataTemplateCaption(1, files[0]), QStringLiteral("&1 Beach && Sun"));
  EXPECT_EQ(DataTemplateCaption(2, files[1]), QStringLiteral("&2 Zoo"));
}

// The cases show the order of precedence: a template name wins, then the clipboard flag, even when
// a file path is given, and last the file, named without its folder.
TEST(DataCommandsTest, PasteCaptionNamesWhereTheDataComeFrom) {
  EXPECT_EQ(PasteCaption(QStringLiteral("Holiday 2"), false, QString()), QStringLiteral("Assign from Template (Holiday 2)"));
  EXPECT_EQ(PasteCaption(QString(), true, QStringLiteral("/a/b.jpg")), QStringLiteral("Paste from Clipboard"));
  EXPECT_EQ(PasteCaption(QString(), false, QStringLiteral("/a/b.jpg")), QStringLiteral("Paste from File \"b.jpg\""));
}

}  // namespace
}  // namespace quorvel
