#include "common/Download.h"

#include "common/Version.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

#include <functional>

namespace quorvel {

namespace {

// Runs one GET to its end, handing each piece of the body to `sink`; true when it succeeded and every
// piece was taken.
bool Fetch(const QString &url, int timeoutMs, const std::function<bool(const QByteArray &)> &sink,
           const QNetworkProxy *proxy = nullptr) {
  const QUrl target(url);
  if (!QCoreApplication::instance() || !target.isValid() || target.isRelative()) return false;
  QNetworkAccessManager manager;
  if (proxy) manager.setProxy(*proxy);
  QNetworkRequest request(target);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply *reply = manager.get(request);
  bool taken = true;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    if (taken && !sink(reply->readAll())) {
      taken = false;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  if (taken && reply->bytesAvailable() > 0) taken = sink(reply->readAll());
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = taken && reply->error() == QNetworkReply::NoError &&
                  (target.scheme().startsWith(QLatin1String("http")) ? status >= 200 && status < 300 : true);
  delete reply;
  return ok;
}

}  // namespace

bool DownloadFile(const QString &url, const QString &fileName, int timeoutMs) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const bool ok = Fetch(url, timeoutMs, [&](const QByteArray &piece) { return file.write(piece) == piece.size(); });
  if (!ok) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool DownloadText(const QString &url, QByteArray &text, int timeoutMs) {
  text.clear();
  QByteArray body;
  if (!Fetch(url, timeoutMs, [&](const QByteArray &piece) {
        body += piece;
        return true;
      }))
    return false;
  text.reserve(body.size() + body.size() / 16);
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  if (!text.isEmpty() && !text.endsWith("\r\n")) text += "\r\n";
  return true;
}

bool DownloadThroughProxy(const QString &url, const QNetworkProxy &proxy, int timeoutMs) {
  return Fetch(url, timeoutMs, [](const QByteArray &) { return true; }, &proxy);
}

void GetIEProxy(QString &host, int &port) {
  host.clear();
  port = 0;
  const QList<QNetworkProxy> proxies =
      QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.invalid/"))));
  for (const QNetworkProxy &proxy : proxies) {
    if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
      host = proxy.hostName();
      port = proxy.port();
      return;
    }
  }
}

}  // namespace quorvel
