// What the tests of the save road share: a settings store on a data folder of their own, the real
// ExifTool, records read from files and tags read back.
#pragma once

#include "../../support/ChildRun.h"
#include "../../support/OwnSystemTemp.h"

#include "common/files/Process.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace quorvel::test {

// Runs exiftool quietly over files it rewrites in place; whether it succeeded.
inline bool ExifToolRewrites(const QStringList &arguments) {
  const TRunResult run =
      RunAndCapture(QStringLiteral("exiftool"), QStringList{"-q", "-overwrite_original"} + arguments, kChildWaitMs);
  return run.Exited() && run.ExitCode == 0;
}

// A tag of exiftool's JSON as text; the values of a list one a line.
inline QString Tag(const QJsonObject &tags, const char *name) {
  const QJsonValue value = tags.value(QLatin1String(name));
  if (value.isArray()) {
    QStringList lines;
    for (const QJsonValue &item : value.toArray()) lines << item.toVariant().toString();
    return lines.join(u'\n');
  }
  return value.toVariant().toString();
}

// A save log's report texts, one a line, for a failure's message.
inline std::string Report(const TImageDataLogItems &log) {
  std::string text;
  for (int i = 0; i < log.GetCount(); ++i) text += log.GetItem(i)->GetReportText().toStdString() + "\n";
  return text;
}

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOwnSystemTemp();
    settings = folder.MakeSettings();
  }

  TFileFormatOptions &Options(TFileFormatGroupType type) {
    for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) {
      if (settings->GetFileFormatOptions(i)->GroupType() == type) return *settings->GetFileFormatOptions(i);
    }
    throw std::runtime_error("no options");
  }

  // A writable copy of a shared fixture in the test's folder.
  QString Fixture(const QString &path, const QString &name) {
    const QString copy = folder.Path(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/") + path, copy)) << path.toStdString();
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }

  TImageDataPtr Load(const QString &file) {
    TImageDataPtr record = TImageData::CreateEmpty(file);
    record->EnsureLoaded();
    return record;
  }

  // Saves the record as the save thread does; the log's report when it failed.
  std::string Save(TImageData &record) {
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(record.GetFileName());
    TImageDataLogItems log;
    if (record.Save(settings->SaveArgs(options.get(), &log))) return {};
    return "save failed\n" + Report(log);
  }

  const TSettingsHome folder{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
};

}  // namespace quorvel::test
