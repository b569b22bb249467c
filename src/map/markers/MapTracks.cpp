/*
 * Puts tracks of the collection on the map page, takes them off, shows or hides them, and words
 * the tracks panel's status line. Lines and waypoint lists take different page calls: a line is
 * named by its track id, a waypoint by the track id joined with its index. Sending and removing
 * also update the track's on-map flag, while the show calls only read the track.
 */
#include "map/markers/MapTracks.h"

#include "geo/GeoDistance.h"
#include "map/page/GoogleMap.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QCoreApplication>
#include <QStringList>

namespace quorvel {

namespace {

// Qt looks translations up by context and text, so changing "MapTracks" here also means changing
// the translation files.
QString T(const char *text) { return QCoreApplication::translate("MapTracks", text); }

// Ids from the loop index: asking each point for its index would make a long list quadratic.
QString PointId(const TGpsTrack &track, int index) { return QStringLiteral("%1-%2").arg(track.GetIdText()).arg(index); }

}  // namespace

bool SendTrackToMap(TGoogleMap &map, TGpsTrack &track, std::uint32_t colour, int width, int opacityPercent) {
  const bool sent = track.IsWaypointList ? map.AddWaypoints(track.GetPointsJson(true))
                                         : map.AddTrack(track.GetIdText(), track.GetPointsJson(false), colour, width,
                                                        opacityPercent, QString());
  if (sent) track.SetOnMap(true);
  return sent;
}

bool RemoveTrackFromMap(TGoogleMap &map, TGpsTrack &track) {
  if (track.IsWaypointList) {
    QStringList ids;
    // Hidden points are named as well, so none of the list's markers is left out of the removal.
    for (int i = 0; i < track.GetCount(); ++i) ids.append(PointId(track, i));
    const bool removed = map.RemoveWaypoints(ids);
    track.SetOnMap(false);
    return removed;
  }
  const bool removed = map.RemoveTrack(track.GetIdText());
  if (removed) track.SetOnMap(false);
  return removed;
}

bool ShowTrackOnMap(TGoogleMap &map, const TGpsTrack &track) {
  if (!track.IsWaypointList) return map.ShowTrack(track.GetIdText(), track.Shown != 0);
  QStringList visible;
  QStringList hidden;
  for (int i = 0; i < track.GetCount(); ++i) (track.GetPoint(i)->Visible ? visible : hidden).append(PointId(track, i));
  const bool shown = map.ShowWaypoints(visible, true);
  // The call stands before the && so that it runs even when showing failed; the other way round, a
  // failure there would leave the hidden points on the map.
  return map.ShowWaypoints(hidden, false) && shown;
}

bool ShowWaypointOnMap(TGoogleMap &map, const TGpsTrackItem &point) {
  return map.ShowWaypoint(point.GetIdText(), point.Visible != 0);
}

QString TracksStatusText(const TGpsTracks &tracks, int topLevelNodes, bool miles) {
  if (topLevelNodes <= 0) return QStringLiteral(" ");
  const int unread = tracks.GetNotLoadedCount();
  // Counts tree nodes against unread files: 10 nodes with 3 unread give "7 loaded".
  QString text = T("%1 track files").arg(topLevelNodes) + QStringLiteral(" (") +
                 (unread > 0 ? T("%1 loaded").arg(topLevelNodes - unread) : T("all loaded")) + QLatin1Char(')');
  const int shown = tracks.GetShownTrackCount();
  if (shown > 0)
    text += QStringLiteral(", ") +
            T("%1 tracks (%2)").arg(shown).arg(FormatDistance(miles, T("miles"), static_cast<double>(tracks.GetShownTracksLength())));
  const int waypoints = tracks.WaypointPointCount();
  if (waypoints > 0) text += QStringLiteral(", ") + T("%1 waypoints").arg(waypoints);
  return text;
}

}  // namespace quorvel
