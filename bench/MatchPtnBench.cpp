// The wildcard matcher's worst case: many stars against a long text that does not match.
#include "search/MatchPtn.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

void BM_ManyStarsAgainstLongText(benchmark::State &state) {
  const QString text(100000, u'A');
  const QString pattern = QString(QStringLiteral("*A")).repeated(40) + u'B';
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::MatchPattern(text, pattern));
}
BENCHMARK(BM_ManyStarsAgainstLongText)->Unit(benchmark::kMillisecond);

}  // namespace
