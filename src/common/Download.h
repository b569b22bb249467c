#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

namespace quorvel {

// Half a minute without any data ends a download.
constexpr int kDownloadTimeoutMs = 30000;

// Fetches the URL (redirects followed) into the file, which is replaced only by a complete download.
// False on any failure: network error, HTTP error status, time-out. Blocks the calling thread, which
// needs a Qt event dispatcher (the user-interface thread or a QThread).
bool DownloadFile(const QString &url, const QString &fileName, int timeoutMs = kDownloadTimeoutMs);

// Fetches the URL as text: its lines (CR LF, CR or LF ended) each followed by CR LF. False with an
// empty text on failure.
bool DownloadText(const QString &url, QByteArray &text, int timeoutMs = kDownloadTimeoutMs);

// What one GET brought. Status is the HTTP status (0 when no answer came); ErrorText is Qt's reason for
// a failure that is no HTTP error status (it may name the URL).
struct TDownloadResult {
  QByteArray Body;
  int Status = 0;
  QString ReasonPhrase;
  bool TimedOut = false;
  QString ErrorText;
  bool Succeeded = false;
};

// Fetches the URL (redirects followed) into memory, through the proxy when one is given, else through
// the application's. A time-out of 0 lets the transfer wait for ever.
TDownloadResult DownloadBytes(const QUrl &url, int timeoutMs = kDownloadTimeoutMs,
                              const QNetworkProxy *proxy = nullptr);

// Fetches the URL through the proxy, the body thrown away: true when the fetch succeeded in time.
bool DownloadThroughProxy(const QString &url, const QNetworkProxy &proxy, int timeoutMs);

// The system's proxy for plain HTTP: host and port, or empty and 0 when connections go direct.
void GetIEProxy(QString &host, int &port);

}  // namespace quorvel
