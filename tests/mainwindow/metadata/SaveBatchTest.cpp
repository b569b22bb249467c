/*
 * Runs the generated save script for real and reads the results back with ExifTool. Records with a
 * changed city go through PlanSaves, which lists the saves without touching the files.
 * SaveBatchScript then turns that list into shell text, which the test writes to a file and hands
 * to /bin/sh. A second test covers the script for an empty list.
 */
#include "../../support/ChildRun.h"
#include "mainwindow/metadata/SaveBatch.h"

#include "../../imagedata/ExifToolJson.h"
#include "imagedata/formats/FileFormat.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class SaveBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = home.MakeSettings();
  }

  // A copy of the fixture under the name, read, with its city changed.
  TImageDataPtr ChangedCopy(const QString &name, const QString &city) {
    const QString file = home.Path(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), file));
    // The copy takes over the fixture's permissions, so it is made writable for the script to be
    // able to change it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    TImageDataPtr record = TImageData::CreateEmpty(file);
    EXPECT_TRUE(record->EnsureLoaded());
    // These options go into the record before its save is planned, because they decide what the
    // save writes, the backups checked below among it.
    if (const auto options = settings->FindFileFormatOptions(file)) record->SetWriteOptions(options->GetOptionBits());
    record->SetValue(T::IptcCity, Variant(city));
    return record;
  }

  // Declared before the settings so that it is destroyed after them.
  const test::TSettingsHome home{{.Documents = QStringLiteral("data")}};
  std::unique_ptr<TSettings> settings;
};

TEST_F(SaveBatchTest, TheScriptWritesThePendingChangesWhateverTheNamesAndValuesHold) {
  // Names and values the shell would read if they were not quoted.
  const TImageDataPtr first = ChangedCopy(QStringLiteral("it's $HOME `date`.jpg"), QStringLiteral("Z\u00fcrich 'Altstadt' $PATH"));
  const TImageDataPtr second = ChangedCopy(QStringLiteral("plain.jpg"), QStringLiteral("QUORVEL_ARGS"));
  QStringList leftOut;
  const std::vector<TPlannedSave> saves = PlanSaves({first, second}, *settings, leftOut);
  EXPECT_TRUE(leftOut.isEmpty());
  // A lower bound, not an exact count. The first planned save must belong to the first record
  // passed in.
  ASSERT_GE(saves.size(), size_t(2));
  EXPECT_EQ(saves.front().Target, first->GetFileName());
  // Planning writes nothing and keeps the changes.
  EXPECT_TRUE(first->HasChanges());
  // The file still has no city here, so the value found after the run can only come from the
  // script.
  EXPECT_TRUE(test::ExifToolTags(first->GetFileName(), {"-j", "-IPTC:City"}).value("City").toString().isEmpty());

  const QString script = home.Path(QStringLiteral("changes.sh"));
  QFile out(script);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  const QByteArray text = SaveBatchScript(settings->GetExifToolPath(), saves, QDateTime(QDate(2026, 5, 1), QTime(9, 30)));
  EXPECT_TRUE(text.startsWith("#!/bin/sh\n"));
  out.write(text);
  // Closing flushes the text to disk before the shell reads it.
  out.close();
  test::TChildSetup inFolder;
  // The script runs inside the folder listed below, so a file created under a wrongly split
  // relative name would show up there.
  inFolder.WorkingFolder = home.Root();
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("/bin/sh"), {script}, inFolder));

  struct Case {
    TImageDataPtr Record;
    QString City;
  };
  const Case cases[] = {{first, QStringLiteral("Z\u00fcrich 'Altstadt' $PATH")}, {second, QStringLiteral("QUORVEL_ARGS")}};
  for (const Case &c : cases) {
    // With -G1 ExifTool puts the group before each tag name, hence the key "IPTC:City" here and
    // plain "City" in the check before the run.
    const QJsonObject tags = test::ExifToolTags(c.Record->GetFileName(), {"-j", "-G1", "-IPTC:City", "-XMP:City"});
    EXPECT_EQ(tags.value("IPTC:City").toString(), c.City) << c.Record->GetFileName().toStdString();
  }
  // Beside the images and the script only the backups the format's options ask for (originals are
  // kept by default): no stray file from a misread name.
  QStringList files = QDir(home.Root()).entryList(QDir::Files);
  files.sort();
  EXPECT_EQ(files, (QStringList{"changes.sh", "it's $HOME `date`.jpg", "it's $HOME `date`.jpg_original", "plain.jpg",
                                "plain.jpg_original"}));
}

TEST_F(SaveBatchTest, WithoutChangesThereIsNothingToRun) {
  const std::vector<TPlannedSave> saves;
  const QByteArray text = SaveBatchScript(QStringLiteral("/usr/bin/exiftool"), saves, QDateTime(QDate(2026, 5, 1), QTime(9, 30)));
  // Looks for the end of the quoted program path, so the word exiftool may still occur elsewhere
  // in the text.
  EXPECT_FALSE(text.contains("exiftool'"));
  // The given time is written in ISO form even when there is nothing to save.
  EXPECT_TRUE(text.contains("2026-05-01T09:30:00"));
}

}  // namespace
}  // namespace quorvel
