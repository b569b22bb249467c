#include "mainwindow/commands/DataCommands.h"

#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

std::shared_ptr<TImageData> LoadedRecord(const QString &city) {
  auto record = TImageData::CreateEmpty();
  record->LoadFromXmpFile(QStringLiteral("/dev/null"));
  if (!city.isEmpty()) record->SetValue(T::IptcCity, Variant(city));
  return record;
}

QString City(TImageData &record) { return record.GetValue(T::IptcCity).ToString(); }

TEST(DataCommandsTest, PasteOntoFiveImagesUndoesAndRedoesInOneStep) {
  TRecordList targets;
  for (int i = 0; i < 5; ++i) targets.push_back(LoadedRecord(QStringLiteral("City %1").arg(i)));
  auto source = LoadedRecord(QStringLiteral("Paris"));
  source->SetValue(T::IptcCountry, Variant(QStringLiteral("France")));
  TChangesHistory history;
  TPasteChoice choice;
  choice.Fields = {T::IptcCity};
  PasteData(*source, targets, history, nullptr, choice, false, 0);
  for (const auto &target : targets) {
    EXPECT_EQ(City(*target), QStringLiteral("Paris"));
    EXPECT_TRUE(target->GetValue(T::IptcCountry).ToString().isEmpty());  // not chosen
  }
  EXPECT_EQ(history.GetGroupCount(), 1);
  EXPECT_FALSE(history.InChangeMode());
  history.Undo();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(City(*targets[static_cast<size_t>(i)]), QStringLiteral("City %1").arg(i));
  history.Redo();
  for (const auto &target : targets) EXPECT_EQ(City(*target), QStringLiteral("Paris"));
}

TEST(DataCommandsTest, ResetDropsChangesAndUndoEntries) {
  auto record = LoadedRecord(QString());
  TChangesHistory history;
  {
    TChangeGroup group(history);
    history.AddChange(record);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  ASSERT_TRUE(record->HasChanges());
  ResetRecords({record}, history);
  history.Undo();  // nothing of the record is left to put back
  EXPECT_TRUE(City(*record).isEmpty());
  EXPECT_FALSE(record->HasChanges());
}

TEST(DataCommandsTest, TemplateFilesAndTheirCaptions) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("templates/sub"));
  for (const char *name : {"templates/Zoo.xmp", "templates/Beach & Sun.xmp", "templates/notes.txt", "templates/sub/Deep.xmp"}) {
    QFile file(folder.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QStringList files = DataTemplateFiles(folder.path());
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(DataTemplateCaption(1, files[0]), QStringLiteral("&1 Beach && Sun"));
  EXPECT_EQ(DataTemplateCaption(2, files[1]), QStringLiteral("&2 Zoo"));
}

TEST(DataCommandsTest, PasteCaptionNamesWhereTheDataComeFrom) {
  EXPECT_EQ(PasteCaption(QStringLiteral("Holiday 2"), false, QString()), QStringLiteral("Assign from Template (Holiday 2)"));
  EXPECT_EQ(PasteCaption(QString(), true, QStringLiteral("/a/b.jpg")), QStringLiteral("Paste from Clipboard"));
  EXPECT_EQ(PasteCaption(QString(), false, QStringLiteral("/a/b.jpg")), QStringLiteral("Paste from File \"b.jpg\""));
}

}  // namespace
}  // namespace quorvel
