#pragma once

#include <QCoreApplication>
#include <QString>

namespace quorvel {

// A text of the tracks in the current language.
inline QString TrackText(const char *english) { return QCoreApplication::translate("Tracks", english); }

// The user-visible words the track logic puts into names and filters.
inline QString NonameText() { return QCoreApplication::translate("Tracks", "Noname"); }
inline QString SegmentText() { return QCoreApplication::translate("Tracks", "Segment"); }

}  // namespace quorvel
