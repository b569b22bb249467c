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

// The releases of ExifTool's feed, newest first. ExifTool comes from the system's packages, so the
// feed only tells the user that a newer release exists.
class TExifToolVersionInfo {
 public:
  // The feed's address: QUORVEL_EXIFTOOL_FEED_URL when set, else ExifTool's own feed when the program
  // has an update server to check with; empty when it has none (it goes online for no update).
  static QString FeedUrl();
  // Reads the feed; never throws. A failure is logged, naming the proxy's host only; an empty address
  // reads nothing and reports nothing.
  void Read(const QString &url = FeedUrl(), const QString &proxyHost = QString());
  // Takes the releases of a feed document already at hand.
  void LoadFeed(const QByteArray &feed) { FItems = ParseFeed(feed); }
  // The releases of a feed document; an unreadable document gives none.
  static std::vector<TExifToolVersionItem> ParseFeed(const QByteArray &feed);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TExifToolVersionItem *GetItem(int index) const;
  // The first release's version; empty when none was read.
  QString GetNewestVersion() const;
  const std::vector<TExifToolVersionItem> &Items() const { return FItems; }

 private:
  std::vector<TExifToolVersionItem> FItems;
};

// A newer release than the installed one is known.
bool IsExifToolUpdateAvailable(const QString &newest, const QString &installed);
// The notice opens at start: the check is on, an update is available and the user has not set that
// release aside.
bool ShouldOfferExifToolUpdate(bool autoCheck, const QString &newest, const QString &installed,
                               const QString &ignoredVersion);

}  // namespace quorvel
