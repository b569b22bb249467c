/*
 * Checks how the list of ExifTool releases is fetched, parsed and weighed against the installed
 * version. Feed and Item build RSS text that goes either straight into ParseFeed or through a
 * server on the loopback address, so that Read runs over real HTTP. That server lives in the
 * test's own thread, so Read has to let events run while it waits and must have its result when it
 * returns. Environment variables, the application proxy and GLogger belong to the whole process,
 * so a test that changes them puts them back or clears them for the tests after it.
 */
#include "common/files/Logger.h"
#include "exiftool/ExifToolVersionInfo.h"
#include "geo/DateText.h"

#include "../support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace quorvel;

namespace {


// Both arguments go in as they are, without escaping, so a caller passes text that is already fit
// for XML.
QByteArray Feed(const QByteArray &channelTitle, const QByteArray &items) {
  return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>" + channelTitle +
         "</title><link>https://example.invalid/</link>" + items + "</channel></rss>\n";
}

// The default description is HTML escaped once, as a feed carries it. Its list items have no
// closing tags and the first one runs over a line break with indentation, so the expected "Added a
// tag for cameras" comes out only if white space is folded. The title is not escaped: markup
// passed in it becomes child elements.
QByteArray Item(const QByteArray &title, const QByteArray &enclosures, const QByteArray &description =
                                                                          "&lt;ul&gt;\n&lt;li&gt;Added a tag\n"
                                                                          "  for cameras\n&lt;li&gt;Fixed a bug\n&lt;/ul&gt;") {
  return "<item><title>" + title + "</title><description>" + description +
         "</description><pubDate>Tue, 10 Nov 2009 13:00:00 +0100</pubDate>" + enclosures + "</item>";
}

// The archive that is not a zip comes first and the zip's ending is in capitals, so the right
// enclosure is found only by its ending and without regard to case. The lengths 5 and 6543210
// differ to show which enclosure the size was taken from.
const QByteArray kZip = "<enclosure url=\"https://example.invalid/Image-ExifTool-12.40.tar.gz\" length=\"5\"/>"
                        "<enclosure url=\"https://example.invalid/exiftool-12.40.ZIP\" length=\"6543210\"/>";

// Answers every request with the feed and notes the paths asked for.
class TFeedServer {
 public:
  explicit TFeedServer(const QByteArray &feed) : FFeed(feed) {
    // Port 0 lets the system pick a free port. Listening has to come before Url(), which reads the
    // port back from the server.
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // A request may arrive in pieces, so the bytes are gathered until the blank line that
          // ends the headers. All connections share this one buffer, which suits requests that
          // come one after another.
          FRequest += socket->readAll();
          if (!FRequest.contains("\r\n\r\n")) return;
          // "GET /rss.xml HTTP/1.1" split at blanks has the path at index 1; value() gives an
          // empty entry instead of failing if there is none.
          Paths << FRequest.split(' ').value(1);
          FRequest.clear();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                        QByteArray::number(FFeed.size()) + "\r\nConnection: close\r\n\r\n" + FFeed);
          // Closes once the bytes written above have gone out, as the "Connection: close" header
          // announces.
          socket->disconnectFromHost();
        });
        // The signal comes from the socket itself, so its deletion has to wait until control is
        // back in the event loop.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/rss.xml").arg(FServer.serverPort()); }
  QByteArrayList Paths;

 private:
  QTcpServer FServer;
  QByteArray FFeed;
  QByteArray FRequest;
};

}  // namespace

