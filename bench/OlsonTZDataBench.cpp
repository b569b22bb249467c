// Goals: loading the time-zone database well under 100 ms; an offset query under 1 µs.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "geo/OlsonTZData.h"

namespace {

// The database as the build lays it beside the program.
const QString kFolder = QStringLiteral(QUORVEL_BIN_DIR "/tzdata");

void LoadDatabase(benchmark::State &state) {
  for (auto _ : state) {
    quorvel::TOlsonTZData data;
    data.LoadFromFolder(kFolder);
    benchmark::DoNotOptimize(data.ZoneCount());
  }
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMillisecond);

// A million queries over zones found by name and date-times spread from 1900 to 2037.
void OffsetQueries(benchmark::State &state) {
  quorvel::TOlsonTZData data;
  data.LoadFromFolder(kFolder);
  const QStringList zones{QStringLiteral("Europe/Berlin"), QStringLiteral("America/New_York"),
                          QStringLiteral("Australia/Sydney"), QStringLiteral("Asia/Calcutta"),
                          QStringLiteral("America/Sao_Paulo"), QStringLiteral("Pacific/Chatham")};
  constexpr int kQueries = 1000000;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      const QString &zone = zones[i % zones.size()];
      const double dateTime = 1.0 + (i % 50000) * 1.0001;
      double offset = 0;
      double save = 0;
      data.GetUtcOffset(zone, offset, dateTime);
      data.GetDstSave(zone, save, dateTime);
      sum += offset + save;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(OffsetQueries)->Unit(benchmark::kMillisecond);

}  // namespace
