#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// One release of ExifTool as its release feed lists it.
struct TExifToolVersionItem {
  QString Version;
  double Date = 0;  // local date-time; 0 when the feed's date could not be read
  QStringList Changes;
  QString ZipUrl;
  qint64 ZipSize = 0;
};

// How the last read of the feed went: its releases, or why there are none, so that a message can say
// what happened (no connection, or the server's error or an answer that lists nothing).
enum class TFeedState { NotRead, Listed, NoConnection, ServerError };

// The releases of ExifTool's feed, newest first. ExifTool comes from the system's packages, so the
// feed only tells the user that a newer release exists.
class TExifToolVersionInfo {
 public:
  // The feed's address: QUORVEL_EXIFTOOL_FEED_URL when set, else ExifTool's own feed, which has
  // nothing to do with the program's update server.
  static QString FeedUrl();
  // Reads the feed through the application's proxy; never throws. A failure is logged with the proxy's
  // host and port (never its user or password) and the feed's host; an empty address reads nothing and
  // reports nothing.
  void Read(const QString &url = FeedUrl());
  // Takes the releases of a feed document already at hand.
  void LoadFeed(const QByteArray &feed);
  // The releases of a feed document; a document that is no XML or nests too deeply gives none, and
  // the reason in `failure`.
  static std::vector<TExifToolVersionItem> ParseFeed(const QByteArray &feed, QString *failure = nullptr);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TExifToolVersionItem *GetItem(int index) const;
  // The first release's version; empty when none was read.
  QString GetNewestVersion() const;
  const std::vector<TExifToolVersionItem> &Items() const { return FItems; }
  TFeedState State() const { return FState; }
  // Why the last read listed nothing: the network's or the server's reason; empty after a read that
  // listed releases.
  QString FailureText() const { return FFailure; }

 private:
  std::vector<TExifToolVersionItem> FItems;
  TFeedState FState = TFeedState::NotRead;
  QString FFailure;
};

// A newer release than the installed one is known.
bool IsExifToolUpdateAvailable(const QString &newest, const QString &installed);
// The notice opens at start: the check is on, an update is available and the user has not set that
// release aside.
bool ShouldOfferExifToolUpdate(bool autoCheck, const QString &newest, const QString &installed,
                               const QString &ignoredVersion);

}  // namespace quorvel
