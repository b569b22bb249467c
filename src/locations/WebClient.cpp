#include "locations/WebClient.h"

#include "common/Logger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>

namespace quorvel {

namespace {

const char *const kSecretKeys[] = {"username", "token"};

}  // namespace

QString MaskedUrl(const QUrl &url) {
  QUrlQuery query(url);
  bool masked = false;
  for (const char *key : kSecretKeys) {
    const QString name = QString::fromLatin1(key);
    if (!query.hasQueryItem(name)) continue;
    const int count = query.allQueryItemValues(name).size();
    query.removeAllQueryItems(name);
    for (int i = 0; i < count; ++i) query.addQueryItem(name, QStringLiteral("***"));
    masked = true;
  }
  QUrl result(url);
  result.setUserInfo(QString());
  if (masked) result.setQuery(query);
  return result.toString(QUrl::FullyEncoded);
}

QString UrlEncode(const QString &text) {
  static const char kHex[] = "0123456789abcdef";
  QString result;
  for (const char c : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        QByteArrayView("!,-.:;?").contains(c)) {
      result += QLatin1Char(c);
    } else {
      result += QLatin1Char('%');
      result += QLatin1Char(kHex[byte >> 4]);
      result += QLatin1Char(kHex[byte & 15]);
    }
  }
  return result;
}

QByteArray TWebClient::Get(const QUrl &url) const {
  const QString masked = MaskedUrl(url);
  if (!QCoreApplication::instance()) throw TWebRequestError(QStringLiteral("No event loop for web requests"));
  if (!url.isValid() || url.isRelative()) throw TWebRequestError(QStringLiteral("Invalid URL: %1").arg(masked));
  GLog(lcCommunity, QStringLiteral("GET %1").arg(masked));

  QNetworkAccessManager manager;
  if (!Proxy.Server.isEmpty())
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.Server, static_cast<quint16>(Proxy.Port),
                                   Proxy.User, Proxy.Password));
  QNetworkRequest request(url);
  if (!UserAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(ReadTimeoutMs > 0 ? ReadTimeoutMs : 0);
  QNetworkReply *reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();

  const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  QString message;
  if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
    message = QStringLiteral("Read timed out");
  } else if (status != 0 && (status < 200 || status >= 300)) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    message = QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(reason).trimmed();
  } else if (error != QNetworkReply::NoError) {
    // Qt's own text names the URL; only the masked form may be shown or logged.
    message = reply->errorString();
    message.replace(url.toString(QUrl::FullyEncoded), masked);
    message.replace(url.toString(), masked);
    message.replace(url.toDisplayString(), masked);
  }
  delete reply;
  if (!message.isEmpty()) {
    GLog(lcCommunity, QStringLiteral("GET %1 failed: %2").arg(masked, message));
    throw TWebRequestError(message);
  }
  GLog(lcCommunity, QStringLiteral("GET %1: %2 bytes").arg(masked).arg(body.size()));
  return body;
}

}  // namespace quorvel
