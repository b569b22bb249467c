#include "platform/FileManager.h"
#include "../support/SessionBus.h"


#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using namespace quorvel;

namespace {


// Stands in for the desktop's file manager on a private bus and records what it was asked to show.
class TFakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList Shown() const {
    QMutexLocker lock(&FLock);
    return FShown;
  }

 public Q_SLOTS:
  void ShowItems(const QStringList &uris, const QString &) {
    QMutexLocker lock(&FLock);
    FShown += uris;
  }

 private:
  mutable QMutex FLock;
  QStringList FShown;
};

TEST(ShowFileInExplorer, AsksTheFileManagerToSelectTheFile) {
  test::TSessionBus bus;
  ASSERT_NO_FATAL_FAILURE(bus.Start());
  const QByteArray address = bus.Address();

  // The fake answers on its own thread, as a file manager answers in its own process.
  QThread thread;
  TFakeFileManager fake;
  fake.moveToThread(&thread);
  thread.start();
  QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), "fake-file-manager");
  ASSERT_TRUE(service.isConnected());
  ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

  QTemporaryDir dir;
  const QString file = dir.filePath("photo one.jpg");
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_TRUE(ShowFileInExplorer(file));
  // The call does not wait for the file manager: its request arrives while this thread goes on.
  QDeadlineTimer deadline(30000);
  while (fake.Shown().isEmpty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_FALSE(fake.Shown().isEmpty()) << "the file manager was not asked within 30 s";
  EXPECT_EQ(fake.Shown(), QStringList{QUrl::fromLocalFile(file).toString()});
  EXPECT_FALSE(ShowFileInExplorer(dir.filePath("missing.jpg")));
  EXPECT_FALSE(ShowFileInExplorer(""));
  EXPECT_EQ(fake.Shown().size(), 1);

  service.unregisterService("org.freedesktop.FileManager1");
  QDBusConnection::disconnectFromBus("fake-file-manager");
  thread.quit();
  thread.wait();
}

}  // namespace

#include "FileManagerTest.moc"
