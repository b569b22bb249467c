// A stand-in for the desktop's file manager on a D-Bus session bus of the test's own.
#pragma once

#include "SessionBus.h"

#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace quorvel::test {

// Stands in for the desktop's file manager on a private bus and records what it was asked to show.
class TFakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList Shown() const {
    QMutexLocker lock(&FLock);
    return FShown;
  }
  QStringList Properties() const {
    QMutexLocker lock(&FLock);
    return FProperties;
  }

 public Q_SLOTS:
  void ShowItems(const QStringList &uris, const QString &) {
    QMutexLocker lock(&FLock);
    FShown += uris;
  }
  void ShowItemProperties(const QStringList &uris, const QString &) {
    QMutexLocker lock(&FLock);
    FProperties += uris;
  }

 private:
  mutable QMutex FLock;
  QStringList FShown;
  QStringList FProperties;
};

// A private bus, made this process's session bus, with the fake on a connection of its own, answering
// on its own thread as a file manager answers in its own process; it takes the service's name when a
// test asks. The process keeps its first session bus: one such bus a process.
class TFileManagerBus {
 public:
  TFileManagerBus() {
    FFailure = FBus.Start();
    if (!FFailure.isEmpty()) return;
    FThread.start();
    FFake.moveToThread(&FThread);
    FService = QDBusConnection::connectToBus(QString::fromUtf8(FBus.Address()), QStringLiteral("fake-file-manager"));
    if (!FService.isConnected() || !FService.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &FFake,
                                                             QDBusConnection::ExportAllSlots))
      FFailure = QStringLiteral("the stand-in file manager could not join the bus");
  }
  ~TFileManagerBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
    FThread.quit();
    FThread.wait();
  }
  // What went wrong in making it, empty when nothing did.
  const QString &Failure() const { return FFailure; }
  bool Register() { return FService.registerService(QStringLiteral("org.freedesktop.FileManager1")); }
  void Unregister() { FService.unregisterService(QStringLiteral("org.freedesktop.FileManager1")); }
  const TFakeFileManager &Fake() const { return FFake; }

 private:
  TSessionBus FBus;
  QThread FThread;
  TFakeFileManager FFake;
  QDBusConnection FService{QString()};
  QString FFailure;
};

}  // namespace quorvel::test
