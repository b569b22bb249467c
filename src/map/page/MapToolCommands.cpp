/*
 * Translates the texts the map page sends into typed commands and parameters. SplitMapCommand
 * separates the word from its parameter text, MapToolCommandTypeFromString turns the word into an
 * enum value, and the NextParam functions then take fields from the front of the same buffer. That
 * buffer is the shared state: fields must be read in the order the page wrote them, since a field
 * once read is gone. Unknown words raise an error, while unreadable numbers become marker values.
 */
#include "map/page/MapToolCommands.h"

#include <array>
#include <cmath>
#include <limits>

#include "common/base/Errors.h"
#include "common/text/TextTools.h"
#include "geo/GeoValues.h"

namespace quorvel {

namespace {

// "SELECT_NERABY_IMAGES_BY_COORD" is spelt as the page sends it.
constexpr std::array<const char *, kMapToolCommandCount> kWords{
    "ADD_DIRECTION",
    "ASSIGN_POS_MARKER_TO_IMAGES",
    "ASSIGN_FAVORITE_TO_IMAGES",
    "ASSIGN_FAVORITE_TO_NEARBY_IMAGES",
    "ASSIGN_MAP_POS_TO_IMAGES",
    "ASSIGN_TRACKPOINT_TO_IMAGES",
    "ASSIGN_WAYPOINT_TO_FAVORITES",
    "ASSIGN_WAYPOINT_TO_IMAGES",
    "CLICKED_FAVORITE",
    "CLICKED_FOCUS_MARKER",
    "CLICKED_MAP",
    "CLICKED_PHOTO_MARKER",
    "CLICKED_PHOTO_MARKERS",
    "CLICKED_POS_MARKER",
    "CLICKED_EDIT_POS_MARKER",
    "CLICKED_EDIT_DEST_POS_MARKER",
    "CLICKED_POV_MARKER",
    "CLICKED_TRACK",
    "CLICKED_WAYPOINT",
    "CLOSED_FAVORITE_HINT",
    "COPY_DATA",
    "DELETE_DIRECTION",
    "DELETE_TRACKPOINT",
    "EDIT_FAVORITE",
    "INSERT_TRACKPOINT",
    "MOVED_FAVORITE",
    "MOVED_FOCUS_MARKER",
    "MOVED_EDIT_POS_MARKER",
    "MOVED_EDIT_DEST_POS_MARKER",
    "MOVED_PHOTO_MARKER",
    "MOVED_POV_MARKER",
    "MOVED_TRACKPOINT",
    "MOVED_WAYPOINT",
    "RENAME_WAYPOINT",
    "SELECT_NEARBY_IMAGES",
    "SELECT_NERABY_IMAGES_BY_COORD",
    "ZOOM_FAVORITE",
    "ZOOM_TRACK",
    "SELECTED_FAVORITE",
    "DOUBLECLICKED_FAVORITE",
    "DELETE_DIRECTION_DEST_COORD",
    "SELECT_PHOTOS",
    "CLICKED_ATTRIBUTION_LINK",
};

double ParseCoordinateField(const QByteArray &field) {
  bool ok = false;
  const double value = field.toDouble(&ok);
  return ok && std::isfinite(value) ? value : kUnsetCoordinate;
}

}  // namespace

// The index in kWords is the enum's number, so the table and the enum must keep the same order:
// "clicked_map" matches index 10, ClickedMap.
TMapToolCommandType MapToolCommandTypeFromString(const QString &word) {
  for (int i = 0; i < kMapToolCommandCount; ++i) {
    if (word.compare(QLatin1String(kWords[i]), Qt::CaseInsensitive) == 0) return static_cast<TMapToolCommandType>(i);
  }
  throw Error(QStringLiteral("No TMapToolCommandType found for \"%1\"").arg(word));
}

// Takes a plain int so that a number from outside the enum can be refused: 42 gives the last word,
// 43 raises the error.
QString MapToolCommandTypeToString(int value) {
  if (value < 0 || value >= kMapToolCommandCount) {
    throw Error(QStringLiteral("No String for TMapToolCommandType(%1)").arg(value));
  }
  return QLatin1String(kWords[value]);
}

bool IsRejectedMapToolCommand(TMapToolCommandType type) {
  switch (type) {
    case TMapToolCommandType::ClickedFocusMarker:
    case TMapToolCommandType::MovedFocusMarker:
    case TMapToolCommandType::MovedTrackpoint:
    case TMapToolCommandType::MovedWaypoint:
      return true;
    default:
      return false;
  }
}

// "clicked_map,48.1,11.5" gives the word CLICKED_MAP and leaves "48.1,11.5" in params for the
// readers below.
void SplitMapCommand(const QString &commandText, QString &word, QByteArray &params) {
  params = commandText.toUtf8();
  QByteArray head;
  SplitFirst(params, ',', true, head);
  word = QString::fromUtf8(head).toUpper();
}

// The field is consumed even when it is no number, so the next call goes on with the field after
// it.
bool NextParamInt(QByteArray &params, int &value) {
  QByteArray field;
  SplitFirst(params, ',', true, field);
  qint32 parsed = 0;
  if (TryParseInt32(QString::fromLatin1(field.trimmed()), parsed)) {
    value = parsed;
    return true;
  }
  value = std::numeric_limits<qint32>::max();
  return false;
}

// Each field is judged on its own: "abc,11.5" gives latitude 1000 and longitude 11.5.
void NextParamPosition(QByteArray &params, double &latitude, double &longitude) {
  QByteArray field;
  SplitFirst(params, ',', true, field);
  latitude = ParseCoordinateField(field);
  SplitFirst(params, ',', true, field);
  longitude = ParseCoordinateField(field);
}

void ParseMapPosition(const QString &text, double &latitude, double &longitude) {
  QByteArray params = text.toUtf8();
  NextParamPosition(params, latitude, longitude);
}

}  // namespace quorvel
