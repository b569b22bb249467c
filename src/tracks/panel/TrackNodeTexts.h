#pragma once

#include <QString>

namespace quorvel {

class TGpsTrack;
class TGpsTrackItem;
class TGpsTracks;

// The kinds of node in the tracks tree.
enum class TTrackNodeKind { File, Track, WaypointList, Waypoint };

// A length for the tree: "%.2f km", or in miles "%.2f mi" when the length unit is 1.
QString TrackLengthText(double metres, int lengthUnit);
// A track or waypoint-list node's text; the file part only at the top level.
QString TrackNodeText(const TGpsTrack &track, bool topLevel, int lengthUnit);
QString WaypointNodeText(const TGpsTrackItem &waypoint);
QString FileNodeText(const TGpsTracks &tracks, const QString &fileName, int lengthUnit);

// What the tree sorts by; one per node.
struct TTrackNodeSortKey {
  TTrackNodeKind Kind = TTrackNodeKind::Track;
  QString FileName;
  QString Name;
  double Start = 0;  // file start, track SortStartTime or waypoint time
  int Index = 0;     // a waypoint's index in its list
};
TTrackNodeSortKey FileNodeSortKey(const TGpsTracks &tracks, const QString &fileName);
TTrackNodeSortKey TrackNodeSortKey(const TGpsTrack &track);
TTrackNodeSortKey WaypointNodeSortKey(const TGpsTrackItem &waypoint);
// Negative when a comes first.
int CompareTrackNodes(const TTrackNodeSortKey &a, const TTrackNodeSortKey &b, bool byDate);

}  // namespace quorvel
