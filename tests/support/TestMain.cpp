#include "TestMain.h"
#include "LocalReleaseFeed.h"

#include <QByteArray>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

std::map<std::string, TestMainFunction> &TestMains() {
  static std::map<std::string, TestMainFunction> mains;
  return mains;
}

}  // namespace

bool RegisterTestMain(const char *name, TestMainFunction main) {
  return TestMains().emplace(name, main).second;
}

}  // namespace quorvel::test

int main(int argc, char *argv[]) {
  const auto &mains = quorvel::test::TestMains();
  const auto found = argc > 1 ? mains.find(argv[1]) : mains.end();
  if (found == mains.end()) {
    std::fprintf(stderr, "usage: %s TEST_CLASS [QTest options]\ntest classes:\n", argv[0]);
    for (const auto &[name, main] : mains) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  // A folder of the run's own in the build folder, made before the application: the temporary folders
  // of the test and of the program, and the runtime folder, so a window under test lists only this
  // run's files and nothing of the system's temporary folder, which other tests share.
  const QString runs = QStringLiteral(QUORVEL_TEST_RUNS);
  QDir().mkpath(runs);
  const QTemporaryDir run(runs + u'/' + QString::fromLocal8Bit(argv[1]) + QStringLiteral("-XXXXXX"));
  const QString temp = run.filePath(QStringLiteral("tmp"));
  const QString runtime = run.filePath(QStringLiteral("runtime"));
  if (!run.isValid() || !QDir().mkpath(temp) || !QDir().mkpath(runtime) ||
      !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    std::fprintf(stderr, "cannot make the run's folder in %s\n", qPrintable(runs));
    return 2;
  }
  qputenv("TMPDIR", QFile::encodeName(temp));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  // A map page under test reaches nothing on the internet (tiles, scripts): its requests go to a proxy
  // that is not there, while the browser still goes straight to the tests' local servers.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.append(" --proxy-server=127.0.0.1:9").trimmed());
  quorvel::test::KeepReleaseFeedLocal();
  // The class sees the program's name and the options after its own name.
  std::vector<char *> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  int count = int(arguments.size());
  arguments.push_back(nullptr);
  return found->second(count, arguments.data());
}
