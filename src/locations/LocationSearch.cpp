/*
 * Turns the XML replies of a place service into result items and runs the interactive search over
 * them. Search stores the reference and the query, and RunQuery downloads, parses and sorts;
 * ChooseResult then takes a lone point itself or leaves the choice to the dialog. Both reply
 * readers go through LoadReply, so they reject the same malformed or too deeply nested documents.
 * Results owns the items, while Chosen and the pointers handed out by GetItem only point into it,
 * so code that replaces Results must reset Chosen as well.
 */
#include "locations/LocationSearch.h"

#include "common/interaction/WaitCursor.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/web/Download.h"
#include "geo/GeoDistance.h"
#include "locations/WebClient.h"

#include <pugixml.hpp>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

namespace {

QString WithoutSlash(QString url) {
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

// An absent attribute reads as empty text, which is no number, so it gives -1 just as "abc" does;
// " 42 " gives 42.
qint64 ReadId(const pugi::xml_node &node, const char *name) {
  bool ok = false;
  const qint64 value = QByteArray(node.attribute(name).value()).trimmed().toLongLong(&ok);
  return ok ? value : -1;
}

double ReadDegrees(const pugi::xml_node &node, const char *name) {
  bool ok = false;
  const double value = QByteArray(node.attribute(name).value()).trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : kUnsetCoordinate;
}

QString Utf8Attribute(const pugi::xml_node &node, const char *name) {
  return QString::fromUtf8(node.attribute(name).value());
}

// Line and position in the line (both from 1) of a byte offset.
void LocateOffset(const QByteArray &text, std::ptrdiff_t offset, TXmlReplyProblem &problem) {
  const qsizetype end = std::clamp<qsizetype>(static_cast<qsizetype>(offset), 0, text.size());
  const qsizetype lineStart = text.lastIndexOf('\n', end - 1) + 1;
  problem.Line = static_cast<int>(text.left(end).count('\n')) + 1;
  problem.Position = static_cast<int>(end - lineStart) + 1;
}

bool LoadReply(const QByteArray &reply, pugi::xml_document &document, TXmlReplyProblem &problem) {
  // load_buffer parses a copy, so reply still holds the original bytes in which LocateOffset
  // counts the lines.
  const pugi::xml_parse_result result = document.load_buffer(reply.constData(), static_cast<size_t>(reply.size()));
  if (!result) {
    problem.Reason = QString::fromUtf8(result.description());
    LocateOffset(reply, result.offset, problem);
    return false;
  }
  // The depth can be checked only on the finished tree; offset_debug leads back to the element's
  // place in the text, so this failure is reported like a syntax error.
  if (const pugi::xml_node deep = FindTooDeepElement(document)) {
    problem.Reason = XmlTooDeepText();
    LocateOffset(reply, deep.offset_debug(), problem);
    return false;
  }
  if (!document.first_child()) {
    problem = TXmlReplyProblem();
    return false;
  }
  return true;
}

}  // namespace

// A plain text search, not a parse: "MultiPolygon" becomes "MULTIPOLYGON" and matches too, whereas
// an empty geometry counts as a point.
bool TLocationSearchItem::IsPolygon() const { return GeoJson.toUpper().contains("POLYGON"); }

bool ReadLocationSearchReply(const QByteArray &reply, bool polygonsOnly,
                             std::vector<std::unique_ptr<TLocationSearchItem>> &results, TXmlReplyProblem &problem) {
  // Cleared before parsing, so an unreadable reply leaves an empty list and not the previous
  // results.
  results.clear();
  pugi::xml_document document;
  if (!LoadReply(reply, document, problem)) return false;
  for (const pugi::xml_node &place : document.document_element().children("place")) {
    if (!place.first_attribute()) continue;
    auto item = std::make_unique<TLocationSearchItem>();
    item->OsmId = ReadId(place, "osm_id");
    item->PlaceId = ReadId(place, "place_id");
    item->DisplayName = Utf8Attribute(place, "display_name");
    item->Position = TGeoCoordinate(ReadDegrees(place, "lat"), ReadDegrees(place, "lon"));
    item->ChosenPosition = item->Position;
    item->GeoJson = QByteArray(place.attribute("geojson").value());
    // IsPolygon looks at GeoJson, so the filter has to come after the geometry is read.
    if (item->IsPolygon() || !polygonsOnly) results.push_back(std::move(item));
  }
  return true;
}

QString LocationSearchUrl(const QString &baseUrl, const QString &query, int limit) {
  return QStringLiteral("%1/search?q=%2&format=xml&polygon_geojson=1&limit=%3")
      .arg(WithoutSlash(baseUrl), UrlEncode(query))
      .arg(limit);
}

bool ReadLookupReply(const QByteArray &reply, QString &displayName) {
  pugi::xml_document document;
  TXmlReplyProblem problem;
  if (!LoadReply(reply, document, problem)) return false;
  struct TWalker : pugi::xml_tree_walker {
    QString *Name = nullptr;
    bool for_each(pugi::xml_node &node) override {
      // Looks at every depth, unlike the search reader, which takes only children of the root.
      // Each match overwrites the name, so the last one wins; with no match the name stays as it
      // was and the result is still true.
      if (node.type() == pugi::node_element && std::string_view(node.name()) == "place" &&
          node.attribute("display_name"))
        *Name = Utf8Attribute(node, "display_name");
      return true;
    }
  } walker;
  walker.Name = &displayName;
  document.traverse(walker);
  return true;
}

bool LookupOsmWay(const QString &baseUrl, qint64 wayId, QString &displayName, int timeoutMs) {
  const QString url = QStringLiteral("%1/lookup?osm_ids=W%2").arg(WithoutSlash(baseUrl)).arg(wayId);
  QByteArray text;
  const bool downloaded = DownloadText(url, text, timeoutMs, kPlaceReplyLimits);
  // The result is ignored: an unreadable reply leaves displayName unchanged while the function
  // still reports the download's success. A caller that must tell the difference has to pass in an
  // empty name.
  ReadLookupReply(text, displayName);
  return downloaded;
}

TLocationSearch::TLocationSearch(QObject *owner, TLocationSearchUi *ui)
    : Owner(owner), TimeoutMs(kDownloadTimeoutMs), FUi(ui) {}

// The pointer lasts only until the next query replaces Results.
TLocationSearchItem *TLocationSearch::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? Results[static_cast<size_t>(index)].get() : nullptr;
}

