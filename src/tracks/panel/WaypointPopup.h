#pragma once

#include <QString>

namespace quorvel {

class TGpsTrackItem;

// The map's info window of a waypoint: its name and links that assign its position, or its name as
// sublocation or object name, to the selected photos. Texts are HTML-encoded; the page call that
// carries it encodes it again for the script.
QString WaypointPopupHtml(const TGpsTrackItem &waypoint, const QString &commandFunction);

}  // namespace quorvel
