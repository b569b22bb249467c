#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

namespace quorvel {

// Half a minute without any data ends a download.
constexpr int kDownloadTimeoutMs = 30000;

// What one download may take besides the time-out for a pause: the most bytes of its body (0: any)
// and the most time from its start to its end (0: no deadline), so that neither an endless reply nor
// one that trickles in keeps the program waiting or fills its memory.
struct TDownloadLimits {
  qint64 MaxBytes = 0;
  int DeadlineMs = 0;
};

// A place service's reply: a search with the outlines of its places is a few MiB at most.
inline constexpr TDownloadLimits kPlaceReplyLimits{32ll * 1024 * 1024, 60000};
// A version list or a release feed.
inline constexpr TDownloadLimits kTextReplyLimits{4ll * 1024 * 1024, 60000};
// A package or a picture saved to a file.
inline constexpr TDownloadLimits kFileDownloadLimits{256ll * 1024 * 1024, 600000};

// Fetches the URL (redirects followed) into the file, which is replaced only by a complete download.
// False on any failure: network error, HTTP error status, time-out, a limit passed. Blocks the calling
// thread, which needs a Qt event dispatcher (the user-interface thread or a QThread).
bool DownloadFile(const QString &url, const QString &fileName, int timeoutMs = kDownloadTimeoutMs,
                  const TDownloadLimits &limits = kFileDownloadLimits);

// Fetches the URL as text: its lines (CR LF, CR or LF ended) each followed by CR LF. False with an
// empty text on failure, and the reason in error when one is given.
bool DownloadText(const QString &url, QByteArray &text, int timeoutMs = kDownloadTimeoutMs,
                  const TDownloadLimits &limits = kTextReplyLimits, QString *error = nullptr);

// What one GET brought. Status is the HTTP status (0 when no answer came); ErrorText is the reason for a
// failure that is no HTTP error status: a limit passed, or Qt's reason (which may name the URL).
struct TDownloadResult {
  QByteArray Body;
  int Status = 0;
  QString ReasonPhrase;
  bool TimedOut = false;
  QString ErrorText;
  bool Succeeded = false;

  // Whether a server answered at all: a failure without an answer lies with the network (or the
  // address), one with an answer with the server.
  bool Answered() const { return Status != 0; }
  // Why the download failed: the error text, else the answer's status line.
  QString FailureText() const;
};

// Fetches the URL (redirects followed) into memory, through the proxy when one is given, else through
// the application's. A time-out of 0 lets a pause in the transfer last for ever; the limits still hold.
TDownloadResult DownloadBytes(const QUrl &url, int timeoutMs = kDownloadTimeoutMs,
                              const QNetworkProxy *proxy = nullptr, const TDownloadLimits &limits = kPlaceReplyLimits);

// Fetches the URL through the proxy, the body thrown away: true when the fetch succeeded in time.
bool DownloadThroughProxy(const QString &url, const QNetworkProxy &proxy, int timeoutMs);

// The system's proxy for plain HTTP: host and port, or empty and 0 when connections go direct.
void GetIEProxy(QString &host, int &port);

}  // namespace quorvel