void TLocationSearch::SortByDistance() {
  // Without a reference (a map that has not told its centre yet) the service's order stands.
  if (!Reference.IsValid()) return;
  for (const auto &item : Results)
    item->Distance = GeoDistance(true, Reference.Latitude, Reference.Longitude, item->Position.Latitude,
                                 item->Position.Longitude);
  // Results less than a metre apart count as equal and keep their order.
  std::stable_sort(Results.begin(), Results.end(), [](const auto &a, const auto &b) {
    return std::trunc(a->Distance - b->Distance) < 0;
  });
}

bool TLocationSearch::RunQuery() {
  ParseErrorShown = false;
  // Read before the query because parsing destroys the old items; the id, being a plain number,
  // can still find the same place in the new list.
  const qint64 selected = FUi && FUi->IsDialogOpen() ? FUi->DialogSelectedOsmId() : -1;
  if (Query.isEmpty()) {
    // With no dialog open, an empty query goes straight to choosing, where the user can type a
    // text; an open dialog must not start a second one.
    if (!IsDialogOpen()) ChooseResult();
    return false;
  }
  TWaitCursorScope busy;
  const QString url = LocationSearchUrl(BaseUrl, Query, Limit);
  QByteArray text;
  QString failure;
  const bool downloaded = DownloadText(url, text, TimeoutMs, Limits, &failure);
  TXmlReplyProblem problem;
  if (!downloaded) {
    // Nothing came to be read: the user hears why, and the results of the last reply stay.
    if (FUi) FUi->ShowDownloadError(Query, url, failure);
    ParseErrorShown = true;
  } else if (!ReadLocationSearchReply(text, PolygonsOnly, Results, problem)) {
    if (FUi) FUi->ShowXmlParseError(text, url, problem);
    ParseErrorShown = true;
  }
  // Reset on failure too, even if the old results were kept.
  Chosen = nullptr;
  SortByDistance();
  if (FUi && FUi->IsDialogOpen()) FUi->RefreshDialog(selected);
  // True even for an unreadable reply. Search still returns false then, because the reader has
  // emptied Results.
  return downloaded;
}

bool TLocationSearch::Search(const TGeoCoordinate &reference, const QString &query, bool positionMode) {
  PositionMode = positionMode;
  TWaitCursorScope busy;
  Reference = reference;
  // The same query needs no download. The result is false although there are results, so it means
  // "nothing new" and not "nothing found". A query that left no results is sent again.
  if (query == Query && !Results.empty()) {
    SortByDistance();
    return false;
  }
  Query = query;
  Limit = 10;
  Results.clear();
  Chosen = nullptr;
  if (!RunQuery()) return false;
  const bool kept = std::any_of(Results.begin(), Results.end(), [&](const auto &item) { return item->OsmId == SelectedOsmId; });
  // The earlier selection survives if its place is among the new results; otherwise the nearest
  // one, now first, takes over.
  if (!kept) SelectedOsmId = Results.empty() ? 0 : Results.front()->OsmId;
  return !Results.empty();
}

TLocationSearchItem *TLocationSearch::ChooseResult() {
  if (Results.empty() && PositionMode) return Chosen = nullptr;
  if (Results.size() == 1 && !Results.front()->IsPolygon()) {
    Zoom = 17;
    // An earlier dialog may have set another ChosenPosition on this item, so it goes back to the
    // service's position.
    Results.front()->ChosenPosition = Results.front()->Position;
    return Chosen = Results.front().get();
  }
  if (!FUi) return Chosen = nullptr;
  // The dialog works on a copy, so cancelling leaves Zoom as it was; Chosen becomes null in that
  // case.
  int zoom = Zoom;
  TLocationSearchItem *result = FUi->ChooseInDialog(*this, zoom);
  if (result) {
    Zoom = zoom;
    SelectedOsmId = result->OsmId;
  }
  return Chosen = result;
}

void TLocationSearch::LoadMore() {
  TWaitCursorScope busy;
  // The service is asked for the whole longer list, not for a next page: after 10 comes a request
  // for 20 that replaces the first results. Search sets the limit back to 10 for a new query.
  Limit += 10;
  RunQuery();
}

void TLocationSearch::RunSearchFromDialog(const QString &text) { Search(Reference, text.trimmed(), PositionMode); }

}  // namespace quorvel
