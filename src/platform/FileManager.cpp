#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quorvel {

namespace {

bool OpenFolder(const QString &folder) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && QProcess::startDetached(opener, {folder});
}

}  // namespace

bool ShowFileInExplorer(const QString &path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return OpenFolder(info.absolutePath());
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
  // A file manager that is slow to start must not hold the caller's window; its error opens the folder.
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [folder = info.absolutePath()](QDBusPendingCallWatcher *finished) {
                     if (finished->isError()) OpenFolder(folder);
                     finished->deleteLater();
                   });
  return true;
}

}  // namespace quorvel
