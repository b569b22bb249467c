/*
 * Builds the captions of the tracks tree and the keys it is sorted by. Captions are put together
 * from optional parts, so that a missing name, time or count leaves no stray separator or empty
 * brackets, and a leading "* " marks unsaved changes. Sorting works in two steps: a key is taken
 * from the file, track or waypoint, and CompareTrackNodes then looks at two keys alone, without
 * going back to the tracks.
 */
#include "tracks/panel/TrackNodeTexts.h"

#include "common/base/SafeFormat.h"
#include "common/values/DateTimeValue.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackTexts.h"
#include "tracks/collection/GpsTracks.h"

#include <QFileInfo>
#include <QLocale>

namespace quorvel {

namespace {

// The sort date of a file without a start time, which puts it behind the dated files.
constexpr double kLargestDate = 2958465.99999;

// The separator appears only between two non-empty texts.
QString Join(const QString &first, const QString &second, const QString &separator) {
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  return first + separator + second;
}

QString WithDetails(const QString &text, const QString &time, const QString &count) {
  const QString details = Join(time, count, QStringLiteral(", "));
  return details.isEmpty() ? text : text + QStringLiteral(" (") + details + QLatin1Char(')');
}

// A difference cast to int would not do here: times are in days, and half a day would become 0, a
// tie.
int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The times of the first and the last timed point: a point without a time (of a line drawn along the
// track, say) neither starts nor ends the range.
QString TimedRangeText(const TGpsTrack &track) {
  // 0 stands for "none yet". The range follows the order of the points, not the smallest and
  // largest time: times 0, 10.5, 10.7, 0 give 10.5 to 10.7.
  double start = 0, end = 0;
  for (const auto &point : track.Points) {
    if (!point->HasTime()) continue;
    if (start == 0) start = point->Time;
    end = point->Time;
  }
  return TGpsTrack::FormatTimeRange(start, end);
}

}  // namespace

// The program's two decimals, rounded as every other length it shows (the tracks status among them):
// 9795 m reads 9.80 km here too.
QString TrackLengthText(double metres, int lengthUnit) {
  // A unit other than 1 means kilometres. 8046.72 m is 5.00 mi, or 8.05 km.
  if (lengthUnit == 1) return WideFormat(QStringLiteral("%.2f mi"), metres / 1609.344);
  return WideFormat(QStringLiteral("%.2f km"), metres / 1000);
}

QString TrackNodeText(const TGpsTrack &track, bool topLevel, int lengthUnit) {
  // Below a file node the file name would only repeat the parent's, so it stays empty and Join
  // drops it.
  const QString filePart = topLevel ? QFileInfo(track.FileName).fileName() : QString();
  // A waypoint list shows its count here in place of a name, which is why the count part below
  // leaves it out.
  QString namePart = track.IsWaypointList ? QStringLiteral("%1 %2").arg(track.GetCount()).arg(TrackText("Waypoints")) : track.Name;
  if (filePart.isEmpty() && namePart.isEmpty()) namePart = NonameText();
  QString timePart, countPart;
  if (track.PointsLoaded) {
    if (track.HasTimes) timePart = TimedRangeText(track);
    if (!track.IsWaypointList) {
      countPart = QStringLiteral("%1 %2").arg(track.GetCount()).arg(TrackText("Points"));
      // The length goes in front of the count, as in "12.35 km, 840 Points"; a length of 0 is not
      // shown.
      if (track.Length > 0) countPart = TrackLengthText(track.Length, lengthUnit) + QStringLiteral(", ") + countPart;
    }
  } else {
    countPart = TrackText("not loaded");
  }
  QString text = WithDetails(Join(filePart, namePart, QStringLiteral(" - ")), timePart, countPart);
  // The error takes a line of its own, after the brackets; the modified mark is added last so that
  // it stays at the very front.
  if (!track.LastError.isEmpty()) text += QStringLiteral("\r\n") + track.LastError;
  return track.IsModified() ? QStringLiteral("* ") + text : text;
}

QString WaypointNodeText(const TGpsTrackItem &waypoint) {
  QString text = waypoint.Name;
  // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside a
  // waypoint's name stays as it is.
  if (waypoint.HasTime())
    text = QStringLiteral("%1 (%2)").arg(waypoint.Name,
                                         QLocale::system().toString(FromDateTimeValue(waypoint.Time), QLocale::ShortFormat));
  return waypoint.NameChanged() ? QStringLiteral("* ") + text : text;
}

QString FileNodeText(const TGpsTracks &tracks, const QString &fileName, int lengthUnit) {
  double start = 0, end = 0;
  int trackCount = 0, pointCount = 0, waypointCount = 0, length = 0;
  tracks.GetFileStatistics(fileName, start, end, trackCount, pointCount, waypointCount, length);
  // A start of 0 means that the file has no times, and the range is then left out.
  const QString timePart = start != 0 ? TGpsTrack::FormatTimeRange(start, end) : QString();
  QString countPart =
      Join(pointCount ? QStringLiteral("%1 %2").arg(pointCount).arg(TrackText("Trackpoints")) : QString(),
           waypointCount ? QStringLiteral("%1 %2").arg(waypointCount).arg(TrackText("Waypoints")) : QString(),
           QStringLiteral(", "));
  if (length > 0) countPart += QStringLiteral(", ") + TrackLengthText(length, lengthUnit);
  const QString text = WithDetails(QFileInfo(fileName).fileName(), timePart, countPart);
  return tracks.IsFileModified(fileName) ? QStringLiteral("* ") + text : text;
}

TTrackNodeSortKey FileNodeSortKey(const TGpsTracks &tracks, const QString &fileName) {
  double start = 0, end = 0;
  int trackCount = 0, pointCount = 0, waypointCount = 0, length = 0;
  tracks.GetFileStatistics(fileName, start, end, trackCount, pointCount, waypointCount, length);
  // The start is replaced only in the key; FileNodeText leaves an unknown time out instead.
  return {TTrackNodeKind::File, fileName, QString(), start <= 0 ? kLargestDate : start, 0};
}

TTrackNodeSortKey TrackNodeSortKey(const TGpsTrack &track) {
  return {track.IsWaypointList ? TTrackNodeKind::WaypointList : TTrackNodeKind::Track, track.FileName, track.Name,
          track.SortStartTime(), 0};
}

TTrackNodeSortKey WaypointNodeSortKey(const TGpsTrackItem &waypoint) {
  // The file name stays empty because two waypoints are compared by time and index alone.
  return {TTrackNodeKind::Waypoint, QString(), waypoint.Name, waypoint.Time, waypoint.IndexInTrack()};
}

int CompareTrackNodes(const TTrackNodeSortKey &a, const TTrackNodeSortKey &b, bool byDate) {
  using K = TTrackNodeKind;
  const auto waypointSide = [](K kind) { return kind == K::Waypoint || kind == K::WaypointList; };
  if (a.Kind == K::File && b.Kind == K::File) {
    // Case is ignored, so names that differ in case alone compare as equal here.
    if (!byDate) return QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive);
    const int byStart = CompareNumbers(a.Start, b.Start);
    return byStart != 0 ? byStart : QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive);
  }
  if (a.Kind == K::File || b.Kind == K::File) {
    const bool aFile = a.Kind == K::File;
    const TTrackNodeSortKey &other = aFile ? b : a;
    // Waypoints and waypoint lists come after a file node, whatever byDate says.
    if (waypointSide(other.Kind)) return aFile ? -1 : 1;
    // A track beside a file node is compared by the file it came from, or by start when sorting by
    // date; its own name plays no part.
    int result = byDate ? CompareNumbers(a.Start, b.Start) : QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive);
    // Ties put the file node first.
    if (result == 0) result = aFile ? -1 : 1;
    return result;
  }
  if (a.Kind == K::Track && b.Kind == K::Track) {
    if (byDate) {
      const int byStart = CompareNumbers(a.Start, b.Start);
      return byStart != 0 ? byStart : QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
    }
    // byName holds the comparison of the file names: tracks of one file stay together and follow
    // each other by start.
    const int byName = QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive);
    return byName != 0 ? byName : CompareNumbers(a.Start, b.Start);
  }
  // The other node is a waypoint or a waypoint list here, since files were dealt with above; it
  // goes before the track.
  if (a.Kind == K::Track || b.Kind == K::Track) return a.Kind == K::Track ? 1 : -1;
  if (a.Kind == K::WaypointList && b.Kind == K::WaypointList) {
    // Waypoint lists are ordered by start even when byDate is false.
    const int byStart = CompareNumbers(a.Start, b.Start);
    return byStart != 0 ? byStart : QString::compare(a.FileName, b.FileName, Qt::CaseInsensitive);
  }
  // Two waypoints: timed ones first, by time, then by their place in the list.
  const bool aTimed = a.Start > 0, bTimed = b.Start > 0;
  if (aTimed != bTimed) return aTimed ? -1 : 1;
  if (aTimed) {
    const int byTime = CompareNumbers(a.Start, b.Start);
    if (byTime != 0) return byTime;
  }
  // Reached by two untimed waypoints and by two with equal times, which so keep the order of their
  // list.
  return a.Index - b.Index;
}

}  // namespace quorvel
