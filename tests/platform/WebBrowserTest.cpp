/*
 * Puts a shell script named xdg-open first on the PATH and checks which addresses OpenInWebBrowser
 * passes to it. The return value and the script's record are checked together; the record is
 * waited for, because the opener runs detached and may write after the call has returned.
 */
#include "platform/WebBrowser.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"


#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace quorvel;

namespace {


// An opener on the PATH that writes down what it was given, one address a line.
class TFakeOpener {
 public:
  TFakeOpener() : FOldPath(qgetenv("PATH")) {
    test::WriteExecutable(FDir.filePath("xdg-open"),
                          "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + FDir.filePath("opened").toUtf8() + "\"\n");
    qputenv("PATH", FDir.path().toUtf8() + ':' + FOldPath);
  }
  // Runs before the members are destroyed, so the PATH no longer names the folder when it is
  // removed.
  ~TFakeOpener() { qputenv("PATH", FOldPath); }

  // What was opened, once the detached opener wrote it (or after a while, when nothing comes).
  QByteArray Opened(int waitMs) const {
    const QString file = FDir.filePath("opened");
    QDeadlineTimer deadline(waitMs);
    while (!QFile::exists(file) && !deadline.hasExpired()) QThread::msleep(10);
    // The shell creates the file before printf writes to it, so a file that exists can still be
    // empty for a moment.
    QThread::msleep(50);
    return test::ReadFile(file);
  }

 private:
  QTemporaryDir FDir;
  QByteArray FOldPath;
};

TEST(OpenInWebBrowser, OnlyWebAddressesReachTheOpener) {
  struct Case {
    const char *Url;
    bool Opened;
  };
  const Case cases[] = {
      {"https://quorvel.org/en/donation-en/", true},
      {"http://127.0.0.1:8080/donation-de/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:///no-host", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const Case &c : cases) {
    const TFakeOpener opener;
    EXPECT_EQ(OpenInWebBrowser(QString::fromUtf8(c.Url)), c.Opened) << c.Url;
    // For a refused address no file should appear, so the full 200 ms pass before the empty result
    // counts.
    EXPECT_EQ(opener.Opened(c.Opened ? 5000 : 200), c.Opened ? QByteArray(c.Url) + '\n' : QByteArray()) << c.Url;
  }
}

TEST(OpenInWebBrowser, WithoutAnOpenerNothingIsOpened) {
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir empty;
  qputenv("PATH", empty.path().toUtf8());
  EXPECT_FALSE(OpenInWebBrowser(QStringLiteral("https://quorvel.org/")));
  qputenv("PATH", path);
}

}  // namespace
