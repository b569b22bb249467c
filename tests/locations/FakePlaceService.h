#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>

// A place service on 127.0.0.1 for tests: records each request target and answers by path from a
// table. An answer is the whole HTTP response; "" closes without answering and "hang" never answers.
class TFakePlaceService {
 public:
  TFakePlaceService() {
    fServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = fServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(fServer.serverPort()); }
  quint16 Port() const { return fServer.serverPort(); }

  static QByteArray Ok(const QByteArray &body, const QByteArray &type = "text/xml; charset=UTF-8") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
  }
  static QByteArray ServerError() {
    return "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!";
  }
  // Promises more than it sends.
  static QByteArray CutOff(const QByteArray &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size() + 100) + "\r\n\r\n" + body;
  }

  // Path (without query) → response.
  std::map<QByteArray, QByteArray> Answers;
  // Each request's target ("/path?query"), in order.
  QList<QByteArray> Requests;
  QByteArray FirstBytes;

 private:
  void Answer(QTcpSocket *socket) {
    QByteArray &request = fPending[socket];
    request += socket->readAll();
    if (FirstBytes.isEmpty()) FirstBytes = request.left(8);
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray target = request.split(' ').value(1);
    fPending.erase(socket);
    Requests.append(target);
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const auto found = Answers.find(path);
    const QByteArray response =
        found != Answers.end() ? found->second : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    if (response == "hang") return;
    socket->write(response);
    socket->disconnectFromHost();
  }

  QTcpServer fServer;
  std::map<QTcpSocket *, QByteArray> fPending;
};
