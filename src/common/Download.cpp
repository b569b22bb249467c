/*
 * Runs blocking GET requests over Qt's network classes. The public fetchers share one routine,
 * which spins a local event loop until the reply ends and passes the body piece by piece to a
 * callback; the callers differ in what that callback does, such as writing to a file, collecting
 * in memory or discarding. A callback that returns false stops the transfer. The proxy lookup at
 * the end sends no request and only asks Qt for the system settings.
 */
#include "common/Download.h"

#include "common/Logger.h"
#include "common/SafeFileWriter.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QUrl>

#include <functional>

namespace quorvel {

namespace {

// Runs one GET to its end, handing each piece of the body to `sink`; Succeeded when the answer was a
// success and every piece was taken.
TDownloadResult Fetch(const QUrl &target, int timeoutMs, const std::function<bool(const QByteArray &)> &sink,
                      const QNetworkProxy *proxy = nullptr) {
  TDownloadResult result;
  if (!QCoreApplication::instance()) {
    result.ErrorText = QStringLiteral("No event loop for web requests");
    return result;
  }
  if (!target.isValid() || target.isRelative()) {
    result.ErrorText = QStringLiteral("Invalid URL");
    return result;
  }
  QNetworkAccessManager manager;
  if (proxy) manager.setProxy(*proxy);
  QNetworkRequest request(target);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // A zero or negative timeout becomes 0, which turns Qt's transfer timer off.
  request.setTransferTimeout(timeoutMs > 0 ? timeoutMs : 0);
  QNetworkReply *reply = manager.get(request);
  bool taken = true;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    // Once a piece is refused, taken stays false and no later piece reaches the sink. The abort
    // makes the reply finish, which ends the loop below.
    if (taken && !sink(reply->readAll())) {
      taken = false;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished would not emit the signal again, and exec() would then wait
  // for ever.
  if (!reply->isFinished()) loop.exec();
  // Picks up bytes that arrived without a readyRead of their own. An aborted reply is left alone
  // because taken is false.
  if (taken && reply->isOpen() && reply->bytesAvailable() > 0) taken = sink(reply->readAll());
  result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError error = reply->error();
  // A transfer time-out cancels the reply; a refused piece is no time-out.
  result.TimedOut = taken && (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError);
  if (error != QNetworkReply::NoError) result.ErrorText = reply->errorString();
  // Only http and https answers carry a status to check; for other schemes the network error alone
  // decides. A 204 passes, a 304 does not.
  const bool statusOk = !target.scheme().startsWith(QLatin1String("http")) || (result.Status >= 200 && result.Status < 300);
  result.Succeeded = taken && error == QNetworkReply::NoError && statusOk;
  delete reply;
  return result;
}

}  // namespace

bool DownloadFile(const QString &url, const QString &fileName, int timeoutMs) {
  TSafeFileWriter file(fileName);
  if (!file.Open()) return false;
  const bool ok = Fetch(QUrl(url), timeoutMs, [&](const QByteArray &piece) { return file.Write(piece); }).Succeeded;
  // The body of an error answer may have been written too, so the commit waits for the success of
  // the whole fetch.
  if (ok && file.Commit()) return true;
  if (!file.ErrorString().isEmpty()) GLog(lcError, file.ErrorMessage());
  return false;
}

bool DownloadText(const QString &url, QByteArray &text, int timeoutMs) {
  text.clear();
  QByteArray body;
  if (!Fetch(QUrl(url), timeoutMs, [&](const QByteArray &piece) {
         body += piece;
         return true;
       }).Succeeded)
    return false;
  // The extra sixteenth leaves room for added CRs: 1600 bytes reserve 1700, enough for about 100
  // lines ended by a bare LF.
  text.reserve(body.size() + body.size() / 16);
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      // Skips the LF of a CR LF pair so that it counts as one line end: "a\r\nb\rc" becomes
      // "a\r\nb\r\nc\r\n". Working on the whole body keeps a pair together even when it arrived in
      // two pieces.
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  if (!text.isEmpty() && !text.endsWith("\r\n")) text += "\r\n";
  return true;
}

bool DownloadThroughProxy(const QString &url, const QNetworkProxy &proxy, int timeoutMs) {
  return Fetch(QUrl(url), timeoutMs, [](const QByteArray &) { return true; }, &proxy).Succeeded;
}

TDownloadResult DownloadBytes(const QUrl &url, int timeoutMs, const QNetworkProxy *proxy) {
  QByteArray body;
  TDownloadResult result = Fetch(
      url, timeoutMs,
      [&](const QByteArray &piece) {
        body += piece;
        return true;
      },
      proxy);
  // The body is handed over on failure as well, so it can be partial or an error page; callers
  // must look at Succeeded.
  result.Body = std::move(body);
  return result;
}

void GetIEProxy(QString &host, int &port) {
  host.clear();
  port = 0;
  const QList<QNetworkProxy> proxies =
      QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.invalid/"))));
  // The first HTTP proxy with a host name wins; direct and SOCKS entries are passed over.
  for (const QNetworkProxy &proxy : proxies) {
    if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
      host = proxy.hostName();
      port = proxy.port();
      return;
    }
  }
}

}  // namespace quorvel
