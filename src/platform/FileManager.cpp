#include "platform/FileManager.h"

#include "platform/DesktopApplications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace quorvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

// The folder's application starts here, so its failure is known (a detached opener's is not).
bool OpenFolder(const QString &folder) {
  try {
    OpenWithDefaultApplications({folder});
    return true;
  } catch (const std::runtime_error &) {
    return false;
  }
}

// The files' URIs; empty when there are none or one is missing.
QStringList FileUris(const QStringList &paths) {
  QStringList uris;
  for (const QString &path : paths) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return {};
    uris.append(QUrl::fromLocalFile(info.absoluteFilePath()).toString());
  }
  return uris;
}

// A file manager that is slow to start must not hold the caller's window: the call is not waited for,
// and its failure reaches onError later.
void CallFileManager(QDBusConnection &bus, const QString &method, const QStringList &uris, std::function<void()> onError) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"), kService, method);
  call << uris << QString();
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [onError = std::move(onError)](QDBusPendingCallWatcher *finished) {
                     if (finished->isError() && onError) onError();
                     finished->deleteLater();
                   });
}

}  // namespace

bool ShowFileInExplorer(const QString &path, std::function<void()> onFailure) {
  return ShowFilesInExplorer({path}, std::move(onFailure));
}

bool ShowFilesInExplorer(const QStringList &paths, std::function<void()> onFailure) {
  const QStringList uris = FileUris(paths);
  if (uris.isEmpty()) return false;
  const QString folder = QFileInfo(paths.front()).absolutePath();
  const auto openFolder = [folder, onFailure = std::move(onFailure)] {
    if (!OpenFolder(folder) && onFailure) onFailure();
  };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) CallFileManager(bus, QStringLiteral("ShowItems"), uris, openFolder);
  else openFolder();
  return true;
}

bool FileManagerOffersProperties() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
  if (!daemon) return false;
  return daemon->isServiceRegistered(kService).value() || daemon->activatableServiceNames().value().contains(kService);
}

bool ShowFileProperties(const QStringList &paths) {
  const QStringList uris = FileUris(paths);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (uris.isEmpty() || !bus.isConnected()) return false;
  CallFileManager(bus, QStringLiteral("ShowItemProperties"), uris, nullptr);
  return true;
}

}  // namespace quorvel
