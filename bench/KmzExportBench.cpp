// kmz_export_bench: exports 200 photos with a position as a KMZ archive, then exports them again
// unchanged. Goal: the unchanged export is at least ten times faster (nothing is encoded again).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "imagedata/record/ImageData.h"
#include "mapobjects/ExportGoogleEarth.h"

using namespace quorvel;

// Makes one JPEG, gives it a position with ExifTool, copies it until there are 200 photos, and
// exports the same records twice to the same target. The exit code is 0 when the first export took
// at least ten times as long as the second. It is 1 when the goal is missed or ExifTool fails.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (app.arguments().contains(QStringLiteral("--help"))) {
    std::printf("kmz_export_bench: times the export of 200 photos and an unchanged export of them\n");
    return 0;
  }
  QTemporaryDir dir;
  QImage picture(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  const QString first = dir.filePath(QStringLiteral("photo000.jpg"));
  picture.save(first, "jpeg", 90);
  QProcess exiftool;
  exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                              QStringLiteral("-GPSLatitude=48.1"), QStringLiteral("-GPSLatitudeRef=N"),
                                              QStringLiteral("-GPSLongitude=11.5"), QStringLiteral("-GPSLongitudeRef=E"),
                                              first});
  if (!exiftool.waitForFinished(60000) || exiftool.exitCode() != 0) {
    std::fprintf(stderr, "exiftool failed\n");
    return 1;
  }
  std::vector<std::shared_ptr<TImageData>> records;
  for (int i = 0; i < 200; ++i) {
    // The number is padded to three digits, so i = 0 gives photo000.jpg, the file already made
    // above; that is why copying starts at 1. The copies carry the position because ExifTool has
    // finished with the first file by then.
    const QString name = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    if (i > 0) QFile::copy(first, name);
    records.push_back(TImageData::CreateEmpty(name));
    records.back()->EnsureLoaded();
  }
  const QString target = dir.filePath(QStringLiteral("out.kmz"));
  // Both calls build their own settings and export object before the timer starts, so the figure
  // covers Execute alone and the second run inherits nothing from the first one's object.
  auto timed = [&] {
    auto settings = std::make_unique<TExportGoogleEarthSettings>(dir.filePath(QStringLiteral("config.ini")),
                                                                 QStringLiteral("ExportGoogleEarth"));
    TExportGoogleEarth run(false, target, records, nullptr, std::move(settings), QImage(), {});
    QElapsedTimer timer;
    timer.start();
    run.Execute();
    return timer.elapsed();
  };
  const qint64 full = timed();
  // The timer counts whole milliseconds, so a very quick run could give 0. The floor of 1 keeps
  // the ratio finite: 900 ms against 0 ms counts as 900 times faster.
  const qint64 again = std::max<qint64>(timed(), 1);
  std::printf("first export: %lld ms, unchanged export: %lld ms, %.1f times faster (goal: 10)\n",
              static_cast<long long>(full), static_cast<long long>(again), double(full) / double(again));
  return double(full) / double(again) >= 10.0 ? 0 : 1;
}
