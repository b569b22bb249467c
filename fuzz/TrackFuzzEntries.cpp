/*
 * Stores fuzz input as a file in a temporary folder, since the track readers take file names, and
 * runs one reader on it. ReadWith serves the entries for the track formats: it loads the track,
 * then cleans, measures, simplifies and exports what came of it. FuzzTrackCache instead builds a
 * small cache and replaces one of its files with the input. FindTrackFuzzEntry maps a target's
 * name to its entry.
 */
#include "TrackFuzzEntries.h"

#include "common/base/Errors.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/writers/GpxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

namespace quorvel::fuzz {

namespace {

using TReader = std::function<void(TGpsTrack &, const QString &)>;

// Replaces a file that is already there but makes no folders. The path comes back even when the
// file could not be opened, so the reader then meets a missing file.
QString WriteInput(const QTemporaryDir &dir, const QString &name, const uint8_t *data, size_t size) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
  return path;
}

// Reads the input with one reader, then does what follows every read and writes the result as GPX, so
// that whatever the reader made is also walked by the rest.
int ReadWith(const char *name, const uint8_t *data, size_t size, const TReader &reader) {
  QTemporaryDir dir;
  const QString path = WriteInput(dir, QString::fromLatin1(name), data, size);
  TGpsTracks tracks;
  tracks.SplitSeconds = 60;
  tracks.SplitMetres = 500;
  auto owned = std::make_unique<TGpsTrack>(&tracks, path);
  // The collection takes over the track; the plain pointer stays good because moving a unique_ptr
  // does not move its object.
  TGpsTrack *track = owned.get();
  tracks.Append(std::move(owned));
  // Only Error counts as a proper refusal of the input; an exception of another type leaves the
  // entry.
  try {
    reader(*track, path);
  } catch (const Error &) {
    return 0;  // a broken archive or file is the caller's error to report
  }
  // The file may have become several tracks by now, so they are fetched from the collection by
  // path instead of using the one pointer.
  QList<TGpsTrack *> list;
  tracks.GetTracksOfFile(path, list);
  for (TGpsTrack *t : list) {
    t->RemoveDuplicates();
    t->ComputeLength();
    t->SimplifyToMaxPoints(50);
  }
  // The result is dropped; what counts is that the export gets through the tracks.
  TracksToGpx(list, false);
  return 0;
}

}  // namespace

int FuzzGpx(const uint8_t *data, size_t size) {
  return ReadWith("in.gpx", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromGpxFile(f); });
}
int FuzzKml(const uint8_t *data, size_t size) {
  return ReadWith("in.kml", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromKmlFile(f); });
}
// Takes the same loader as FuzzKml; only the file name differs.
int FuzzKmz(const uint8_t *data, size_t size) {
  return ReadWith("in.kmz", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromKmlFile(f); });
}
int FuzzNmea(const uint8_t *data, size_t size) {
  return ReadWith("in.nmea", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromNmeaFile(f); });
}
int FuzzPlt(const uint8_t *data, size_t size) {
  return ReadWith("in.plt", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromPltFile(f); });
}
int FuzzMagellan(const uint8_t *data, size_t size) {
  return ReadWith("in.log", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromMagellanFile(f); });
}
int FuzzIgc(const uint8_t *data, size_t size) {
  return ReadWith("in.igc", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromIgcFile(f); });
}
int FuzzDbf(const uint8_t *data, size_t size) {
  return ReadWith("in.dbf", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromDbfFile(f); });
}
int FuzzOwnTrack(const uint8_t *data, size_t size) {
  return ReadWith("in.qvt", data, size, [](TGpsTrack &t, const QString &f) { t.LoadFromOwnTrackFile(f); });
}

int FuzzTrackCache(const uint8_t *data, size_t size) {
  // Without a first byte there is nothing to choose the file with; a single byte leaves the chosen
  // file empty.
  if (size < 1) return 0;
  QTemporaryDir dir;
  const QString trackFile = WriteInput(dir, QStringLiteral("a.gpx"), reinterpret_cast<const uint8_t *>("<gpx/>"), 6);
  {
    // An index entry that matches the track file, so that the input is read as its cached tracks.
    TGpsTrackCache cache(dir.filePath(QStringLiteral("cache")));
    TGpsTracks tracks;
    tracks.Cache = &cache;
    auto owned = std::make_unique<TGpsTrack>(&tracks, trackFile);
    TGpsTrack *track = owned.get();
    tracks.Append(std::move(owned));
    track->AddPoint(1, 48, 11);
    cache.WriteTrack(*track);
  }
  const QString base = dir.filePath(QStringLiteral("cache/"));
  const QString targets[] = {base + QStringLiteral("data"), base + QStringLiteral("colors"),
                             base + QStringLiteral("tracks/1")};
  // A first byte of 5 gives 5 % 3 = 2, so the rest replaces tracks/1. WriteInput puts the folder
  // in front itself, hence mid cuts the folder and its slash off again.
  WriteInput(dir, targets[data[0] % 3].mid(dir.path().size() + 1), data + 1, size - 1);
  // A new cache object meets the changed file; the one that wrote the files ended with its block.
  // It is declared before the collection, which points to it and is therefore destroyed first.
  TGpsTrackCache cache(dir.filePath(QStringLiteral("cache")));
  TGpsTracks tracks;
  tracks.Cache = &cache;
  auto owned = std::make_unique<TGpsTrack>(&tracks, trackFile);
  TGpsTrack *track = owned.get();
  tracks.Append(std::move(owned));
  cache.ReadTrack(*track);
  cache.GetColor(QStringLiteral("a.gpx-0"));
  return 0;
}

// The name must match a table entry exactly, case included, and must not be null, as strcmp reads
// it.
TTrackFuzzEntry FindTrackFuzzEntry(const char *name) {
  const struct {
    const char *Name;
    TTrackFuzzEntry Entry;
  } entries[] = {{"Gpx", FuzzGpx}, {"Kml", FuzzKml}, {"Kmz", FuzzKmz}, {"Nmea", FuzzNmea},
                 {"Plt", FuzzPlt}, {"Magellan", FuzzMagellan}, {"Igc", FuzzIgc}, {"Dbf", FuzzDbf},
                 {"OwnTrack", FuzzOwnTrack}, {"TrackCache", FuzzTrackCache}};
  for (const auto &entry : entries)
    if (std::strcmp(entry.Name, name) == 0) return entry.Entry;
  return nullptr;
}

}  // namespace quorvel::fuzz
