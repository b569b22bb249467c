/*
 * Keeps one process per folder in charge and passes the argument text of later starts to it.
 * TryBecomeFirst takes the lock before it touches the socket, since only the lock's owner may
 * remove and recreate the socket file. Each new connection then goes through AcceptConnections,
 * which checks the peer's uid, to ReadFrom, which waits for a whole message. The text reaches
 * FOnArguments or waits in FPending until SetOnArguments drains it. The first instance works from
 * its event loop, while SendToFirst is a static, blocking client that needs no TSingleInstance
 * object.
 */
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

const char kLockName[] = "quorvel.lock";
const char kSocketName[] = "quorvel.socket";

// The uid of the process at the other end of a local socket; -1 when the system does not say.
qint64 PeerUid(const QLocalSocket &socket) {
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return -1;
  // Widened to 64 bits, no real uid can equal -1, so a failed query never matches geteuid() and
  // the callers treat that peer as foreign.
  return credentials.uid;
}

[[noreturn]] void FailToStart(const QString &text) { throw std::runtime_error(text.toStdString()); }

void EnsurePrivateFolder(const QString &folder) {
  if (!QDir().mkpath(folder)) FailToStart(QStringLiteral("Cannot create the folder %1").arg(folder));
  // lstat does not follow a symbolic link, so a link standing at this path fails the directory
  // test even when its target is ours.
  struct stat info {};
  const QByteArray native = QFile::encodeName(folder);
  // The socket's only guard against other users is this folder: it must be ours and closed to others.
  if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
    FailToStart(QStringLiteral("The folder %1 does not belong to this user").arg(folder));
  // mkpath creates the folder under the process umask, for example 0755, so the mode is narrowed
  // here; an existing folder of ours is tightened the same way.
  if ((info.st_mode & 0777) != 0700 && chmod(native.constData(), 0700) != 0)
    FailToStart(QStringLiteral("Cannot restrict the folder %1").arg(folder));
}

}  // namespace

TSingleInstance::TSingleInstance(const QString &folder, std::function<void(const QString &)> logError)
    : FFolder(folder), FLogError(std::move(logError)) {}

TSingleInstance::~TSingleInstance() {
  // FLock is destroyed after this body and FServer, a child object, only after that. Closing here
  // removes the socket file while the lock is still held; later, it could delete the socket of a
  // successor that has just taken the lock.
  if (FServer) FServer->close();
}

QString TSingleInstance::DefaultFolder(const QString &tempFolder) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime + QStringLiteral("/quorvel");
  return tempFolder + QStringLiteral("instance");
}

bool TSingleInstance::TryBecomeFirst() {
  EnsurePrivateFolder(FFolder);
  FLock = std::make_unique<QLockFile>(FFolder + QLatin1Char('/') + QLatin1String(kLockName));
  // The first instance holds the lock for its whole run: only a lock of a process that is gone is stale.
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0)) {
    // Only this error means that another process holds the lock. Anything else, such as a missing
    // permission, throws, or the caller would try to hand over to an instance that does not exist.
    if (FLock->error() == QLockFile::LockFailedError) return false;
    FailToStart(QStringLiteral("Cannot create the lock file in %1").arg(FFolder));
  }
  const QString socketPath = FFolder + QLatin1Char('/') + QLatin1String(kSocketName);
  QLocalServer::removeServer(socketPath);  // left by a crashed run; the lock says it is not in use
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(socketPath))
    FailToStart(QStringLiteral("Cannot listen on %1: %2").arg(socketPath, FServer->errorString()));
  // Connecting after listen() loses nothing: newConnection is emitted from the event loop, which
  // has not run in between.
  connect(FServer, &QLocalServer::newConnection, this, [this] { AcceptConnections(); });
  return true;
}

void TSingleInstance::SetOnArguments(std::function<void(const QByteArray &)> handler) {
  FOnArguments = std::move(handler);
  // An empty handler is allowed; texts that arrive afterwards collect in FPending again.
  if (!FOnArguments) return;
  // The queue is emptied before the first call, so a handler that calls SetOnArguments again does
  // not get the same texts twice.
  const QList<QByteArray> pending = std::exchange(FPending, {});
  for (const QByteArray &payload : pending) FOnArguments(payload);
}

void TSingleInstance::AcceptConnections() {
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    // The server is the parent of its sockets; without this they would pile up until the server
    // itself is destroyed.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const qint64 uid = PeerUid(*socket);
    if (uid != static_cast<qint64>(geteuid())) {
      if (FLogError) FLogError(QStringLiteral("Hand-over from user %1 refused").arg(uid));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    // Bytes may have arrived before readyRead was connected, and no further signal need come for
    // them.
    ReadFrom(socket);
  }
}

void TSingleInstance::ReadFrom(QLocalSocket *socket) {
  // Runs again for each chunk that arrives. The "done" mark limits a connection to one message,
  // even if more bytes follow.
  if (socket->property("done").toBool() || socket->bytesAvailable() < 4) return;
  uchar header[4];
  // Peeking leaves the header in the buffer, so each call can start from the beginning with no
  // state kept between chunks. For "abc" the header is 00 00 00 03, and nothing is consumed until
  // 7 bytes are available.
  socket->peek(reinterpret_cast<char *>(header), 4);
  const qint64 length = qFromBigEndian<quint32>(header);
  // Judged by the header alone, before the announced body has to be buffered.
  if (length > kMaxPayload) {
    if (FLogError) FLogError(QStringLiteral("Hand-over of %1 bytes refused").arg(length));
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + length) return;
  socket->skip(4);
  const QByteArray payload = socket->read(length);
  socket->setProperty("done", true);
  // The answer goes out before the handler runs, so a slow handler does not use up the sender's
  // timeout.
  socket->write(&kAnswer, 1);
  socket->flush();
  socket->disconnectFromServer();
  if (FOnArguments) FOnArguments(payload);
  else FPending.append(payload);
}

bool TSingleInstance::SendToFirst(const QString &folder, const QByteArray &payload, int timeoutMs,
                                  QString &errorText) {
  if (payload.size() > kMaxPayload) {
    errorText = QStringLiteral("The arguments are too long to hand over.");
    return false;
  }
  const QString socketPath = folder + QLatin1Char('/') + QLatin1String(kSocketName);
  // One deadline covers connecting, writing and waiting for the answer together.
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0)))) break;
    errorText = socket.errorString();
    if (deadline.hasExpired()) return false;
    // A refused connection fails at once; the pause keeps the retries from spinning.
    QThread::msleep(50);
  }
  // A socket left by another user where ours belongs gets no file names.
  if (PeerUid(socket) != static_cast<qint64>(geteuid())) {
    errorText = QStringLiteral("The program listening there belongs to another user.");
    return false;
  }
  uchar header[4];
  qToBigEndian<quint32>(static_cast<quint32>(payload.size()), header);
  socket.write(reinterpret_cast<const char *>(header), 4);
  socket.write(payload);
  // A failed write only ends the loop. The answer decides the outcome, because the first instance
  // sends it only after receiving the whole text.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)))) break;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)))) {
      errorText = QStringLiteral("The running program did not answer: ") + socket.errorString();
      return false;
    }
  char answer = 0;
  socket.read(&answer, 1);
  if (answer != kAnswer) {
    errorText = QStringLiteral("The running program gave an unexpected answer.");
    return false;
  }
  return true;
}

}  // namespace quorvel
