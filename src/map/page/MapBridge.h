#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "map/page/MapCall.h"

namespace quorvel {

// Ids of the page's mailbox elements.
namespace MapElement {
inline const QString Status = QStringLiteral("status");
inline const QString Error = QStringLiteral("error");
inline const QString ZoomLevel = QStringLiteral("zoom_level");
inline const QString MouseOver = QStringLiteral("mouseover");
inline const QString MouseOut = QStringLiteral("mouseout");
inline const QString Changed = QStringLiteral("changed");
inline const QString Command = QStringLiteral("command");
inline const QString CenterPosition = QStringLiteral("center_position");
inline const QString PosMarkerPosition = QStringLiteral("pos_marker_position");
inline const QString BoundsSouthLat = QStringLiteral("bounds_south_lat");
inline const QString BoundsWestLng = QStringLiteral("bounds_west_lng");
inline const QString BoundsNorthLat = QStringLiteral("bounds_north_lat");
inline const QString BoundsEastLng = QStringLiteral("bounds_east_lng");
// The ids of layers whose tiles failed since the last read, one a line.
inline const QString TileError = QStringLiteral("tile_error");
inline const QString SelectedFavoriteId = QStringLiteral("selected_favorite_id");
inline const QString HtmlFileVersion = QStringLiteral("html_file_version");
inline const QString JsFileVersion = QStringLiteral("js_file_version");
}  // namespace MapElement

// The elements a poll empties after reading them, and those it only reads.
QStringList MapPolledClearedElements();
QStringList MapPolledKeptElements();

// What one poll read from the page: every polled element's text (a missing element reads empty).
struct TMapPageSnapshot {
  QHash<QString, QString> Values;
  QString Value(const QString &id) const { return Values.value(id); }
};

struct TMapCallResult {
  bool Ok = false;
  QString Error;  // the script engine's message when the call failed
};

// The map view's only way to the page: run a call of the page's QVM object and read the page's
// mailbox elements. The real one drives a browser page; tests use a fake.
class IMapBridge {
 public:
  virtual ~IMapBridge() = default;

  // Runs "QVM." + the call's text; Ok, or the error the call raised.
  virtual TMapCallResult RunCall(const TMapCall &call) = 0;

  // One element's text (a missing element reads empty), emptied afterwards when asked; nothing when
  // there is no page or the read failed.
  virtual std::optional<QString> ReadPageValue(const QString &id, bool clear) = 0;

  // Reads every polled element and empties the cleared ones in one step; nothing when there is no
  // page or the read failed.
  virtual std::optional<TMapPageSnapshot> Poll() = 0;

  // Whether the document shown now is the given page (its fragment aside), and not one the view was
  // made to show instead.
  virtual bool ShowsPage(const QUrl &page) = 0;
};

}  // namespace quorvel
