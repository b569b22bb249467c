// Times one synchronisation: 10,000 photos against a 1,000,000-point track, trial and apply, against
// the goal of 1 s.
//
// usage: sync_bench [--points N] [--photos N]
#include "imagedata/record/ImageData.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/GpsSyncRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

using namespace quorvel;

// Builds a track with one point per second and photo records whose taken dates spread evenly along
// it, then passes the same records through Trial and Apply of one TGpsSyncRun. Both are built
// before the timer starts. The exit code tells only whether Trial found each photo: a missed time
// goal is printed but does not fail the run.
int Argument(const QStringList &args, const QString &name, int value) {
  const qsizetype at = args.indexOf(name);
  // Index 0 is the program itself, and an option in last place has no value: both give the
  // default.
  return at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : value;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  const int points = Argument(application.arguments(), QStringLiteral("--points"), 1000000);
  const int photos = Argument(application.arguments(), QStringLiteral("--photos"), 10000);
  // Dates count in days, so a second is 1/86400; MaxDiff below is in the same unit.
  constexpr double kSecond = 1.0 / 86400;
  const double start = 40299.0;  // 2010-05-01

  TGpsTracks tracks;
  auto track = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/bench.gpx"));
  for (int i = 0; i < points; ++i) {
    TGpsTrackItem *point = track->AddPoint(start + i * kSecond, 47 + i * 1e-7, 11 + i * 1e-7);
    point->Elevation = 500 + i % 100;
  }
  tracks.Append(std::move(track));

  std::vector<TImageDataPtr> records;
  for (int i = 0; i < photos; ++i) {
    TImageDataPtr record = TImageData::CreateEmpty(QStringLiteral("/bench/IMG_%1.jpg").arg(i));
    // With the defaults photo 1 falls at 1 * 1000000 / 10000 + 0.3 = 100.3 s, between two points.
    // Without the cast, 9999 * 1000000 would overflow an int.
    record->SetValue(TImageDataItemType::ExifTakenDate,
                     Variant::FromDate(start + (i * static_cast<double>(points) / photos + 0.3) * kSecond));
    records.push_back(record);
  }

  TGpsSyncChoices choices;
  choices.MaxDiff = 60 * kSecond;
  QElapsedTimer timer;
  timer.start();
  TGpsSyncRun run(tracks, choices, nullptr);
  TGpsSyncItems results;
  const int found = run.Trial(records, results);
  // The timer runs on, so the later reading covers both steps.
  const qint64 trial = timer.elapsed();
  const size_t changed = run.Apply(records, nullptr).size();
  const double seconds = timer.elapsed() / 1000.0;
  std::printf("%d photos, %d points: %d found, %zu changed\n", photos, points, found, changed);
  std::printf("%-28s %8.3f s\n", "trial", trial / 1000.0);
  std::printf("%-28s %8.3f s  (goal 1 s) %s\n", "trial and apply", seconds, seconds < 1 ? "ok" : "MISSED");
  return found == photos ? 0 : 1;
}
