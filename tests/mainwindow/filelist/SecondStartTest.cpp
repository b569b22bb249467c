// Two real processes: a second start hands its files to the running program and ends.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"

namespace {

using quorvel::test::Fixture;

// Processes started through Start get the same environment, so the later programs look for a
// running one in the same private surroundings as the first. Members are destroyed in reverse
// order, so the process object goes before the temporary folder it works in.
class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *folder : {"run", "home", "config", "data", "cache", "tmp", "photos", "other"})
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    // Leaves the folder to its owner alone (mode 0700), as the XDG rules ask of a runtime folder.
    ASSERT_TRUE(QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Two photos in one folder and one in the other: the item counts and status texts expected
    // below rest on this split.
    for (const char *name : {"photos/a.jpg", "photos/b.jpg", "other/c.jpg"})
      ASSERT_TRUE(QFile::copy(Fixture("Canon.jpg"), root.filePath(name)));
    environment = quorvel::test::PrivateDesktopEnvironment(root.path());
  }

  // Runs after a failed ASSERT too, so the first program does not outlive the test. It is asked to
  // end and gets ten seconds before it is killed.
  void TearDown() override {
    if (first.state() != QProcess::NotRunning) {
      first.terminate();
      if (!first.waitForFinished(10000)) first.kill();
      first.waitForFinished(5000);
    }
  }

  // A failed ASSERT in here returns from this helper only; the calling test goes on to its own
  // waits and checks.
  void Start(QProcess &process, const QString &workingFolder, const QStringList &arguments) {
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // The first program's state once it satisfies the condition (or the last one read after two minutes).
  QJsonObject WaitForState(const std::function<bool(const QJsonObject &)> &condition) {
    QJsonObject state;
    const QDeadlineTimer deadline(quorvel::test::kChildWaitMs);
    while (!deadline.hasExpired()) {
      QFile file(root.filePath("state.json"));
      // A file caught half written does not parse and gives an empty object, which the condition
      // never sees; the next round reads again.
      if (file.open(QIODevice::ReadOnly)) state = QJsonDocument::fromJson(file.readAll()).object();
      if (!state.isEmpty() && condition(state)) break;
      QThread::msleep(100);
    }
    return state;
  }

  QTemporaryDir root;
  QProcessEnvironment environment;
  QProcess first;
};

TEST_F(SecondStart, HandsItsFilesToTheRunningProgram) {
  // Only this start is given a state file, so what the later starts cause is read from the first
  // program's own report.
  Start(first, root.path(), {"--state", root.filePath("state.json"), root.filePath("photos")});
  QJsonObject state = WaitForState([&](const QJsonObject &s) {
    return s.value("ready").toBool() && s.value("folder").toString() == root.filePath("photos");
  });
  ASSERT_EQ(state.value("folder").toString(), root.filePath("photos")) << QJsonDocument(state).toJson().toStdString();
  EXPECT_EQ(state.value("items").toArray().size(), 2);
  EXPECT_TRUE(state.value("status").toString().startsWith("2 Images"));

  // From another working folder, with a relative path.
  QProcess second;
  // The path must be resolved against the second program's folder: taken from the first one's, it
  // would mean root/c.jpg, which does not exist.
  Start(second, root.filePath("other"), {"c.jpg"});
  ASSERT_TRUE(second.waitForFinished(quorvel::test::kChildWaitMs)) << "the second start did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  // Waits for folder and selection together, since a state written between the two changes would
  // meet the folder condition alone.
  state = WaitForState([&](const QJsonObject &s) {
    return s.value("folder").toString() == root.filePath("other") &&
           s.value("selected").toArray() == QJsonArray{root.filePath("other/c.jpg")};
  });
  EXPECT_EQ(state.value("folder").toString(), root.filePath("other")) << QJsonDocument(state).toJson().toStdString();
  EXPECT_EQ(state.value("selected").toArray(), QJsonArray{root.filePath("other/c.jpg")});
  EXPECT_EQ(state.value("focused").toString(), root.filePath("other/c.jpg"));

  // Files of two folders make a collection.
  QProcess third;
  Start(third, root.path(), {"photos/a.jpg", "other/c.jpg"});
  ASSERT_TRUE(third.waitForFinished(quorvel::test::kChildWaitMs)) << "the third start did not end";
  EXPECT_EQ(third.exitCode(), 0) << third.readAllStandardError().toStdString();
  // The long prefix matters: "2 Images" alone is also how the status of the photos folder begins.
  state = WaitForState([&](const QJsonObject &s) { return s.value("status").toString().startsWith("2 Images in 2 Directories"); });
  EXPECT_TRUE(state.value("status").toString().startsWith("2 Images in 2 Directories"))
      << QJsonDocument(state).toJson().toStdString();
  EXPECT_EQ(state.value("items").toArray().size(), 2);
}

}  // namespace
