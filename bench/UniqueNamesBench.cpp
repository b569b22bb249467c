// Lists of 100,000 entries of one name, as a tampered backup can hold them: each entry needs a numbered
// name of its own, which must not cost a search through all names given before it.
#include "common/text/UniqueNames.h"
#include "imagedata/formats/FileFormat.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "search/ImageSearchTemplates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSameNames = 100000;

void BM_UniqueNamesTake100000SameNames(benchmark::State &state) {
  for (auto _ : state) {
    quorvel::TUniqueNames names(QStringLiteral(" (%d)"), 2, false);
    QString last;
    for (int i = 0; i < kSameNames; ++i) last = names.Take(QStringLiteral("a"));
    if (last != QStringLiteral("a (%1)").arg(kSameNames)) state.SkipWithError("unexpected last name");
  }
}
BENCHMARK(BM_UniqueNamesTake100000SameNames)->Unit(benchmark::kMillisecond);

void AppendInt(QByteArray &out, qint32 value) {
  char buffer[4];
  qToLittleEndian(value, buffer);
  out.append(buffer, 4);
}

void AppendBlock(QByteArray &out, const QByteArray &block) {
  AppendInt(out, static_cast<qint32>(block.size()));
  out.append(block);
}

void BM_DockingLayoutsLoad100000SameNames(benchmark::State &state) {
  QByteArray bytes;
  AppendInt(bytes, 2);
  AppendBlock(bytes, "last");
  bytes.append('\1');
  AppendInt(bytes, kSameNames);
  for (int i = 0; i < kSameNames; ++i) {
    AppendBlock(bytes, "a");
    AppendBlock(bytes, QByteArray::number(i));
    bytes.append('\1');
  }
  for (auto _ : state) {
    quorvel::TDockingLayouts layouts;
    layouts.LoadFromBytes(bytes, false);
    if (layouts.GetCount() != kSameNames) state.SkipWithError("not every layout was read");
  }
}
BENCHMARK(BM_DockingLayoutsLoad100000SameNames)->Unit(benchmark::kMillisecond);

QString WriteBenchFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return path;
}

void BM_LocationFavoritesMerge100000SameNames(benchmark::State &state) {
  QTemporaryDir dir;
  QByteArray items;
  for (int i = 0; i < kSameNames; ++i) {
    const QByteArray tag = "item" + QByteArray::number(i + 1);
    items += '<' + tag + "><name>Home</name><lat>1</lat><lng>2</lng><radius>0</radius></" + tag + '>';
  }
  const QString path = WriteBenchFile(dir, QStringLiteral("favorites.xml"),
                                      "<?xml version=\"1.0\"?><Configuration><quorvelpositions>" + items +
                                          "</quorvelpositions></Configuration>");
  for (auto _ : state) {
    quorvel::TLocationFavorites favorites;
    favorites.AddPosition(QStringLiteral("Home"), -1, -1);
    favorites.MergeFromFile(path);
    if (favorites.GetCount() != kSameNames + 1) state.SkipWithError("not every favourite was read");
  }
}
BENCHMARK(BM_LocationFavoritesMerge100000SameNames)->Unit(benchmark::kMillisecond);

void BM_ImageSearchTemplatesMerge100000SameNames(benchmark::State &state) {
  QTemporaryDir dir;
  QByteArray items;
  for (int i = 0; i < kSameNames; ++i)
    items += "<item><name>Beach</name><condition>(City = 'C" + QByteArray::number(i) + "')</condition></item>";
  const QString path = WriteBenchFile(dir, QStringLiteral("search.xml"), "<searchitems>" + items + "</searchitems>");
  quorvel::TFileFormatGroups formats;
  for (auto _ : state) {
    quorvel::TImageSearch search(&formats);
    search.MergeFromFile(path);
    if (search.GetTemplateCount() != kSameNames) state.SkipWithError("not every search was read");
  }
}
BENCHMARK(BM_ImageSearchTemplatesMerge100000SameNames)->Unit(benchmark::kMillisecond);

}  // namespace
