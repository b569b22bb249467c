/*
 * Runs the download functions against an HTTP server on this machine whose answers are canned:
 * plain, redirected, broken off, silent or without end. TLocalServer sets up most of those answers
 * in its constructor; a test builds one, asks it for a URL and downloads from there. Besides the
 * result, the tests look at what a failure leaves behind: an emptied buffer, an untouched target
 * and no stray file. The proxy test needs no server and works through environment variables.
 */
#include "common/files/Files.h"
#include "common/web/Download.h"

#include "../support/LocalHttpServer.h"
#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>

using namespace quorvel;

namespace {

// Downloads wait in an event loop, which needs the application object.

// The local server's answers: plain, redirected, cut short, silent, large.
struct TLocalServer : test::TLocalHttpServer {
  TLocalServer() {
    // /text mixes three line ends, LF, CR LF and a bare CR, in its 8 bytes and has none after the
    // d. /cut announces 100 bytes but sends 9, so the transfer breaks off after a good status
    // line.
    Responses = {
        {"/text", "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\na\nb\r\nc\rd"},
        {"/empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"/moved", "HTTP/1.1 302 Found\r\nLocation: /text\r\nContent-Length: 0\r\n\r\n"},
        {"/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part"},
    };
    SetBody("/big", QByteArray(3 * 1024 * 1024, 'z'));
    Silent.insert("/silent");
  }
  QString Url(const char *path) const { return TLocalHttpServer::Url(QString::fromLatin1(path)); }
};

TEST(Download, TextLinesEndInCrLf) {
  TLocalServer server;
  QByteArray text;
  ASSERT_TRUE(DownloadText(server.Url("/text"), text));
  EXPECT_EQ(text, "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_TRUE(server.LastUserAgent.startsWith("Quorvel "));
  ASSERT_TRUE(DownloadText(server.Url("/moved"), text));
  EXPECT_EQ(text, "a\r\nb\r\nc\r\nd\r\n");
  ASSERT_TRUE(DownloadText(server.Url("/empty"), text));
  EXPECT_EQ(text, "");
}

TEST(Download, FailuresGiveFalseAndLeaveNothing) {
  TLocalServer server;
  QTemporaryDir dir;
  const QString target = dir.filePath("target.bin");
  // A file with known content stands at the target, so a failed download that truncated or
  // replaced it would show.
  ASSERT_TRUE(SaveStringToFile("old", target));
  struct Case {
    QString url;
    int timeoutMs;
  } cases[] = {
      {server.Url("/missing"), 5000}, {server.Url("/cut"), 5000},         {server.Url("/silent"), 300},
      {"http://127.0.0.1:1/", 5000},  {"not a url", 5000},                {"", 5000},
  };
  for (const Case &c : cases) {
    // The stale text proves that a failure clears the buffer rather than leaving it alone.
    QByteArray text = "stale";
    EXPECT_FALSE(DownloadText(c.url, text, c.timeoutMs)) << c.url.toStdString();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(DownloadFile(c.url, target, c.timeoutMs)) << c.url.toStdString();
    EXPECT_EQ(LoadFileToString(target), "old");
  }
  // The listing would show a temporary file that a failed download had left beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.bin"});
}

TEST(Download, AFileArrivesWhole) {
  TLocalServer server;
  QTemporaryDir dir;
  const QString target = dir.filePath("package.zip");
  ASSERT_TRUE(DownloadFile(server.Url("/big"), target));
  const QByteArray content = LoadFileToString(target);
  EXPECT_EQ(content.size(), 3 * 1024 * 1024);
  EXPECT_EQ(content.count('z'), content.size());
  // The folder of this target does not exist, so the download fails although the server answers
  // well.
  EXPECT_FALSE(DownloadFile(server.Url("/big"), dir.filePath("missing/package.zip")));
}

// A reply that never ends and one that trickles in stop at the limits with a reason a user can read;
// so does one that announces more than the limit takes. The time-out for a pause is long: only the
// limits end these.
TEST(Download, RepliesStopAtTheirLimitsWithAClearReason) {
  TLocalServer server;
  server.Streams["/endless"] = {QByteArray(64 * 1024, 'x'), 0};
  server.Streams["/trickle"] = {QByteArray("x"), 2000};
  server.Responses["/announced"] = "HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\nabc";
  // These 1024 * 1024 bytes and 3000 ms are the "1 MiB" and "3 s" of the expected reasons, so the
  // two must change together.
  const TDownloadLimits limits{1024 * 1024, 3000};
  struct Case {
    const char *path;
    QString reason;
  } cases[] = {
      {"/endless", "The reply is larger than 1 MiB."},
      {"/trickle", "The reply took longer than 3 s."},
      {"/announced", "The reply is larger than 1 MiB."},
  };
  QTemporaryDir dir;
  const QString target = dir.filePath("target.bin");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const TDownloadResult bytes = DownloadBytes(QUrl(server.Url(c.path)), 60000, nullptr, limits);
    EXPECT_FALSE(bytes.Succeeded);
    // TimedOut stays false even for /trickle: it speaks of the 60000 ms pause, not of the limit on
    // the whole reply.
    EXPECT_FALSE(bytes.TimedOut);
    EXPECT_EQ(bytes.ErrorText, c.reason);
    EXPECT_LE(bytes.Body.size(), limits.MaxBytes);
    QByteArray text = "stale";
    QString reason;
    EXPECT_FALSE(DownloadText(server.Url(c.path), text, 60000, limits, &reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(DownloadFile(server.Url(c.path), target, 60000, limits));
    EXPECT_FALSE(QFile::exists(target));
  }
  // Within the limits the same server's answers still arrive.
  EXPECT_TRUE(DownloadBytes(QUrl(server.Url("/big")), 60000, nullptr, {4 * 1024 * 1024, 30000}).Succeeded);
}

TEST(Download, TheSystemProxyForHttp) {
  QString host = "stale";
  int port = -1;
  qputenv("http_proxy", "http://proxy.example:3128");
  GetIEProxy(host, port);
  EXPECT_EQ(host, "proxy.example");
  EXPECT_EQ(port, 3128);
  qunsetenv("http_proxy");
  // Variable names can differ by case alone, so the other spelling goes too; left set, it could
  // still supply a proxy.
  qunsetenv("HTTP_PROXY");
  GetIEProxy(host, port);
  EXPECT_EQ(host, "");
  EXPECT_EQ(port, 0);
}

}  // namespace
