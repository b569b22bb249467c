// Times the track work on one large track against its goals: GPX read under 5 s and 250 MiB resident
// (beside gpsbabel reading the same file), cache restore under 1 s, GPX write under 3 s,
// SimplifyToMaxPoints (2500) under 2 s. With
// --kmz-bomb it reads a KMZ of about 500 KB whose KML unpacks to 500 MiB of blanks instead: a clear
// error under 300 MiB resident. With --shapes it thins tracks of 2,000,000 points (or N) in the shapes
// real logs take and in the one that nests the spans deepest: each under 1 s.
//
// usage: tracks_bench [--points N] [--kmz-bomb | --shapes]
#include "common/base/Errors.h"
#include "common/files/Process.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/readers/TrackFileBounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <sys/resource.h>
#include <zip.h>

namespace {

using namespace quorvel;

// Resident set size in MiB, from the kernel's view of this process.
long ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
  return -1;
}

// Written in pieces, so that making the file leaves no mark on the peak the read is measured by.
bool WriteGpx(const QString &fileName, int points) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Bench</name><trkseg>\n";
  for (int i = 0; i < points; ++i) {
    if (text.size() > (1 << 20)) {
      file.write(text);
      text.clear();
    }
    const double t = i;
    const int seconds = i % 86400;
    text += "<trkpt lat=\"" + QByteArray::number(47 + std::sin(t / 5000) * 0.5, 'f', 8) + "\" lon=\"" +
            QByteArray::number(11 + t * 1e-6, 'f', 8) + "\"><ele>" + QByteArray::number(500 + std::sin(t / 300) * 50, 'f', 2) +
            "</ele><time>2010-05-" + QByteArray::number(1 + i / 86400).rightJustified(2, '0') + "T" +
            QByteArray::number(seconds / 3600).rightJustified(2, '0') + ":" +
            QByteArray::number(seconds / 60 % 60).rightJustified(2, '0') + ":" +
            QByteArray::number(seconds % 60).rightJustified(2, '0') + "Z</time></trkpt>\n";
  }
  text += "</trkseg></trk></gpx>\n";
  return file.write(text) == text.size() && file.flush();
}

// gpsbabel reading the same file into nothing: its time and its peak resident size.
void RunGpsBabel(const QString &gpx) {
  QElapsedTimer timer;
  timer.start();
  const TRunResult run = RunAndCapture(QStringLiteral("gpsbabel"), {QStringLiteral("-i"), QStringLiteral("gpx"),
      QStringLiteral("-f"), gpx, QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), QStringLiteral("/dev/null")});
  const double seconds = timer.elapsed() / 1000.0;
  if (!run.Exited() || run.ExitCode != 0) {
    std::printf("%-28s failed: %s\n", "gpsbabel", run.Errors.left(200).constData());
    return;
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);  // the largest child waited for: gpsbabel, the only one
  std::printf("%-28s %8.3f s, %ld MiB peak resident\n", "gpsbabel read (peer)", seconds, usage.ru_maxrss / 1024);
}

// 500 MiB of blanks in one KML entry, written in pieces so that the writing stays small too.
bool WriteKmzBomb(const QString &fileName) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  zip_source_t *source = zip_source_function(
      archive,
      [](void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        auto &left = *static_cast<zip_uint64_t *>(state);
        switch (command) {
          case ZIP_SOURCE_OPEN: left = 500ull * 1024 * 1024; return 0;
          case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min(left, length);
            std::memset(data, ' ', n);
            left -= n;
            return static_cast<zip_int64_t>(n);
          }
          case ZIP_SOURCE_CLOSE: return 0;
          case ZIP_SOURCE_FREE: delete static_cast<zip_uint64_t *>(state); return 0;
          case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            return sizeof(zip_stat_t);
          }
          case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
          case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
          default: return 0;
        }
      },
      new zip_uint64_t(0));
  if (!source || zip_file_add(archive, "doc.kml", source, 0) < 0) {
    zip_discard(archive);
    return false;
  }
  return zip_close(archive) == 0;
}

int KmzBomb() {
  QTemporaryDir dir;
  const QString kmz = dir.filePath(QStringLiteral("bomb.kmz"));
  if (!WriteKmzBomb(kmz)) return 1;
  std::printf("%lld bytes of KMZ\n", static_cast<long long>(QFile(kmz).size()));
  const long before = ResidentMiB();
  TGpsTracks tracks;
  TGpsTrack track(&tracks, kmz);
  QElapsedTimer timer;
  timer.start();
  QString message;
  try {
    track.LoadFromKmlFile(kmz);
  } catch (const Error &e) {
    message = e.Message();
  }
  std::printf("%-28s %8.3f s: %s\n", "KMZ bomb read", timer.elapsed() / 1000.0,
              message.isEmpty() ? "no error" : qPrintable(message));
  std::printf("%-28s %8ld MiB (before %ld MiB, goal 300 MiB) %s\n", "peak resident", ResidentMiB(), before,
              ResidentMiB() < 300 ? "ok" : "MISSED");
  return message.isEmpty() || ResidentMiB() >= 300 ? 1 : 0;
}

void Report(const char *what, double seconds, double goal) {
  std::printf("%-28s %8.3f s  (goal %.0f s) %s\n", what, seconds, goal, seconds < goal ? "ok" : "MISSED");
}

