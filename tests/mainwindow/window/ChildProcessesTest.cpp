// The program leaves no process behind: this test takes over the program's orphans (it is their
// "subreaper"), runs an unattended picture run with the map page, and looks for any process that is
// still its child, running or a zombie, once the program has ended.
#include "../../support/ChildRun.h"
#include "platform/ChildProcesses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ChildProcesses, nothingIsLeftAfterARunWithTheMapPage) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    environment.insert(QString::fromLatin1(name), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
  QDir().mkpath(home.filePath(QStringLiteral("runtime")));
  QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

  // Not an assertion: what a failed run left behind is still ended below.
  quorvel::test::TChildSetup setup;
  setup.TimeoutMs = 240000;
  setup.Environment = environment;
  const quorvel::test::TChildRun run = quorvel::test::RunChild(
      QStringLiteral(QUORVEL_PROGRAM), {QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shot.png"))}, setup);
  EXPECT_TRUE(run.Ok()) << run.Failure();
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("shot.png"))));

  for (const quorvel::TProcessStat &child : quorvel::ChildProcesses()) {
    ADD_FAILURE() << "left behind: " << child.Pid << " " << child.Name.toStdString() << " state " << child.State;
    // They were handed to this test: end and reap them so that no run leaves them either.
    kill(child.Pid, SIGKILL);
    waitpid(child.Pid, nullptr, 0);
  }
}

}  // namespace
