// Building the ExifTool tag database from "-listx" and the group lists, and loading it from its cache.
// Goal: the cache loads in under 0.2 s, so a start never waits seconds for ExifTool's tag list.
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolTagCache.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace quorvel;

const std::atomic<bool> kNever{false};

void BM_BuildTagDatabase(benchmark::State &state) {
  QTemporaryDir dir;
  const TExifToolTagCache cache(dir.path());
  const QString version = TExifTool::QueryVersion(QStringLiteral("exiftool"));
  for (auto _ : state) {
    QFile::remove(cache.FileName());
    TExifToolLanguageItemsPtr items = LoadTagDatabase(QStringLiteral("exiftool"), version, cache, kNever);
    benchmark::DoNotOptimize(items);
    if (items->IsEmpty()) state.SkipWithError("exiftool gave no tag list");
  }
}
BENCHMARK(BM_BuildTagDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadTagDatabaseCache(benchmark::State &state) {
  QTemporaryDir dir;
  const TExifToolTagCache cache(dir.path());
  const QString version = TExifTool::QueryVersion(QStringLiteral("exiftool"));
  LoadTagDatabase(QStringLiteral("exiftool"), version, cache, kNever);
  const QString key = TExifToolTagCache::MakeKey(QStringLiteral("exiftool"), version);
  for (auto _ : state) {
    TExifToolLanguageItemsPtr items = cache.Load(key);
    if (!items) state.SkipWithError("the cache did not load");
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_LoadTagDatabaseCache)->Unit(benchmark::kMillisecond);

}  // namespace
