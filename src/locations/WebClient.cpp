/*
 * Sends blocking GET requests for the place services and turns failures into exceptions. Get
 * builds the masked URL first and uses that form in its log lines and in the error texts it words
 * itself, while the request goes out with the real one. UrlEncode stands apart and prepares query
 * text for callers that build their own URLs.
 */
#include "locations/WebClient.h"

#include "common/files/Logger.h"

#include <QNetworkProxy>
#include <QUrlQuery>

namespace quorvel {

namespace {

// A key added here is masked by MaskedUrl and so in Get's log lines too.
const char *const kSecretKeys[] = {"username", "token"};

}  // namespace

QString MaskedUrl(const QUrl &url) {
  QUrlQuery query(url);
  bool masked = false;
  for (const char *key : kSecretKeys) {
    const QString name = QString::fromLatin1(key);
    if (!query.hasQueryItem(name)) continue;
    // Counted before removal, so a repeated key keeps its number of entries. Masked entries move
    // to the end: "a=1&token=x&b=2" becomes "a=1&b=2&token=***".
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
    // char may be signed, and a byte such as 0xC3 would then give a negative index into kHex. As
    // unsigned it splits into 12 and 3, written "%c3".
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
  if (!url.isValid() || url.isRelative()) throw TWebRequestError(QStringLiteral("Invalid URL: %1").arg(masked));
  GLog(lcCommunity, QStringLiteral("GET %1").arg(masked));

  const QNetworkProxy proxy(QNetworkProxy::HttpProxy, Proxy.Host, static_cast<quint16>(Proxy.Port), Proxy.User,
                            Proxy.Password);
  const TDownloadResult reply = DownloadBytes(url, ReadTimeoutMs, Proxy.Host.isEmpty() ? nullptr : &proxy, Limits);
  QString message;
  // The order decides the wording: a time-out comes first, then an HTTP status outside 200 to 299,
  // then Qt's own text, which also covers a 2xx reply whose transfer broke off. Status 0 means
  // that no HTTP answer came.
  if (reply.TimedOut) {
    message = QStringLiteral("Read timed out");
  } else if (reply.Status != 0 && (reply.Status < 200 || reply.Status >= 300)) {
    message = QStringLiteral("HTTP/1.1 %1 %2").arg(reply.Status).arg(reply.ReasonPhrase).trimmed();
  } else if (!reply.Succeeded) {
    // Qt's own text names the URL; only the masked form may be shown or logged.
    message = reply.ErrorText;
    // Qt can spell the same URL in several ways, so each of its text forms is replaced.
    message.replace(url.toString(QUrl::FullyEncoded), masked);
    message.replace(url.toString(), masked);
    message.replace(url.toDisplayString(), masked);
  }
  if (!message.isEmpty()) {
    GLog(lcCommunity, QStringLiteral("GET %1 failed: %2").arg(masked, message));
    throw TWebRequestError(message);
  }
  GLog(lcCommunity, QStringLiteral("GET %1: %2 bytes").arg(masked).arg(reply.Body.size()));
  return reply.Body;
}

}  // namespace quorvel
