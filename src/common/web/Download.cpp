/*
 * Runs blocking web requests on Qt's asynchronous network classes. Fetch starts one GET and spins
 * a local event loop until the reply finishes, while its handlers pass the body piece by piece to
 * a sink: a file writer, a buffer or nothing. The download functions wrap Fetch and differ mainly
 * in sink, limits and how they report failure. While the loop runs, other events of the calling
 * thread are handled too, so callers can be re-entered. A separate function looks up the system
 * proxy.
 */
#include "common/web/Download.h"

#include "common/base/Version.h"
#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace quorvel {

namespace {

// For example, 33554432 gives "32 MiB" and 1500000 gives "1500000 bytes".
QString LimitText(qint64 bytes) {
  return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                     : QStringLiteral("%1 bytes").arg(bytes);
}

// Runs one GET to its end, handing each piece of the body to `sink`; Succeeded when the answer was a
// success, every piece was taken and the limits held. A reply that passes a limit is stopped at once.
TDownloadResult Fetch(const QUrl &target, int timeoutMs, const TDownloadLimits &limits,
                      const std::function<bool(const QByteArray &)> &sink, const QNetworkProxy *proxy = nullptr) {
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
  // Redirects are followed except from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // This time-out restarts whenever data moves, so a slow but steady reply does not trip it; the
  // deadline below bounds the whole transfer. Zero switches it off.
  request.setTransferTimeout(timeoutMs > 0 ? timeoutMs : 0);
  QNetworkReply *reply = manager.get(request);
  bool taken = true;
  qint64 received = 0;
  // A reason here means a limit ended the transfer, while taken turns false when the sink refuses
  // a piece. Both are tracked apart from Qt's error, because abort() and a transfer time-out can
  // leave the same cancel error.
  QString stopped;
  const auto stop = [&](const QString &reason) {
    if (!stopped.isEmpty() || reply->isFinished()) return;
    // Set before abort(), which emits finished and may run handlers before it returns, so that
    // they already see the reason.
    stopped = reason;
    reply->abort();
  };
  const QString tooLarge = limits.MaxBytes > 0
                               ? QStringLiteral("The reply is larger than %1.").arg(LimitText(limits.MaxBytes))
                               : QString();
  const auto take = [&](const QByteArray &piece) {
    // Counted before the sink is called, so the piece that crosses the limit is not handed on:
    // with a limit of 100, 90 bytes received and a piece of 20, the sink has had 90.
    received += piece.size();
    if (limits.MaxBytes > 0 && received > limits.MaxBytes) {
      stop(tooLarge);
    } else if (taken && !sink(piece)) {
      taken = false;
      reply->abort();
    }
  };
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    // A declared length over the limit ends the transfer early; take still counts, since a reply
    // need not declare its length.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (limits.MaxBytes > 0 && length.isValid() && length.toLongLong() > limits.MaxBytes) stop(tooLarge);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    if (stopped.isEmpty() && taken) take(reply->readAll());
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    stop(QStringLiteral("The reply took longer than %1 s.").arg(limits.DeadlineMs / 1000.0));
  });
  if (limits.DeadlineMs > 0) deadline.start(limits.DeadlineMs);
  // A reply that has already finished will not emit finished again, so entering the loop would
  // block for ever.
  if (!reply->isFinished()) loop.exec();
  deadline.stop();
  if (stopped.isEmpty() && taken && reply->isOpen() && reply->bytesAvailable() > 0) take(reply->readAll());
  result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError error = reply->error();
  // A transfer time-out cancels the reply; a refused piece or a passed limit is no time-out.
  result.TimedOut = taken && stopped.isEmpty() &&
                    (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError);
  if (!stopped.isEmpty())
    result.ErrorText = stopped;
  else if (error != QNetworkReply::NoError)
    result.ErrorText = reply->errorString();
  // Only http and https answers need a status from 200 to 299; for another scheme Qt's error
  // decides.
  const bool statusOk = !target.scheme().startsWith(QLatin1String("http")) || (result.Status >= 200 && result.Status < 300);
  result.Succeeded = taken && stopped.isEmpty() && error == QNetworkReply::NoError && statusOk;
  delete reply;
  return result;
}

}  // namespace

QString TDownloadResult::FailureText() const {
  if (!ErrorText.isEmpty() || Status == 0) return ErrorText;
  // Trimming drops the space left at the end when the answer has no reason phrase.
  return QStringLiteral("HTTP/1.1 %1 %2").arg(Status).arg(ReasonPhrase).trimmed();
}

bool DownloadFile(const QString &url, const QString &fileName, int timeoutMs, const TDownloadLimits &limits) {
  TSafeFileWriter file(fileName);
  if (!file.Open()) return false;
  const bool ok =
      Fetch(QUrl(url), timeoutMs, limits, [&](const QByteArray &piece) { return file.Write(piece); }).Succeeded;
  if (ok && file.Commit()) return true;
  // Only the writer's own errors are logged; a network failure shows just in the return value.
  if (!file.ErrorString().isEmpty()) GLog(lcError, file.ErrorMessage());
  return false;
}

bool DownloadText(const QString &url, QByteArray &text, int timeoutMs, const TDownloadLimits &limits,
                  QString *error) {
  text.clear();
  QByteArray body;
  const TDownloadResult result = Fetch(QUrl(url), timeoutMs, limits, [&](const QByteArray &piece) {
    body += piece;
    return true;
  });
  if (!result.Succeeded) {
    if (error) *error = result.FailureText();
    return false;
  }
  // A lone CR or LF grows by one byte; the extra sixteenth covers lines that average 16 bytes or
  // more, so a body of 1600 bytes reserves 1700.
  text.reserve(body.size() + body.size() / 16);
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      // A CR LF pair is one line end, so its LF is skipped. This works on the whole body because a
      // pair may be split between two pieces.
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  if (!text.isEmpty() && !text.endsWith("\r\n")) text += "\r\n";
  return true;
}

// The body is thrown away: only the time it may take is bounded.
bool DownloadThroughProxy(const QString &url, const QNetworkProxy &proxy, int timeoutMs) {
  return Fetch(QUrl(url), timeoutMs, {0, kTextReplyLimits.DeadlineMs}, [](const QByteArray &) { return true; }, &proxy)
      .Succeeded;
}

TDownloadResult DownloadBytes(const QUrl &url, int timeoutMs, const QNetworkProxy *proxy,
                              const TDownloadLimits &limits) {
  QByteArray body;
  TDownloadResult result = Fetch(
      url, timeoutMs, limits,
      [&](const QByteArray &piece) {
        body += piece;
        return true;
      },
      proxy);
  // The body is handed over on failure too, when it may be partial or a server's error page, so
  // check Succeeded before using it.
  result.Body = std::move(body);
  return result;
}

void GetIEProxy(QString &host, int &port) {
  host.clear();
  port = 0;
  // The lookup needs some http address; the reserved name in it belongs to no real site.
  const QList<QNetworkProxy> proxies =
      QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.invalid/"))));
  for (const QNetworkProxy &proxy : proxies) {
    // The first HTTP proxy with a host name wins. Direct and SOCKS entries are passed over, and if
    // none fits, the cleared values stand.
    if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
      host = proxy.hostName();
      port = proxy.port();
      return;
    }
  }
}

}  // namespace quorvel
