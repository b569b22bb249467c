/*
 * Gives points and tracks their ids and turns a track into text for the map page. A point holds
 * only a plain pointer to its track and does not store its index: the index is searched for in the
 * track's list, so a point's id text changes when points before it are inserted or removed.
 */
#include "tracks/GeoTrack.h"

#include "common/text/JsonText.h"
#include "geo/CoordinateText.h"

#include <atomic>

namespace quorvel {

TGeoTrackItem::TGeoTrackItem(TGeoTrack *track, double time, double latitude, double longitude)
    : Time(time), Latitude(latitude), Longitude(longitude), Track(track) {}

// Sets OriginalName too, so NameChanged is false afterwards; Rename changes Name alone.
void TGeoTrackItem::SetName(const QString &text) {
  Name = text;
  OriginalName = text;
}

QString TGeoTrackItem::GetIdText() const {
  if (Track) return QStringLiteral("%1-%2").arg(Track->GetIdText()).arg(IndexInTrack());
  if (Number < 0) return QStringLiteral("0-%1").arg(IndexInTrack());
  return QString::number(Number);
}

int TGeoTrackItem::IndexInTrack() const { return Track ? Track->IndexOf(this) : -1; }

TGeoTrack::TGeoTrack() : Id(NextTrackId()) {}

TGeoTrackItem *TGeoTrack::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return Points[static_cast<size_t>(index)].get();
}

// Compares addresses, not contents, in a linear search; -1 when the point is not in this track.
int TGeoTrack::IndexOf(const TGeoTrackItem *point) const {
  for (size_t i = 0; i < Points.size(); ++i)
    if (Points[i].get() == point) return static_cast<int>(i);
  return -1;
}

QString TGeoTrack::GetPointsJson(bool asObjects) const {
  QString json;
  if (asObjects) {
    // Ids come from the loop index: asking each point for its index would make this quadratic.
    json += QLatin1Char('[');
    const QString trackId = GetIdText();
    for (size_t i = 0; i < Points.size(); ++i) {
      const TGeoTrackItem &point = *Points[i];
      if (i > 0) json += QLatin1Char(',');
      json += QStringLiteral("{\"id\": \"%1-%2\",").arg(trackId).arg(i);
      json += QStringLiteral("\"coord\": %1,").arg(CoordinateToJson(point.Latitude, point.Longitude));
      // A name from a file is text, never script: the page gets it as a string literal.
      json += QStringLiteral("\"name\": ") + JsonString(point.Name) + QLatin1Char(',');
      json += QStringLiteral("\"visible\": \"%1\"}").arg(point.Visible ? QStringLiteral("true") : QStringLiteral("false"));
    }
    json += QLatin1Char(']');
    return json;
  }
  QList<TGeoCoordinate> coordinates;
  for (const auto &point : Points)
    if (point->Visible) coordinates.append(TGeoCoordinate(point->Latitude, point->Longitude));
  return CoordinatesToJson(coordinates);
}

// Taking the track off the map clears Shown directly, so an override of SetShown does not run;
// putting it on leaves Shown as it was.
void TGeoTrack::SetOnMap(bool value) {
  OnMap = value;
  if (!value) Shown = 0;
}

int32_t TGeoTrack::NextTrackId() {
  // Atomic, so that tracks created in different threads still get distinct ids.
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

}  // namespace quorvel
