#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvel {

class TGpsTrack;

// GPX 1.0 with the tracks in list order, its creator the program and the address of its site (the update
// server's; the program alone without one): speed and course in the point, the track's colour in its own
// element, a point's extensions as they stand alone.
QByteArray TracksToGpx(const QList<TGpsTrack *> &tracks, bool onlyKeptPoints);
// Appends one track's elements (a waypoint list gives wpt elements, a track one trk element).
void WriteTrackAsGpx(const TGpsTrack &track, QByteArray &out, bool onlyKeptPoints);
// A point's extension text as elements that stand on their own, or empty when it is not well-formed.
QString CleanExtensions(const QString &text);

inline constexpr const char *kGpxNamespace = "http://www.topografix.com/GPX/1/0";

}  // namespace quorvel
