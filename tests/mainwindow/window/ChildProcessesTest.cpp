// The program leaves no process behind: this test takes over the program's orphans (it is their
// "subreaper"), runs an unattended picture run with the map page, and looks for any process that is
// still its child, running or a zombie, once the program has ended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TChild {
  pid_t Pid;
  QString Name;
  char State;
};

// The processes whose parent is this one, from /proc.
std::vector<TChild> Children() {
  std::vector<TChild> children;
  const pid_t self = getpid();
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and brackets.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != self) continue;
    const qsizetype open = line.indexOf('(');
    children.push_back({pid, QString::fromUtf8(line.mid(open + 1, close - open - 1)), fields[0].at(0)});
  }
  return children;
}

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

  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(QUORVEL_PROGRAM), {QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shot.png"))});
  ASSERT_TRUE(program.waitForFinished(240000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("shot.png"))));

  const std::vector<TChild> left = Children();
  for (const TChild &child : left) {
    ADD_FAILURE() << "left behind: " << child.Pid << " " << child.Name.toStdString() << " state " << child.State;
    // They were handed to this test: end and reap them so that no run leaves them either.
    kill(child.Pid, SIGKILL);
    waitpid(child.Pid, nullptr, 0);
  }
}

}  // namespace
