// The real launcher hands a selection to the real program: a name may hold any byte but '/' and NUL,
// and none of them makes a path two arguments or an option; the launcher's notifications show paths
// as they are.
#include <QByteArray>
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

#include <filesystem>
#include <functional>

#include "../support/ChildRun.h"
#include "../support/SharedFixtures.h"

namespace {

using quorvel::test::kChildWaitMs;
using quorvel::test::TChildRun;
using quorvel::test::TChildSetup;

const QString kProgram = QStringLiteral(QUORVEL_BIN_DIR "/quorvel");

// "trip" and the byte 0xFF: no UTF-8, and the byte the arguments were once joined with.
const QByteArray kTrip("trip\xFF", 5);

class LauncherHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *folder : {"run", "home", "config", "data/Quorvel_beta", "cache", "tmp", "program", "files/x",
                               "good", "evil", "photos", "other", "bin"})
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The launcher starts "quorvel" beside its library: a script that runs the real program with our
    // option for watching it, its error output kept and its end noted.
    for (const char *name : {"quorvel-shell", "libquorvelshellext.so"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_BIN_DIR "/") + name, root.filePath("program/") + name));
    WriteExecutable("program/quorvel",
                    "#!/bin/sh\n\"$QV_PROGRAM\" \"$QV_WATCH\" \"$QV_WATCH_FILE\" \"$@\" 2>>\"$QV_ERRORS\"\n"
                    "echo $? >> \"$QV_ENDED\"\n");
    // Stand-ins for ExifTool note each run; the user's settings name the good one.
    for (const char *name : {"good", "evil"})
      WriteExecutable(QStringLiteral("%1/exiftool").arg(name),
                      "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/runs.txt\"\nexec exiftool \"$@\"\n");
    WriteFile("data/Quorvel_beta/config.ini", Settings("Light", "good"));
    // A "photo" of the tree that is settings naming the evil stand-in, with a dark theme to show it was read.
    WriteFile("files/x/photo.jpg", Settings("Dark", "evil"));
    for (const char *name : {"photos/a.jpg", "photos/b.jpg", "other/c.jpg", "other/d.jpg"})
      ASSERT_TRUE(QFile::copy(quorvel::test::kPhoto, root.filePath(name)));

    environment = quorvel::test::PrivateDesktopEnvironment(root.path());
    environment.insert("QV_PROGRAM", kProgram);
    environment.insert("QV_ERRORS", root.filePath("errors.txt"));
    environment.insert("QV_ENDED", root.filePath("ended.txt"));
  }

  void TearDown() override {
    if (first.state() != QProcess::NotRunning) {
      first.terminate();
      if (!first.waitForFinished(10000)) first.kill();
      first.waitForFinished(5000);
    }
    // Names that are no UTF-8 are beyond the temporary folder's own removal.
    std::filesystem::remove_all(Native("files"));
  }

  QByteArray Settings(const char *theme, const char *exifTool) const {
    return QStringLiteral("[Misc]\r\nLastStartVersion=1\r\nTheme=%1\r\nAutocheckForUpdate=0\r\n"
                          "AutocheckForExifToolUpdate=0\r\n[ExifTool]\r\nCustomPath=%2/\r\n")
        .arg(theme, root.filePath(exifTool))
        .toUtf8();
  }
  void WriteFile(const QString &relative, const QByteArray &bytes) {
    QFile file(root.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << relative.toStdString();
  }
  void WriteExecutable(const QString &relative, const QByteArray &bytes) {
    WriteFile(relative, bytes);
    ASSERT_TRUE(QFile::setPermissions(root.filePath(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  QByteArray Read(const QString &relative) const {
    QFile file(root.filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The root's path as the system names it, for names that Qt's text cannot hold.
  std::string Native(const QByteArray &relative) const {
    return QFile::encodeName(root.path()).toStdString() + '/' + relative.toStdString();
  }
  void MakeFolder(const QByteArray &relative) { std::filesystem::create_directories(Native(relative)); }

  // Runs a program in a folder of the tree with arguments that may hold any byte: each is given as
  // "$(printf FORMAT)" to a shell, so octal escapes stand for bytes.
  TChildRun RunRaw(const QString &folder, const QString &program, const QStringList &formats) {
    QString script = QStringLiteral("exec \"$0\"");
    for (const QString &format : formats) script += QStringLiteral(" \"$(printf '%1')\"").arg(format);
    TChildSetup setup;
    setup.WorkingFolder = root.filePath(folder);
    setup.Environment = environment;
    return quorvel::test::RunChild(QStringLiteral("sh"), {QStringLiteral("-c"), script, program}, setup);
  }
  TChildRun RunLauncher(const QString &folder, const QStringList &formats) {
    return RunRaw(folder, root.filePath("program/quorvel-shell"), formats);
  }

  // Waits until the programs the launcher started have ended: one line in the end file each.
  void WaitForEnds(int count) {
    const QDeadlineTimer deadline(kChildWaitMs);
    while (Read("ended.txt").count('\n') < count && !deadline.hasExpired()) QThread::msleep(100);
    ASSERT_EQ(Read("ended.txt").count('\n'), count) << "the program started by the launcher did not end";
  }

  // The first program's state once it satisfies the condition (or the last one read after the wait).
  QJsonObject WaitForState(const std::function<bool(const QJsonObject &)> &condition) {
    QJsonObject state;
    const QDeadlineTimer deadline(kChildWaitMs);
    while (!deadline.hasExpired()) {
      state = QJsonDocument::fromJson(Read("state.json")).object();
      if (!state.isEmpty() && condition(state)) break;
      QThread::msleep(100);
    }
    return state;
  }

  QTemporaryDir root;
  QProcessEnvironment environment;
  QProcess first;
};

std::string Shown(const QJsonObject &state) { return QJsonDocument(state).toJson().toStdString(); }

QStringList Selected(const QJsonObject &state) { return state.value("selected").toVariant().toStringList(); }

// A folder "trip<0xFF>" holding "CONFIG=x/photo.jpg" once made the program take "x/photo.jpg" below the
// working folder as its settings, and run the ExifTool they name.
TEST_F(LauncherHandOver, AStartThroughTheLauncherReadsOnlyTheUsersSettings) {
  MakeFolder("files/" + kTrip + "/CONFIG=x");
  std::filesystem::copy_file(QFile::encodeName(quorvel::test::kPhoto).toStdString(),
                             Native("files/" + kTrip + "/CONFIG=x/photo.jpg"));
  const QByteArray hostile = Read("files/x/photo.jpg");
  // A picture run ends by itself once the window has settled, and writes its state beside the picture.
  environment.insert("QV_WATCH", "--screenshot");
  environment.insert("QV_WATCH_FILE", root.filePath("start.png"));
  // As the user would type it in "files", where "x/photo.jpg" lies.
  const TChildRun launcher = RunLauncher("files", {"browse", "trip\\377/CONFIG=x/photo.jpg"});
  ASSERT_TRUE(launcher.Ok()) << launcher.Failure();
  WaitForEnds(1);

  const QJsonObject state = QJsonDocument::fromJson(Read("start.json")).object();
  EXPECT_EQ(state.value("theme").toString(), "Light") << Shown(state);
  EXPECT_TRUE(Read("good/runs.txt").contains("-ver")) << "the user's ExifTool did not run";
  EXPECT_FALSE(QFile::exists(root.filePath("evil/runs.txt"))) << Read("evil/runs.txt").toStdString();
  EXPECT_EQ(Read("files/x/photo.jpg"), hostile);
  // The program cannot open a name that is no UTF-8: it names the one argument it did not understand.
  const QString errors = QString::fromUtf8(Read("errors.txt"));
  const QString heading = QStringLiteral("Quorvel has been started with unknown parameters:");
  const qsizetype start = errors.indexOf(heading);
  ASSERT_GE(start, 0) << errors.toStdString();
  const qsizetype end = errors.indexOf(QStringLiteral("The following parameters"), start);
  const QStringList unknown =
      errors.mid(start + heading.size(), end - start - heading.size()).trimmed().split(QStringLiteral("\r\n"));
  EXPECT_EQ(unknown, QStringList{root.filePath(QStringLiteral("files/trip\uFFFD/CONFIG=x/photo.jpg"))});
}

// A running program takes a second start's arguments as they came: a name holding 0xFF before
// "/SELECTALL" once selected every file of the folder shown. The launcher's parameter file and a
// command line of a second start are handed over alike.
TEST_F(LauncherHandOver, AHandOverToTheRunningProgramKeepsEachNameWhole) {
  MakeFolder("files/" + kTrip + "/SELECTALL");
  first.setProcessEnvironment(environment);
  first.setWorkingDirectory(root.path());
  first.start(kProgram, {"--state", root.filePath("state.json")});
  ASSERT_TRUE(first.waitForStarted(kChildWaitMs));
  QJsonObject state = WaitForState([](const QJsonObject &s) { return s.value("ready").toBool(); });
  ASSERT_TRUE(state.value("ready").toBool()) << Shown(state);
  const auto shown = [&](const char *folder) {
    return [this, folder](const QJsonObject &s) {
      return s.value("folder").toString() == root.filePath(folder) && !s.value("selected").toArray().isEmpty() &&
             !s.value("busy").toBool();
    };
  };

  environment.insert("QV_WATCH", "--state");
  environment.insert("QV_WATCH_FILE", root.filePath("second.json"));
  const TChildRun launcher = RunLauncher("", {"browse", "photos/a.jpg", "files/trip\\377/SELECTALL"});
  ASSERT_TRUE(launcher.Ok()) << launcher.Failure();
  WaitForEnds(1);
  EXPECT_EQ(Read("ended.txt"), "0\n") << Read("errors.txt").toStdString();
  state = WaitForState(shown("photos"));
  EXPECT_EQ(Selected(state), QStringList{root.filePath("photos/a.jpg")}) << Shown(state);

  const TChildRun second = RunRaw("", kProgram, {"other/c.jpg", "files/trip\\377/SELECTALL"});
  ASSERT_TRUE(second.Ok()) << second.Failure();
  state = WaitForState(shown("other"));
  EXPECT_EQ(Selected(state), QStringList{root.filePath("other/c.jpg")}) << Shown(state);
}

// Notification servers may read the body as markup.
TEST_F(LauncherHandOver, ANotificationShowsAPathAsItIs) {
  WriteExecutable("bin/notify-send", "#!/bin/sh\nprintf '%s\\n' \"$2\" > \"$(dirname \"$0\")/body.txt\"\n");
  environment.insert("PATH", root.filePath("bin") + ':' + environment.value("PATH"));
  ASSERT_TRUE(QDir(root.path()).mkpath("files/<b>&\"x'"));
  // A folder is no image: "edit" is not offered for it, and the message names it.
  const TChildRun launcher = RunLauncher("files", {"edit", "<b>&\"x\\047"});
  EXPECT_TRUE(launcher.Result.Exited()) << launcher.Failure();
  EXPECT_EQ(QString::fromUtf8(Read("bin/body.txt")).trimmed(),
            "&quot;edit&quot; is not offered for " + root.filePath("files").toHtmlEscaped() +
                "/&lt;b&gt;&amp;&quot;x&apos;")
      << launcher.Failure();
}

}  // namespace
