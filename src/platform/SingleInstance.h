#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace quorvel {

// One running program per user: the first start holds a lock file and listens on a local socket
// beside it; a later start hands its argument text over and ends. A hand-over is a 4-byte big-endian
// length and that many bytes (at most kMaxPayload); the first instance answers one byte once it has
// the whole text. Peers of another user are dropped. The caller gives the log and the private
// temporary folder; failures are thrown as std::runtime_error.
class TSingleInstance : public QObject {
 public:
  static constexpr qint64 kMaxPayload = 4 * 1024 * 1024;
  static constexpr char kAnswer = 1;

  // folder holds the lock and the socket; it is created with mode 0700 when missing. logError gets the
  // texts of refused hand-overs.
  explicit TSingleInstance(const QString &folder, std::function<void(const QString &)> logError = {});
  ~TSingleInstance() override;

  // $XDG_RUNTIME_DIR/quorvel, else "instance" in the program's private temporary folder (given with
  // its trailing '/').
  static QString DefaultFolder(const QString &tempFolder);

  // Takes the lock (a stale one of a process that is gone is taken over) and listens. False when
  // another running instance holds the lock. Throws std::runtime_error when the folder or the socket
  // cannot be used.
  bool TryBecomeFirst();

  // Called on this object's thread with every argument text handed over; texts that arrive before a
  // handler is set are kept and passed on when it is set.
  void SetOnArguments(std::function<void(const QByteArray &)> handler);

  // Hands the text over to the first instance in folder, retrying the connection until the time is up
  // (the first instance may still be starting). True when it answered. errorText says why not.
  static bool SendToFirst(const QString &folder, const QByteArray &payload, int timeoutMs, QString &errorText);

 private:
  void AcceptConnections();
  void ReadFrom(QLocalSocket *socket);

  QString FFolder;
  std::function<void(const QString &)> FLogError;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer *FServer = nullptr;
  std::function<void(const QByteArray &)> FOnArguments;
  QList<QByteArray> FPending;
};

}  // namespace quorvel
