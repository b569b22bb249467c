#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <optional>
#include <set>

namespace quorvel::test {

// A tiny HTTP server on 127.0.0.1 answering from a table of request targets with raw responses. A
// target in Silent never gets an answer; an unknown one gets 404, or 200 with AnyBody when that is set
// (as a proxy that answers everything). Every request target is recorded.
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

  std::map<QByteArray, QByteArray> Responses;
  std::set<QByteArray> Silent;
  std::optional<QByteArray> AnyBody;
  QList<QByteArray> Requests;
  QByteArray LastUserAgent;

 private:
  void Answer(QTcpSocket *socket) {
    QByteArray &request = FPending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray target = request.split(' ').value(1);
    for (const QByteArray &line : request.split('\n'))
      if (line.toLower().startsWith("user-agent:")) LastUserAgent = line.mid(11).trimmed();
    FPending.erase(socket);
    Requests.append(target);
    if (Silent.count(target)) return;
    const auto it = Responses.find(target);
    if (it != Responses.end())
      socket->write(it->second);
    else if (AnyBody)
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(AnyBody->size()) + "\r\n\r\n" + *AnyBody);
    else
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    socket->disconnectFromHost();
  }

  QTcpServer FServer;
  std::map<QTcpSocket *, QByteArray> FPending;
};

}  // namespace quorvel::test
