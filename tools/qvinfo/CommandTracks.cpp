// qvinfo tracks: what the track collection makes of track files, one JSON line per track.
#include "Registry.h"

#include "common/base/Errors.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "tracks/collection/GpsBabel.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QStandardPaths>
#include <cstdio>

namespace {

// A point or track without a time has zero or less here and gets JSON null.
QJsonValue PointTimeJson(double time) {
  return time > 0 ? QJsonValue(quorvel::DateTimeToXmpDate(time, quorvel::kUnsetTimeZoneOffset)) : QJsonValue();
}

// Null replaces a value that failed its range check, so a reader of the output does not take it
// for a measurement.
QJsonValue Optional(bool valid, double value) { return valid ? QJsonValue(value) : QJsonValue(); }

// Prints all points, also those that simplification dropped; "kept" tells them apart.
void PrintPoints(const QString &file, const quorvel::TGpsTrack &track) {
  for (int i = 0; i < track.GetCount(); ++i) {
    const quorvel::TGpsTrackItem &point = *track.GetPoint(i);
    qvinfo::PrintJson({{QStringLiteral("file"), file},
                       {QStringLiteral("track"), track.Name},
                       {QStringLiteral("index"), i},
                       {QStringLiteral("lat"), point.Latitude},
                       {QStringLiteral("lon"), point.Longitude},
                       {QStringLiteral("time"), PointTimeJson(point.Time)},
                       {QStringLiteral("ele"), Optional(quorvel::IsValidAltitude(point.Elevation), point.Elevation)},
                       {QStringLiteral("speed"), Optional(quorvel::IsValidSpeed(point.Speed), point.Speed)},
                       {QStringLiteral("course"), Optional(quorvel::IsValidDirection(point.Course), point.Course)},
                       {QStringLiteral("name"), point.Name},
                       {QStringLiteral("kept"), point.Visible != 0}});
  }
}

// Returns 2 for wrong arguments, 1 when a file gave no track or the GPX file could not be saved,
// otherwise 0.
int RunTracks(const QStringList &args) {
  bool points = false;
  QString saveGpx, dataFolder;
  // Zero means no simplification, which is why the option itself demands at least 1.
  int simplify = 0;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == QLatin1String("--points")) {
      points = true;
    } else if (arg == QLatin1String("--save-gpx") && hasValue) {
      saveGpx = args[++i];
    } else if (arg == QLatin1String("--data-folder") && hasValue) {
      dataFolder = args[++i];
    } else if (arg == QLatin1String("--simplify") && hasValue) {
      bool ok = false;
      // arg still refers to the option after the index has moved on, so the error below names
      // "--simplify" and not its value.
      simplify = args[++i].toInt(&ok);
      if (!ok || simplify < 1) {
        qvinfo::PrintError(arg, QStringLiteral("expected a point count of at least 1"));
        return 2;
      }
    } else if (arg.startsWith(QLatin1String("--"))) {
      // Reached by unknown options and by known ones at the end of the line, whose branches need a
      // value.
      qvinfo::PrintError(arg, QStringLiteral("unknown option or missing value"));
      return 2;
    } else {
      files.append(arg);
    }
  }
  if (files.isEmpty()) {
    qvinfo::PrintError(QStringLiteral("tracks"), QStringLiteral("no file given"));
    return 2;
  }
  // The presets and the cache are declared before the collection because it gets plain pointers to
  // both; in this order it is destroyed first. Without a data folder the cache pointer stays null.
  quorvel::TGpsBabelItems babelItems;
  babelItems.AddPresets();
  std::unique_ptr<quorvel::TGpsTrackCache> cache;
  if (!dataFolder.isEmpty())
    cache = std::make_unique<quorvel::TGpsTrackCache>(QDir(dataFolder).filePath(QStringLiteral("track_cache")));
  quorvel::TGpsTracks tracks;
  tracks.Cache = cache.get();
  tracks.BabelItems = &babelItems;
  // findExecutable searches PATH and returns an empty string when there is no such program.
  tracks.GpsBabelPath = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));

  int exitCode = 0;
  // Collects the tracks of all files for the GPX output at the end. These are plain pointers, so
  // the collection must not drop a loaded track before then.
  QList<std::variant<quorvel::TGpsTrack *, quorvel::TGpsTrackItem *>> all;
  for (const QString &argument : files) {
    const QString file = QFileInfo(argument).absoluteFilePath();
    QList<quorvel::TGpsTrack *> list;
    try {
      tracks.LoadFromFile(file, &list, false, true);
    } catch (const std::exception &error) {
      // Puts the exception's text where the collection leaves its own load errors, so both kinds
      // of failure are reported by the one branch below.
      tracks.LastLoadError = QString::fromUtf8(error.what());
    }
    if (list.isEmpty()) {
      // A file without tracks still gets a JSON line, under the name as it was typed, and the
      // remaining files are read.
      qvinfo::PrintJson({{QStringLiteral("file"), argument}, {QStringLiteral("error"), tracks.LastLoadError}});
      exitCode = 1;
      continue;
    }
    for (quorvel::TGpsTrack *track : list) {
      // Simplified before anything is printed, so that the kept count and the points' flags show
      // the result. Waypoint lists are left whole. With "--simplify 100" each track is limited
      // separately, not all of them together.
      if (simplify > 0 && !track->IsWaypointList) track->SimplifyToMaxPoints(simplify);
      qvinfo::PrintJson({{QStringLiteral("file"), argument},
                         {QStringLiteral("name"), track->Name},
                         {QStringLiteral("kind"), track->IsWaypointList ? QStringLiteral("waypoints") : QStringLiteral("track")},
                         {QStringLiteral("points"), track->GetCount()},
                         {QStringLiteral("kept"), track->Simplified ? QJsonValue(track->KeptCount) : QJsonValue()},
                         {QStringLiteral("first"), PointTimeJson(track->StartTime())},
                         {QStringLiteral("last"), PointTimeJson(track->EndTime())},
                         {QStringLiteral("length"), track->Length},
                         {QStringLiteral("LastError"), track->LastError}});
      if (points) PrintPoints(argument, *track);
      all.append(track);
    }
  }
  // Without a single loaded track no GPX file is written.
  if (!saveGpx.isEmpty() && !all.isEmpty()) {
    try {
      tracks.SaveSelectionToGpx(all, saveGpx, 0);
    } catch (const quorvel::Error &error) {
      qvinfo::PrintError(saveGpx, error.Message());
      return 1;
    }
  }
  // One file without tracks is enough for 1, even when others were printed and saved.
  return exitCode;
}

// The help text lists the keys of the JSON line printed per track, so the two need to change
// together.
const qvinfo::Register tracksCommand(QStringLiteral("tracks"),
                           {QStringLiteral("[--points] [--save-gpx OUT] [--simplify N] [--data-folder DIR] FILE..."),
                            QStringLiteral("the tracks the collection reads from track files (GPSBabel from PATH): file, "
                                           "name, kind, points, kept, first and last UTC time, length, LastError; with "
                                           "--points every point"),
                            RunTracks});

}  // namespace
