// A flat scan over 20,000 image files in 200 folders: the walk, the extension test and the item
// hand-over, without reading any file.
#include "imagedata/formats/FileFormat.h"
#include "mainwindow/commands/FlatScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_FlatScan20000Files(benchmark::State &state) {
  QTemporaryDir tree;
  for (int folder = 0; folder < 200; ++folder) {
    const QString path = tree.filePath(QStringLiteral("f%1/sub").arg(folder / 10) + QString::number(folder));
    QDir().mkpath(path);
    for (int file = 0; file < 100; ++file) {
      QFile image(path + QStringLiteral("/IMG_%1.JPG").arg(file));
      image.open(QIODevice::WriteOnly);
    }
  }
  quorvel::TFileFormatGroups formats;
  for (auto _ : state) {
    quorvel::TFlatScan scan(formats);
    int added = 0;
    scan.AddItem = [&added](const QString &, const quorvel::TFolderEntry &) {
      ++added;
      return true;
    };
    scan.Scan({tree.path()});
    benchmark::DoNotOptimize(added);
    if (scan.Counts().ImagesFound != 20000) state.SkipWithError("not every file was found");
  }
}
BENCHMARK(BM_FlatScan20000Files)->Unit(benchmark::kMillisecond);

}  // namespace
