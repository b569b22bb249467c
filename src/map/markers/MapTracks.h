#pragma once

#include <QString>

#include <cstdint>

namespace quorvel {

class TGoogleMap;
class TGpsTrack;
class TGpsTrackItem;
class TGpsTracks;

// A track of the collection on the map page. A waypoint list goes as waypoint markers, any other
// track as a line of its visible points. Each call answers whether the page took it.

// Sends the track; on success it counts as on the page.
bool SendTrackToMap(TGoogleMap &map, TGpsTrack &track, std::uint32_t colour, int width, int opacityPercent);
// Takes the track off the page, which also ends its shown state: a waypoint list always, a line only
// when the page took the call.
bool RemoveTrackFromMap(TGoogleMap &map, TGpsTrack &track);
// Shows or hides the line by the track's shown flag, or each waypoint by its visible flag.
bool ShowTrackOnMap(TGoogleMap &map, const TGpsTrack &track);
bool ShowWaypointOnMap(TGoogleMap &map, const TGpsTrackItem &point);

// The tracks panel's status line: the files in the tree, how many are read, the shown tracks with their
// length and the waypoints; " " for an empty tree.
QString TracksStatusText(const TGpsTracks &tracks, int topLevelNodes, bool miles);

}  // namespace quorvel
