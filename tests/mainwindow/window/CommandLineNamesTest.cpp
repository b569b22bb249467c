// The program's command line as a shell's "quorvel -- *" gives it: after "--" every argument is a
// file's name, also one that reads like an option of the program ("--screenshot FILE" would write a
// picture over FILE) or of the toolkit ("-platform NAME" ends the program, "-platformpluginpath FOLDER"
// loads libraries from there).
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CommandLineNames, NamesAfterTheDoubleDashAreFiles) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  for (const char *folder : {"home", "run", "files"}) ASSERT_TRUE(QDir(root.path()).mkpath(folder));
  ASSERT_TRUE(QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  for (const char *name : {"files/a.jpg", "files/b.jpg"}) ASSERT_TRUE(QFile::copy(quorvel::test::kPhoto, root.filePath(name)));
  // The names a folder from elsewhere may hold, in the order a shell sorts them.
  const QStringList names = {"--screenshot", "a.jpg", "-platform", "nowhere", "-qwindowtitle", "b.jpg"};
  for (const QString &name : names) {
    QFile file(root.filePath("files/" + name));
    if (!file.exists()) {
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
  }
  const QByteArray photo = Read(root.filePath("files/a.jpg"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    environment.insert(QString::fromLatin1(name), root.filePath("home"));
  environment.insert("XDG_RUNTIME_DIR", root.filePath("run"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  quorvel::test::TChildSetup setup;
  setup.TimeoutMs = 240000;
  setup.WorkingFolder = root.filePath("files");
  setup.Environment = environment;
  // A picture run ends by itself and writes the window's state beside the picture.
  const quorvel::test::TChildRun run = quorvel::test::RunChild(
      QStringLiteral(QUORVEL_PROGRAM), QStringList{"--screenshot", root.filePath("shot.png"), "--"} + names, setup);
  ASSERT_TRUE(run.Ok()) << run.Failure();

  EXPECT_EQ(Read(root.filePath("files/a.jpg")), photo) << "a name after \"--\" was taken for an option";
  const QJsonObject state = QJsonDocument::fromJson(Read(root.filePath("shot.json"))).object();
  EXPECT_EQ(state.value("folder").toString(), root.filePath("files")) << Read(root.filePath("shot.json")).constData();
  const QStringList selected = state.value("selected").toVariant().toStringList();
  for (const char *photoName : {"a.jpg", "b.jpg"})
    EXPECT_TRUE(selected.contains(root.filePath(QStringLiteral("files/") + photoName)))
        << photoName << " is not selected: " << selected.join(' ').toStdString();
}

}  // namespace