// Both items carry the same enclosures, whose file names say 12.40. The second version can
// therefore be 12.39 only if it was read from the title.
TEST(ExifToolVersionInfo, FeedReleasesAsListed) {
  const auto items = TExifToolVersionInfo::ParseFeed(
      Feed("ExifTool Updates", Item("Version 12.40 released (production)", kZip) + Item("Version 12.39", kZip)));
  // An ASSERT, because the lines below index both items.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Version, QStringLiteral("12.40"));
  EXPECT_EQ(items[1].Version, QStringLiteral("12.39"));
  EXPECT_EQ(items[0].ZipUrl, QStringLiteral("https://example.invalid/exiftool-12.40.ZIP"));
  EXPECT_EQ(items[0].ZipSize, 6543210);
  EXPECT_EQ(items[0].Changes, (QStringList{QStringLiteral("Added a tag for cameras"), QStringLiteral("Fixed a bug")}));
  // Compared through the same conversion, so this shows that the item's pubDate reaches it, not
  // that the conversion is right.
  EXPECT_DOUBLE_EQ(items[0].Date, Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 13:00:00 +0100")));
}

TEST(ExifToolVersionInfo, FeedsThatListNothing) {
  struct Case {
    const char *Name;
    QByteArray Feed;
  };
  // Each row spoils one part of a feed that would otherwise list a release. An enclosure without
  // an address drops the item even though a usable zip follows it, and a title whose text sits
  // inside a child element names no version.
  const Case cases[] = {
      {"another channel", Feed("Other Updates", Item("Version 12.40", kZip))},
      {"no zip", Feed("ExifTool Updates", Item("Version 12.40", "<enclosure url=\"https://x.invalid/a.tar.gz\"/>"))},
      {"enclosure without address first",
       Feed("ExifTool Updates", Item("Version 12.40", "<enclosure/><enclosure url=\"https://x.invalid/a.zip\"/>"))},
      {"no description", Feed("ExifTool Updates", Item("Version 12.40", kZip, ""))},
      {"not XML", "<rss><channel><title>ExifTool Updates"},
      {"a title of markup only", Feed("ExifTool Updates", Item("<b>Version</b>", kZip))},
  };
  for (const Case &c : cases) EXPECT_TRUE(TExifToolVersionInfo::ParseFeed(c.Feed).empty()) << c.Name;
}

TEST(ExifToolVersionInfo, NoticeOnlyForANewerReleaseNotSetAside) {
  struct Case {
    bool AutoCheck;
    const char *Newest;
    const char *Installed;
    const char *Ignored;
    bool Offer;
  };
  // An equal or older release gives no notice. Setting 12.40 aside silences 12.40 but not 12.41.
  // An unknown newest version offers nothing, while an unknown installed version counts as out of
  // date.
  const Case cases[] = {
      {true, "12.40", "12.39", "", true},     {true, "12.40", "12.40", "", false},
      {true, "12.40", "12.57", "", false},    {true, "12.40", "12.39", "12.40", false},
      {true, "12.41", "12.39", "12.40", true}, {false, "12.40", "12.39", "", false},
      {true, "", "12.39", "", false},         {true, "12.40", "", "", true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ShouldOfferExifToolUpdate(c.AutoCheck, QString::fromLatin1(c.Newest), QString::fromLatin1(c.Installed),
                                        QString::fromLatin1(c.Ignored)),
              c.Offer)
        << c.Newest << " " << c.Installed << " " << c.Ignored;
  }
}

TEST(ExifToolVersionInfo, ReadsTheFeedFromItsAddressOnly) {
  TFeedServer server(Feed("ExifTool Updates", Item("Version 13.01", kZip)));
  // qgetenv gives an empty array for an unset variable too, so one that was unset comes back as
  // empty; FeedUrl treats that as no override.
  const QByteArray keptFeed = qgetenv("QUORVEL_EXIFTOOL_FEED_URL");
  qputenv("QUORVEL_EXIFTOOL_FEED_URL", server.Url().toUtf8());
  EXPECT_EQ(TExifToolVersionInfo::FeedUrl(), server.Url());
  TExifToolVersionInfo info;
  info.Read();
  // Put back before the first ASSERT, which would leave the test at once if it failed.
  qputenv("QUORVEL_EXIFTOOL_FEED_URL", keptFeed);
  ASSERT_EQ(info.Count(), 1);
  EXPECT_EQ(info.GetNewestVersion(), QStringLiteral("13.01"));
  // Items count from 0, so with one release index 1 is already past the end and gives a null
  // pointer.
  EXPECT_EQ(info.GetItem(1), nullptr);
  // Compares the whole list, so a second request to this server would fail the test as well.
  EXPECT_EQ(server.Paths, QByteArrayList{"/rss.xml"});
}

TEST(ExifToolVersionInfo, AFailedDownloadListsNothing) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // Read before close(), after which the server no longer reports a port. A port that was just
  // given up is one where a connection should be refused.
  const quint16 port = closed.serverPort();
  closed.close();
  TExifToolVersionInfo info;
  info.Read(QStringLiteral("http://127.0.0.1:%1/rss.xml").arg(port));
  EXPECT_EQ(info.Count(), 0);
  EXPECT_TRUE(info.GetNewestVersion().isEmpty());
}

// ExifTool's own feed is read in every build, whether or not the program has an update server; only the
// tests' override takes its place. The address is built, not fetched.
TEST(ExifToolVersionInfo, TheFeedIsExifToolsOwnInEveryBuild) {
  struct Case {
    const char *FeedOverride;
    const char *UpdateServer;  // nullptr: none in the environment
    const char *Expected;
  };
  const Case cases[] = {
      {"", nullptr, "https://exiftool.org/rss.xml"},
      {"", "", "https://exiftool.org/rss.xml"},
      {"", "https://updates.example", "https://exiftool.org/rss.xml"},
      {"http://127.0.0.1:9/rss.xml", nullptr, "http://127.0.0.1:9/rss.xml"},
  };
  const QByteArray keptFeed = qgetenv("QUORVEL_EXIFTOOL_FEED_URL");
  for (const Case &c : cases) {
    qputenv("QUORVEL_EXIFTOOL_FEED_URL", c.FeedOverride);
    // A null pointer removes the variable and "" sets it to empty; these are two separate cases
    // for the code under test.
    if (c.UpdateServer) qputenv("QUORVEL_UPDATE_URL", c.UpdateServer);
    else qunsetenv("QUORVEL_UPDATE_URL");
    EXPECT_EQ(TExifToolVersionInfo::FeedUrl(), QString::fromLatin1(c.Expected))
        << c.FeedOverride << " " << (c.UpdateServer ? c.UpdateServer : "(no update server)");
  }
  qputenv("QUORVEL_EXIFTOOL_FEED_URL", keptFeed);
  qunsetenv("QUORVEL_UPDATE_URL");
}

