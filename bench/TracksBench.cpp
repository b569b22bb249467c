// Times the track work on one large track against its goals: GPX read under 5 s and 1 GB resident,
// cache restore under 1 s, GPX write under 3 s, SimplifyToMaxPoints (2500) under 2 s.
//
// usage: tracks_bench [--points N]
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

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

QByteArray MakeGpx(int points) {
  QByteArray text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Bench</name><trkseg>\n";
  text.reserve(points * 110);
  for (int i = 0; i < points; ++i) {
    const double t = i;
    const int seconds = i % 86400;
    text += "<trkpt lat=\"" + QByteArray::number(47 + std::sin(t / 5000) * 0.5, 'f', 8) + "\" lon=\"" +
            QByteArray::number(11 + t * 1e-6, 'f', 8) + "\"><ele>" + QByteArray::number(500 + std::sin(t / 300) * 50, 'f', 2) +
            "</ele><time>2010-05-" + QByteArray::number(1 + i / 86400).rightJustified(2, '0') + "T" +
            QByteArray::number(seconds / 3600).rightJustified(2, '0') + ":" +
            QByteArray::number(seconds / 60 % 60).rightJustified(2, '0') + ":" +
            QByteArray::number(seconds % 60).rightJustified(2, '0') + "Z</time></trkpt>\n";
  }
  return text + "</trkseg></trk></gpx>\n";
}

void Report(const char *what, double seconds, double goal) {
  std::printf("%-28s %8.3f s  (goal %.0f s) %s\n", what, seconds, goal, seconds < goal ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  int points = 1000000;
  const QStringList args = application.arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--points"));
  if (at > 0 && at + 1 < args.size()) points = args[at + 1].toInt();
  QTemporaryDir dir;
  const QString gpx = dir.filePath(QStringLiteral("bench.gpx"));
  {
    QFile file(gpx);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(MakeGpx(points));
  }
  std::printf("%d points, %lld bytes of GPX\n", points, static_cast<long long>(QFile(gpx).size()));

  TGpsTrackCache cache(dir.filePath(QStringLiteral("cache")));
  QElapsedTimer timer;
  {
    TGpsTracks tracks;
    tracks.Cache = &cache;
    timer.start();
    tracks.LoadFromFile(gpx, nullptr, false, true);
    Report("GPX read (and cached)", timer.elapsed() / 1000.0, 5);
    std::printf("%-28s %8ld MiB (goal 1024 MiB) %s\n", "peak resident", ResidentMiB(), ResidentMiB() < 1024 ? "ok" : "MISSED");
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
