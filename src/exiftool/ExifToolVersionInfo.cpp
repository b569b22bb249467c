/*
 * Turns ExifTool's RSS feed into a list of releases and decides whether a newer one deserves a
 * notice. Read downloads the feed and passes the body to LoadFeed; ParseFeed then checks the XML,
 * Walk finds the release items, and ParseItem with ChangeLines fills one release at a time. Items,
 * state and failure text are replaced together, so they describe the same attempt. The newest
 * version is simply the first item's and so rests on the feed's own order.
 */
#include "exiftool/ExifToolVersionInfo.h"

#include "common/files/Logger.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/storage/XmlText.h"
#include "common/text/Formatting.h"
#include "common/web/Download.h"
#include "geo/DateText.h"

#include <QNetworkProxyFactory>

#include <pugixml.hpp>

namespace quorvel {

namespace {

// Works line by line, not as HTML. "<ul>", "<li>Added X", "for Y", "<li>Fixed Z", "</ul>" gives
// two changes, "Added X for Y" and "Fixed Z": a line without "<li>" continues the change before
// it, or starts the first one.
QStringList ChangeLines(const QString &description) {
  QStringList changes;
  for (QString line : description.split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.compare(QLatin1String("<ul>"), Qt::CaseInsensitive) == 0 ||
        line.compare(QLatin1String("</ul>"), Qt::CaseInsensitive) == 0)
      continue;
    if (line.startsWith(QLatin1String("<li>"), Qt::CaseInsensitive)) changes << line.mid(4);
    else if (!changes.isEmpty()) changes.last() += u' ' + line;
    else changes << line;
  }
  return changes;
}

// False means the item is skipped; the caller then drops the release, which may be partly filled.
bool ParseItem(const pugi::xml_node &item, TExifToolVersionItem &release) {
  const QString title = XmlText(item.child("title"));
  const QString description = XmlText(item.child("description"));
  const QString date = XmlText(item.child("pubDate"));
  if (title.isEmpty() || description.isEmpty() || date.isEmpty()) return false;
  // Starts at the first enclosure and goes through its following siblings, ending at the first one
  // without a url; the first .zip address wins.
  for (pugi::xml_node enclosure = item.child("enclosure"); enclosure && enclosure.attribute("url");
       enclosure = enclosure.next_sibling()) {
    const QString url = QString::fromUtf8(enclosure.attribute("url").as_string());
    if (!url.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) continue;
    release.ZipUrl = url;
    bool ok = false;
    release.ZipSize = QString::fromUtf8(enclosure.attribute("length").as_string()).toLongLong(&ok);
    // An unreadable length does not cost the release; its size is just 0.
    if (!ok) release.ZipSize = 0;
    break;
  }
  if (release.ZipUrl.isEmpty()) return false;
  const int blank = title.indexOf(u' ');
  // The version is the second word of the title: "ExifTool 12.50 (production)" has its first blank
  // at 8, and the text from 9 up to the next blank is "12.50". A title of one word is taken whole.
  release.Version = blank < 0 ? title.trimmed() : title.mid(blank + 1).section(u' ', 0, 0).trimmed();
  release.Changes = ChangeLines(description);
  release.Date = Rfc822ToDateTime(date);
  return true;
}

// Depth first from the node and its following siblings. A "title" of "ExifTool Updates" turns item
// parsing on for the rest of its level. The levels open are kept here, not on the stack.
void Walk(const pugi::xml_node &first, std::vector<TExifToolVersionItem> &items) {
  struct TLevel {
    pugi::xml_node Next;
    bool Parsing = false;
  };
  std::vector<TLevel> levels{{first}};
  while (!levels.empty()) {
    TLevel &level = levels.back();
    const pugi::xml_node node = level.Next;
    if (!node) {
      levels.pop_back();
      continue;
    }
    // Must come before the push below, which can move the levels in memory and leave this
    // reference dangling.
    level.Next = node.next_sibling();
    if (node.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(node.name());
    if (name == QLatin1String("title") && XmlText(node).compare(QLatin1String("ExifTool Updates"), Qt::CaseInsensitive) == 0)
      level.Parsing = true;
    if (!node.first_child()) continue;
    if (level.Parsing && name == QLatin1String("item")) {
      TExifToolVersionItem release;
      if (ParseItem(node, release)) items.push_back(release);
    } else {
      // The child level starts with parsing off, so the feed title affects its own siblings and
      // not what lies deeper.
      levels.push_back({node.first_child()});
    }
  }
}

}  // namespace

QString TExifToolVersionInfo::FeedUrl() {
  const QString overridden = qEnvironmentVariable("QUORVEL_EXIFTOOL_FEED_URL");
  return overridden.isEmpty() ? QStringLiteral("https://exiftool.org/rss.xml") : overridden;
}

std::vector<TExifToolVersionItem> TExifToolVersionInfo::ParseFeed(const QByteArray &feed, QString *failure) {
  std::vector<TExifToolVersionItem> items;
  pugi::xml_document document;
  // Three outcomes: broken XML, too deep nesting, or a walk. Only the walk adds items, so a reason
  // always comes with an empty list. The depth is checked before any text of the document is read.
  const pugi::xml_parse_result parsed = document.load_buffer(feed.constData(), static_cast<size_t>(feed.size()));
  QString reason;
  if (!parsed)
    reason = QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
  else if (const pugi::xml_node deep = FindTooDeepElement(document))
    reason = QStringLiteral("%1 at offset %2").arg(XmlTooDeepText()).arg(deep.offset_debug());
  else
    Walk(document.first_child(), items);
  if (failure) *failure = reason;
  return items;
}

void TExifToolVersionInfo::LoadFeed(const QByteArray &feed) {
  QString unreadable;
  FItems = ParseFeed(feed, &unreadable);
  // A readable feed without releases counts as a server error too, with its own failure text.
  FState = FItems.empty() ? TFeedState::ServerError : TFeedState::Listed;
  if (!unreadable.isEmpty())
    FFailure = QStringLiteral("the release list cannot be read (%1)").arg(unreadable);
  else
    FFailure = FItems.empty() ? QStringLiteral("the release list names no release") : QString();
}

void TExifToolVersionInfo::Read(const QString &url) {
  FItems.clear();
  // Clearing first means that an empty address ends as NotRead with no failure text.
  FState = TFeedState::NotRead;
  FFailure.clear();
  if (url.isEmpty()) return;
  const QUrl address(url);
  // The proxy this request goes through: none for a local address, else the application's.
  const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address)).value(0);
  const TDownloadResult download = DownloadBytes(address, kDownloadTimeoutMs, nullptr, kTextReplyLimits);
  if (download.Succeeded) {
    LoadFeed(download.Body);
  } else {
    // An answer with an error status is told apart from no answer at all, so that the user is not
    // sent to check a working connection.
    FState = download.Answered() ? TFeedState::ServerError : TFeedState::NoConnection;
    FFailure = download.FailureText();
  }
  if (FState != TFeedState::Listed)
    GLog(lcError,
         QStringLiteral("TExifToolVersionInfo.Create(\"%1\", %2): the release feed of %3 could not be read: %4")
             .arg(proxy.hostName())
             .arg(proxy.port())
             .arg(address.host(), FFailure));
}

// The pointer leads into the item list and is valid until the next Read or LoadFeed.
const TExifToolVersionItem *TExifToolVersionInfo::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FItems[static_cast<size_t>(index)];
}

QString TExifToolVersionInfo::GetNewestVersion() const { return FItems.empty() ? QString() : FItems.front().Version; }

bool IsExifToolUpdateAvailable(const QString &newest, const QString &installed) {
  return !newest.isEmpty() && CompareVersions(newest, installed) == 1;
}

bool ShouldOfferExifToolUpdate(bool autoCheck, const QString &newest, const QString &installed,
                               const QString &ignoredVersion) {
  // The ignored version is compared as plain text, so setting one release aside does not silence a
  // later one.
  return autoCheck && IsExifToolUpdateAvailable(newest, installed) && newest != ignoredVersion;
}

}  // namespace quorvel
