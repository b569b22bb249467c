#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <optional>
#include <set>

namespace quorvel::test {

// A tiny HTTP server on 127.0.0.1 answering from a table of request targets with raw responses, then
// from a table of paths (the target without its query). A target or path in Silent never gets an
// answer; one in Streams gets a body that never ends; one in DelaysMs gets its answer that much later;
// an empty response closes the connection without one; an unknown target gets 404, or 200 with AnyBody
// when that is set (as a proxy that answers everything). With ProxyCredentials ("user:password") set it
// is a proxy that asks for them: a request without them gets 407. Every request target is recorded
// when it arrives, and the first bytes that ever arrived.
class TLocalHttpServer {
 public:
  TLocalHttpServer() {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  quint16 Port() const { return FServer.serverPort(); }
  QString Url(const QString &path = QString()) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
  }
  // A 200 response with the body.
  void SetBody(const QByteArray &target, const QByteArray &body) {
    Responses[target] = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  }

  // A 200 response of the content type with the body.
  static QByteArray Ok(const QByteArray &body, const QByteArray &type = "text/xml; charset=UTF-8") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
  }

  // A body without end: Piece sent again and again, every IntervalMs (0: as fast as the client reads).
  struct TStream {
    QByteArray Piece;
    int IntervalMs = 0;
  };

  std::map<QByteArray, QByteArray> Responses;
  std::map<QByteArray, TStream> Streams;
  std::map<QByteArray, QByteArray> PathResponses;
  std::set<QByteArray> Silent;
  std::map<QByteArray, int> DelaysMs;
  std::optional<QByteArray> AnyBody;
  std::optional<QByteArray> ProxyCredentials;
  QList<QByteArray> Requests;
  QByteArray LastUserAgent;
  QByteArray FirstBytes;

 private:
  void Answer(QTcpSocket *socket) {
    QByteArray &request = FPending[socket];
    request += socket->readAll();
    if (FirstBytes.isEmpty()) FirstBytes = request.left(8);
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray target = request.split(' ').value(1);
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QByteArray authorization;
    for (const QByteArray &line : request.split('\n')) {
      if (line.toLower().startsWith("user-agent:")) LastUserAgent = line.mid(11).trimmed();
      if (line.toLower().startsWith("proxy-authorization:")) authorization = line.mid(20).trimmed();
    }
    FPending.erase(socket);
    Requests.append(target);
    if (ProxyCredentials && authorization != "Basic " + ProxyCredentials->toBase64()) {
      socket->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"local\"\r\n"
                    "Content-Length: 0\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    if (Silent.count(target) || Silent.count(path)) return;
    if (const auto stream = Streams.count(target) ? Streams.find(target) : Streams.find(path); stream != Streams.end()) {
      Stream(socket, stream->second);
      return;
    }
    if (const auto delay = DelaysMs.find(path); delay != DelaysMs.end()) {
      QTimer::singleShot(delay->second, socket, [this, socket, target, path] { Respond(socket, target, path); });
      return;
    }
    Respond(socket, target, path);
  }

  void Respond(QTcpSocket *socket, const QByteArray &target, const QByteArray &path) {
    const auto it = Responses.find(target);
    const auto byPath = PathResponses.find(path);
    if (it != Responses.end())
      socket->write(it->second);
    else if (byPath != PathResponses.end())
      socket->write(byPath->second);
    else if (AnyBody)
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(AnyBody->size()) + "\r\n\r\n" + *AnyBody);
    else
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    socket->disconnectFromHost();
  }

  // The timer belongs to the socket: it ends when the client goes.
  static void Stream(QTcpSocket *socket, const TStream &stream) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, piece = stream.Piece] {
      if (socket->bytesToWrite() < 4 * piece.size() + 65536) socket->write(piece);
    });
    timer->start(stream.IntervalMs);
  }

  QTcpServer FServer;
  std::map<QTcpSocket *, QByteArray> FPending;
};

// An address on 127.0.0.1 where nobody listens (the port a server just gave up): a connection to it is
// refused at once, as for a service that is down.
inline QString RefusingUrl(const QString &path = QString()) {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

}  // namespace quorvel::test
