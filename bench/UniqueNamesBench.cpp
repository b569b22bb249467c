// Lists of 100,000 entries of one name, as a tampered backup can hold them: each entry needs a numbered
// name of its own, which must not cost a search through all names given before it.
#include "common/text/UniqueNames.h"
#include "imagedata/formats/FileFormat.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "search/ImageSearchTemplates.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Gives the same number of equal names to TUniqueNames itself, to the docking layouts reader and
// to the merge of search templates. The two readers get input built before the timed loop, so that
// making it does not count. Each pass starts with a new object, because names left from an earlier
// pass would change the result, and then checks that result, so that a reader which drops entries
// shows as an error and not as a fast time.
constexpr int kSameNames = 100000;

void BM_UniqueNamesTake100000SameNames(benchmark::State &state) {
  for (auto _ : state) {
    quorvel::TUniqueNames names(QStringLiteral(" (%d)"), 2, false);
    QString last;
    for (int i = 0; i < kSameNames; ++i) last = names.Take(QStringLiteral("a"));
    // The first entry keeps the plain name and numbering starts at 2, so entry n is "a (n)" and
    // the last is "a (100000)".
    if (last != QStringLiteral("a (%1)").arg(kSameNames)) state.SkipWithError("unexpected last name");
  }
}
BENCHMARK(BM_UniqueNamesTake100000SameNames)->Unit(benchmark::kMillisecond);

// The layouts file: little-endian numbers, texts after their length.
void BM_DockingLayoutsLoad100000SameNames(benchmark::State &state) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // QDataStream writes big-endian unless told otherwise, so this must come before the first
  // number.
  out.setByteOrder(QDataStream::LittleEndian);
  out << qint32(2);
  out.writeBytes("last", 4);
  out << quint8(1) << qint32(kSameNames);
  for (int i = 0; i < kSameNames; ++i) {
    // The arrangements run from "0" to "99999", so the entries share only their name.
    const QByteArray arrangement = QByteArray::number(i);
    out.writeBytes("a", 1);
    out.writeBytes(arrangement.constData(), static_cast<uint>(arrangement.size()));
    out << quint8(1);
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
  // A failed open or a short write gives an empty path. On success the file is closed, and so
  // flushed, when the function returns, before a reader opens it.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return path;
}

void BM_ImageSearchTemplatesMerge100000SameNames(benchmark::State &state) {
  // Removes its folder when destroyed, so it has to outlive the loop that reads the file.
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
