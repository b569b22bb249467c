/*
 * Checks the requests sent to the desktop's file manager, with a fake one that records the URIs it
 * is asked for. The fixture holds one bus for the whole suite, and each test registers the fake
 * and unregisters it at the end; the properties test relies on this, since it first expects a bus
 * without a file manager. Requests arrive through the event loop after the call has returned, so
 * WaitFor collects them.
 */
#include "platform/FileManager.h"
#include "../support/FakeFileManager.h"
#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>

using namespace quorvel;
using test::TFileManagerBus;

namespace {

class FileManager : public testing::Test {
 protected:
  static void SetUpTestSuite() { Bus = new TFileManagerBus; }
  static void TearDownTestSuite() {
    delete Bus;
    Bus = nullptr;
  }
  static TFileManagerBus *Bus;
};
TFileManagerBus *FileManager::Bus = nullptr;

// The calls do not wait for the file manager: its requests arrive while this thread goes on.
QStringList WaitFor(const std::function<QStringList()> &asked) {
  QDeadlineTimer deadline(30000);
  while (asked().isEmpty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return asked();
}

QString Uri(const QString &path) { return QUrl::fromLocalFile(path).toString(); }

TEST_F(FileManager, ShowFileInExplorerAsksItToSelectTheFiles) {
  TFileManagerBus &bus = *Bus;
  ASSERT_TRUE(bus.Failure().isEmpty()) << bus.Failure().toStdString();
  ASSERT_TRUE(bus.Register());

  QTemporaryDir dir;
  const QString file = dir.filePath("photo one.jpg");
  // Creates the empty file, which closes again with the temporary object. It has to exist, since a
  // missing path is refused below.
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_TRUE(ShowFileInExplorer(file));
  const QStringList shown = WaitFor([&bus] { return bus.Fake().Shown(); });
  ASSERT_FALSE(shown.isEmpty()) << "the file manager was not asked within 30 s";
  EXPECT_EQ(shown, QStringList{Uri(file)});
  EXPECT_FALSE(ShowFileInExplorer(dir.filePath("missing.jpg")));
  EXPECT_FALSE(ShowFileInExplorer(""));
  EXPECT_EQ(bus.Fake().Shown().size(), 1);

  const QString second = dir.filePath("photo two.jpg");
  QFile(second).open(QIODevice::WriteOnly);
  EXPECT_TRUE(ShowFilesInExplorer({file, second}));
  // Shown() keeps adding up, so the URI of the first request is still in it. The lambda reports an
  // empty list until there is more than one entry; otherwise the wait would end at once with the
  // old request.
  EXPECT_EQ(WaitFor([&bus] { return bus.Fake().Shown().size() > 1 ? bus.Fake().Shown() : QStringList(); }),
            (QStringList{Uri(file), Uri(file), Uri(second)}));
  bus.Unregister();
}

// The properties are offered only while a file manager serves the bus; it is asked for all the files
// at once.
TEST_F(FileManager, ShowFilePropertiesAsksTheOneThatServesTheBus) {
  TFileManagerBus &bus = *Bus;
  ASSERT_TRUE(bus.Failure().isEmpty()) << bus.Failure().toStdString();
  EXPECT_FALSE(FileManagerOffersProperties());
  ASSERT_TRUE(bus.Register());
  EXPECT_TRUE(FileManagerOffersProperties());

  QTemporaryDir dir;
  // A bare # would begin the fragment of a URI, so this name only arrives whole if the path is
  // escaped.
  const QStringList files = {dir.filePath("a b.jpg"), dir.filePath("c#d.jpg")};
  for (const QString &file : files) QFile(file).open(QIODevice::WriteOnly);
  // One missing file refuses the whole call: the existing one is not asked for either, or it would
  // appear twice in the list below.
  EXPECT_FALSE(ShowFileProperties({files[0], dir.filePath("missing.jpg")}));
  EXPECT_TRUE(ShowFileProperties(files));
  const QStringList asked = WaitFor([&bus] { return bus.Fake().Properties(); });
  EXPECT_EQ(asked, (QStringList{Uri(files[0]), Uri(files[1])}));
  bus.Unregister();
  EXPECT_FALSE(FileManagerOffersProperties());
}

}  // namespace

