// Goal: loading a settings file of 50,000 keys well under 100 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/storage/IniFile.h"

namespace {

// Writes one settings file of 100 sections with 500 keys each, then times how long a fresh
// TIniFile takes to open it and return the last key.
constexpr int kKeys = 50000;
constexpr int kKeysPerSection = 500;

void LoadFiftyThousandKeys(benchmark::State &state) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("config.ini"));
  QByteArray content;
  for (int i = 0; i < kKeys; ++i) {
    // A section header goes in before keys 0, 500, 1000 and so on. Key 49999 lands in section
    // 49999 / 500 = 99, the one the timed read asks for.
    if (i % kKeysPerSection == 0) content += "\r\n[Edit\\History\\" + QByteArray::number(i / kKeysPerSection) + "]\r\n";
    content += "Key" + QByteArray::number(i) + " = value number " + QByteArray::number(i) + "\r\n";
  }
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
    state.SkipWithError("cannot write the file");
    return;
  }
  file.close();
  for (auto _ : state) {
    quorvel::TIniFile ini(fileName);
    benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Edit\\History\\99"), QStringLiteral("Key49999")));
  }
}
BENCHMARK(LoadFiftyThousandKeys)->Unit(benchmark::kMillisecond);

}  // namespace