// Positions (latitude, longitude) of point i of n in one shape; a fixed generator makes the noise.
struct TShape {
  const char *Name;
  std::function<std::pair<double, double>(int i, int n, double noise, double noise2)> At;
};

int Shapes(int points) {
  const TShape shapes[] = {
      {"wave", [](int i, int, double, double) { return std::pair{47 + std::sin(i / 5000.0) * 0.5, 11 + i * 1e-6}; }},
      {"straight, even steps", [](int i, int, double, double) { return std::pair{47 + i * 1e-7, 11 + i * 1.3e-7}; }},
      {"standing, GPS noise", [](int, int, double noise, double noise2) { return std::pair{47 + noise, 11 + noise2}; }},
      {"laps of a 400 m oval",
       [](int i, int, double noise, double noise2) {
         const double a = i * 2 * M_PI / 300;
         return std::pair{47 + 0.0006 * std::sin(a) + noise, 11 + 0.0012 * std::cos(a) + noise2};
       }},
      {"out and back",
       [](int i, int n, double noise, double noise2) {
         const double along = i < n / 2 ? i : n - i;
         return std::pair{47 + along * 1e-6 + noise, 11 + along * 5e-7 + noise2};
       }},
      {"spiral outwards",
       [](int i, int n, double, double) {
         const double a = i * 2 * M_PI / 500, r = 0.01 + 0.5 * i / n;
         return std::pair{47 + r * std::sin(a), 11 + r * std::cos(a)};
       }},
      // In every span the point before the end lies farthest: the spans nest as deep as the track is long.
      {"quarter turns, growing",
       [](int i, int n, double, double) {
         const double r = 1e-3 * (1 + i * 10.0 / n), a = (i % 4) * M_PI / 2;
         return std::pair{10 + r * std::sin(a), 10 + r * std::cos(a)};
       }},
  };
  int missed = 0;
  for (const TShape &shape : shapes) {
    TGpsTrack track(nullptr, QString());
    uint32_t state = 12345;
    const auto noise = [&state] {
      state = state * 1664525u + 1013904223u;
      return (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 4e-5;
    };
    for (int i = 0; i < points; ++i) {
      const double north = noise(), east = noise();
      const auto [latitude, longitude] = shape.At(i, points, north, east);
      track.AddPoint(i / 86400.0, latitude, longitude);
    }
    QElapsedTimer timer;
    timer.start();
    track.SimplifyToMaxPoints(2500);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%-28s %8.3f s  (goal 1 s) %s, %d of %d points kept\n", shape.Name, seconds, seconds < 1 ? "ok" : "MISSED",
                track.KeptCount, track.GetCount());
    missed += seconds < 1 ? 0 : 1;
  }
  return missed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  int points = 1000000;
  const QStringList args = application.arguments();
  if (args.contains(QStringLiteral("--kmz-bomb"))) return KmzBomb();
  const qsizetype at = args.indexOf(QStringLiteral("--points"));
  if (at > 0 && at + 1 < args.size()) points = args[at + 1].toInt();
  if (args.contains(QStringLiteral("--shapes"))) return Shapes(at > 0 ? points : TTrackFileBounds::kMaxPoints);
  QTemporaryDir dir;
  const QString gpx = dir.filePath(QStringLiteral("bench.gpx"));
  if (!WriteGpx(gpx, points)) return 1;
  // The peer first: a child's peak counts this process's size at the fork, which is still small here.
  RunGpsBabel(gpx);
  std::printf("%d points, %lld bytes of GPX\n", points, static_cast<long long>(QFile(gpx).size()));

  TGpsTrackCache cache(dir.filePath(QStringLiteral("cache")));
  QElapsedTimer timer;
  {
    TGpsTracks tracks;
    tracks.Cache = &cache;
    timer.start();
    tracks.LoadFromFile(gpx, nullptr, false, true);
    Report("GPX read (and cached)", timer.elapsed() / 1000.0, 5);
    std::printf("%-28s %8ld MiB (goal 250 MiB) %s\n", "peak resident", ResidentMiB(), ResidentMiB() < 250 ? "ok" : "MISSED");
    if (tracks.GetCount() != 1 || tracks.GetTrack(0)->GetCount() != points) {
      std::printf("read %d tracks\n", tracks.GetCount());
      return 1;
    }
    timer.start();
    tracks.GetTrack(0)->SimplifyToMaxPoints(2500);
    Report("SimplifyToMaxPoints (2500)", timer.elapsed() / 1000.0, 2);
    std::printf("%-28s %8d\n", "kept points", tracks.GetTrack(0)->KeptCount);
    timer.start();
    TGpsTracks::SaveToGpxFile({tracks.GetTrack(0)}, dir.filePath(QStringLiteral("out.gpx")), false);
    Report("GPX write", timer.elapsed() / 1000.0, 3);
  }
  TGpsTracks tracks;
  tracks.Cache = &cache;
  auto owned = std::make_unique<TGpsTrack>(&tracks, gpx);
  TGpsTrack *track = owned.get();
  tracks.Append(std::move(owned));
  timer.start();
  const bool restored = cache.ReadTrack(*track);
  Report("cache restore", timer.elapsed() / 1000.0, 1);
  return restored && track->GetCount() == points ? 0 : 1;
}
