// The program itself ended by the system: SIGTERM, SIGHUP and SIGINT end it as its close does, within a
// bounded wait, with its settings, lists and layouts written whole; after SIGKILL, which no program can
// catch, the next start still opens the folder its command line named.
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <csignal>

namespace quorvel {
namespace {

class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *folder : {"run", "home", "config", "data", "cache", "tmp", "photos"})
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const char *name : {"photos/a.jpg", "photos/b.jpg"}) ASSERT_TRUE(QFile::copy(test::kPhoto, root.filePath(name)));
    QProcessEnvironment environment = test::PrivateDesktopEnvironment(root.path());
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(test::kChildWaitMs);
    }
  }

  // Starts the program on the photos and waits until it shows them, settled.
  bool StartOnPhotos() {
    QFile::remove(root.filePath("state.json"));
    program.start(QStringLiteral(QUORVEL_PROGRAM), {"--state", root.filePath("state.json"), root.filePath("photos")});
    if (!program.waitForStarted(test::kChildWaitMs)) return false;
    const QDeadlineTimer deadline(test::kChildWaitMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
      QFile file(root.filePath("state.json"));
      const QJsonObject state = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
      if (state.value("ready").toBool() && state.value("folder").toString() == root.filePath("photos")) return true;
      QThread::msleep(100);
    }
    return false;
  }

  // Sends the signal; whether the program ended within the wait.
  bool EndWith(int signal) {
    ::kill(static_cast<pid_t>(program.processId()), signal);
    return program.waitForFinished(test::kChildWaitMs);
  }

  QString DataFolder() const { return root.filePath("data/Quorvel_beta/"); }

  // The settings as the next start reads them.
  std::unique_ptr<TSettings> NextSettings() const {
    TSettingsFolders folders;
    folders.ProgramFolder = root.filePath("program");
    folders.DocumentsFolder = root.filePath("home/Documents");
    folders.AppDataFolder = root.filePath("data");
    folders.HomeFolder = root.filePath("home");
    auto settings = std::make_unique<TSettings>(folders, MakeSettingsLists);
    settings->Load();
    return settings;
  }

  QTemporaryDir root;
  QProcess program;
};

// An XML file that reads to its end without an error.
bool WholeXml(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader reader(&file);
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

TEST_F(ProgramEnd, EachEndSignalEndsItAsItsCloseDoes) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    QDir(DataFolder()).removeRecursively();
    ASSERT_TRUE(StartOnPhotos()) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(EndWith(signal)) << "still running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    for (const char *name : {"favorites.xml", "search.xml", "map_layers.xml", "custom_objects.xml"})
      EXPECT_TRUE(WholeXml(DataFolder() + QLatin1String(name))) << name;
    TDockingLayouts layouts;
    layouts.LoadLayouts(DataFolder() + "layouts.dat");
    EXPECT_FALSE(layouts.LastArrangement().isEmpty());
    const std::unique_ptr<TSettings> settings = NextSettings();
    EXPECT_EQ(settings->LastStartVersion, settings->VersionText());
    EXPECT_EQ(settings->FolderHistory.value(settings->FolderHistoryIndex), root.filePath("photos"));
  }
}

TEST_F(ProgramEnd, AFolderOfTheCommandLineIsRememberedAfterAKill) {
  ASSERT_TRUE(StartOnPhotos()) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(EndWith(SIGKILL));
  const std::unique_ptr<TSettings> settings = NextSettings();
  EXPECT_EQ(settings->FolderHistory.value(settings->FolderHistoryIndex), root.filePath("photos"));
}

}  // namespace
}  // namespace quorvel
