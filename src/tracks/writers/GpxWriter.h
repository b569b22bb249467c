#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvel {

class TGpsTrack;

// GPX 1.1 as the schema wants it: waypoint lists first, then tracks; speed and course in Garmin's track
// point extension, the colour in gpx_style:line.
QByteArray TracksToGpx(const QList<TGpsTrack *> &tracks, bool onlyKeptPoints);
// Appends one track's elements (a waypoint list gives wpt elements, a track one trk element).
void WriteTrackAsGpx(const TGpsTrack &track, QByteArray &out, bool onlyKeptPoints);
// A point's extension text as elements that stand on their own, or empty when it is not well-formed.
QString CleanExtensions(const QString &text);

inline constexpr const char *kGpxNamespace = "http://www.topografix.com/GPX/1/1";
inline constexpr const char *kTrackPointExtensionNamespace = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";
inline constexpr const char *kGpxStyleNamespace = "http://www.topografix.com/GPX/gpx_style/0/2";

}  // namespace quorvel
