#pragma once

#include "common/web/Download.h"
#include "geo/GeoValues.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

// One result of a place search.
struct TLocationSearchItem {
  qint64 OsmId = -1;    // -1 when missing or no number
  qint64 PlaceId = -1;  // -1 when missing or no number
  QString DisplayName;
  QByteArray GeoJson;  // the geometry text, empty when missing
  TGeoCoordinate Position;
  TGeoCoordinate ChosenPosition;  // the position the user confirmed
  double Distance = 0;             // metres from the reference position

  // Polygons and multi-polygons alike.
  bool IsPolygon() const;
};

// Why a reply could not be read: the parser's reason, line and position in the line (both from 1;
// -1 when the reply held no node at all).
struct TXmlReplyProblem {
  QString Reason;
  int Line = -1;
  int Position = -1;
};

// Reads a search reply: every "place" element below the root with its attributes. False with the
// problem when the reply is no XML document or nests its elements too deeply.
bool ReadLocationSearchReply(const QByteArray &reply, bool polygonsOnly,
                             std::vector<std::unique_ptr<TLocationSearchItem>> &results, TXmlReplyProblem &problem);

// Reads a lookup reply: the display name of its last "place" element, when it has one. False when the
// reply is no XML document.
bool ReadLookupReply(const QByteArray &reply, QString &displayName);

// The request of a search; the base address may end with "/" or not.
QString LocationSearchUrl(const QString &baseUrl, const QString &query, int limit);

// The display name of an OpenStreetMap way. True when the download succeeded; the name is set only
// from a readable reply.
bool LookupOsmWay(const QString &baseUrl, qint64 wayId, QString &displayName, int timeoutMs);

class TLocationSearch;

// The dialogs of a place search; the window installs the real ones, tests a script.
class TLocationSearchUi {
 public:
  virtual ~TLocationSearchUi() = default;
  // Shows the result dialog modally: the chosen result (its ChosenPosition set) and the map's zoom,
  // or null when cancelled.
  virtual TLocationSearchItem *ChooseInDialog(TLocationSearch &search, int &zoom) = 0;
  virtual bool IsDialogOpen() const = 0;
  // Fills the open dialog's list again and selects the result with the OSM id (-1: none).
  virtual void RefreshDialog(qint64 selectOsmId) = 0;
  virtual qint64 DialogSelectedOsmId() const = 0;
  // A reply came and is no readable XML.
  virtual void ShowXmlParseError(const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem) = 0;
  // No reply came (offline, refused, an HTTP error, a limit passed): the query, the URL and why.
  virtual void ShowDownloadError(const QString &query, const QString &url, const QString &reason) = 0;
};

// The place search of the main window (and of the map-objects dialog): sends the query, keeps the
// results sorted by distance from a reference position and lets the user choose one.
class TLocationSearch {
 public:
  explicit TLocationSearch(QObject *owner, TLocationSearchUi *ui = nullptr);

  // True when a new query produced at least one result; the same query again only sorts the results
  // by distance from the new reference.
  bool Search(const TGeoCoordinate &reference, const QString &query, bool positionMode);
  // A single point result is taken at once (zoom 17); otherwise the dialog lets the user choose.
  TLocationSearchItem *ChooseResult();
  // The dialog's "Load More": ten results more for the same query.
  void LoadMore();
  // The dialog's search with a new text.
  void RunSearchFromDialog(const QString &text);

  int GetCount() const { return static_cast<int>(Results.size()); }
  TLocationSearchItem *GetItem(int index) const;
  bool IsDialogOpen() const { return FUi && FUi->IsDialogOpen(); }

  QObject *Owner;
  QString BaseUrl;
  int TimeoutMs;
  TDownloadLimits Limits = kPlaceReplyLimits;
  QString Query;
  bool PositionMode = false;
  std::vector<std::unique_ptr<TLocationSearchItem>> Results;
  qint64 SelectedOsmId = 0;
  std::function<void(const TLocationSearchItem &)> OnAddFavorite;
  int Limit = 10;
  TGeoCoordinate Reference;
  TLocationSearchItem *Chosen = nullptr;
  bool PolygonsOnly = false;
  int Zoom = 0;
  // The last query showed an error: its download failed or its reply could not be read.
  bool ParseErrorShown = false;

 private:
  bool RunQuery();
  void SortByDistance();

  TLocationSearchUi *FUi;
};

}  // namespace quorvel