// A read that lists nothing says why: no server answered, or one answered with an error or with a feed
// that cannot be read or names no release.
TEST(ExifToolVersionInfo, AReadThatListsNothingSaysWhy) {
  test::TLocalHttpServer server;
  server.SetBody("/rss.xml", Feed("ExifTool Updates", Item("Version 13.01", kZip)));
  // Written out as a full response with its status line, since this path has to answer with an
  // error; the Content-Length of 4 is the length of "busy".
  server.PathResponses["/busy.xml"] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy";
  server.SetBody("/broken.xml", "<rss><channel><title>ExifTool Updates");
  server.SetBody("/other.xml", Feed("Other Updates", Item("Version 13.01", kZip)));
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString nowhere = QStringLiteral("http://127.0.0.1:%1/rss.xml").arg(closed.serverPort());
  closed.close();
  struct Case {
    QString Url;
    TFeedState State;
    const char *Failure;  // contained in the failure text
  };
  // An empty Failure is contained in any text, so the NoConnection row checks the state and the
  // count but not the wording. The last row passes an empty address, which leaves the state at
  // NotRead.
  const Case cases[] = {
      {server.Url(QStringLiteral("/rss.xml")), TFeedState::Listed, ""},
      {nowhere, TFeedState::NoConnection, ""},
      {server.Url(QStringLiteral("/busy.xml")), TFeedState::ServerError, "Service Unavailable"},
      {server.Url(QStringLiteral("/broken.xml")), TFeedState::ServerError, "cannot be read"},
      {server.Url(QStringLiteral("/other.xml")), TFeedState::ServerError, "names no release"},
      {QString(), TFeedState::NotRead, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Url.toStdString());
    TExifToolVersionInfo info;
    info.Read(c.Url);
    EXPECT_EQ(info.State(), c.State);
    EXPECT_TRUE(info.FailureText().contains(QString::fromLatin1(c.Failure))) << info.FailureText().toStdString();
    EXPECT_EQ(info.Count(), c.State == TFeedState::Listed ? 1 : 0);
    // Neither state is a failure: one read succeeded and the other never began, so there must be
    // no text to show.
    if (c.State == TFeedState::Listed || c.State == TFeedState::NotRead) {
      EXPECT_TRUE(info.FailureText().isEmpty());
    }
  }
}

// A failed read is logged with the proxy it went through, host and port, and the feed's host; never with
// the proxy's user or password. A local feed goes through no proxy; the other meets a closed local proxy.
TEST(ExifToolVersionInfo, AFailedReadLogsItsProxyAndFeedHost) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // One closed port serves twice, as the proxy's port and as the port of the local feed, so both
  // reads fail.
  const quint16 port = closed.serverPort();
  closed.close();
  const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port, QStringLiteral("someone"),
                            QStringLiteral("secret"));
  struct Case {
    QString Feed;
    QString Expected;
  };
  // The local feed is logged with an empty proxy host and port 0, although the application proxy
  // is set. The second host ends in .invalid, a name reserved never to exist, and is logged with
  // the proxy's host and port.
  const Case cases[] = {
      {QStringLiteral("http://localhost:%1/rss.xml").arg(port),
       QStringLiteral("TExifToolVersionInfo.Create(\"\", 0): the release feed of localhost ")},
      {QStringLiteral("http://feed.invalid/rss.xml"),
       QStringLiteral("TExifToolVersionInfo.Create(\"127.0.0.1\", %1): the release feed of feed.invalid ").arg(port)},
  };
  QTemporaryDir dir;
  QNetworkProxy::setApplicationProxy(proxy);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Feed.toStdString());
    // Named after the feed's host, so each row reads a log of its own and cannot match a line from
    // the other.
    const QString logFile = dir.filePath(QUrl(c.Feed).host() + QStringLiteral(".txt"));
    TQelLogger logger(logFile);
    logger.SetEnabled(lcError, loFile, true);
    logger.SetActive(true);
    GLogger = &logger;
    TExifToolVersionInfo info;
    info.Read(c.Feed);
    // Cleared before the logger goes out of scope at the end of the round; otherwise the global
    // would point to a destroyed object.
    GLogger = nullptr;
    EXPECT_EQ(info.Count(), 0);
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The logger still exists here, so its lines must reach the file without waiting for its
    // destructor.
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(c.Expected)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("someone")) || text.contains(QStringLiteral("secret")))
        << text.toStdString();
  }
  // Leaves the process without a proxy, so that later tests connect directly.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}
