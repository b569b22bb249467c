// Loads 2,000 JPEG copies of the fixture images as the file list does: one record per file, bound to
// the refresh threads, timed until the last OnRefreshed has reached the user-interface thread. Reports
// files per second beside the native reader's own figure on the same files.
//
// usage: refresh_bench [--copies N] [--threads N] [FIXTURE_FOLDER]
#include "common/files/TempFiles.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/RecordItems.h"
#include "imagedata/record/FileListItem.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataRefreshThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace quorvel;

struct FileItem : TImageDataFileItem {
  QString path;
  int number = 0;
  QString GetFilePath() const override { return path; }
  qint64 GetFileSize() const override { return QFileInfo(path).size(); }
  int GetItemNumber() const override { return number; }
  bool UsesRefreshThread() const override { return true; }
};

double ReaderRate(const QStringList &files) {
  QElapsedTimer timer;
  timer.start();
  for (const QString &file : files) {
    TQelImageDataList list;
    RequestRecordItems(list);
    TQelImageDataIO reader;
    reader.ReadFile(file, &list, false);
  }
  return files.size() / (timer.nsecsElapsed() / 1e9);
}

// Seconds from the first record's creation to the last notification, or -1 when it took over a minute.
double LoadThroughRefreshThreads(const QStringList &files) {
  std::vector<FileItem> items(files.size());
  std::vector<bool> seen(files.size(), false);
  std::vector<std::shared_ptr<TImageData>> records;
  records.reserve(files.size());
  qsizetype done = 0;
  QElapsedTimer timer;
  timer.start();
  for (qsizetype i = 0; i < files.size(); ++i) {
    items[i].path = files[i];
    items[i].number = int(i + 1);
    records.push_back(TImageData::CreateForItem(items[i]));
    // A record read before its handler was set reports twice; count each once.
    records.back()->SetOnRefreshed([&seen, &done, i](TImageData &) {
      if (!seen[i]) {
        seen[i] = true;
        ++done;
      }
    });
  }
  while (done < files.size() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double seconds = timer.nsecsElapsed() / 1e9;
  return done == files.size() ? seconds : -1;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int copies = 2000;
  int threads = 1;
  QString fixtures = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images");
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--copies") && !args.isEmpty()) {
      copies = args.takeFirst().toInt();
    } else if (arg == QLatin1String("--threads") && !args.isEmpty()) {
      threads = args.takeFirst().toInt();
    } else if (arg.startsWith(QLatin1String("-"))) {
      std::printf("usage: refresh_bench [--copies N] [--threads N] [FIXTURE_FOLDER]\n");
      return 2;
    } else {
      fixtures = arg;
    }
  }
  const QStringList jpegs = QDir(fixtures).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files);
  if (jpegs.isEmpty() || copies <= 0 || threads <= 0) {
    std::fprintf(stderr, "refresh_bench: no JPEG files in %s, or a count below 1\n", qUtf8Printable(fixtures));
    return 1;
  }
  QTemporaryDir work(GetTempFolder() + QStringLiteral("refresh-bench-XXXXXX"));
  QStringList files;
  for (int i = 0; i < copies; ++i) {
    const QString target = work.filePath(QStringLiteral("copy%1_%2").arg(i).arg(jpegs[i % jpegs.size()]));
    if (!QFile::copy(QDir(fixtures).filePath(jpegs[i % jpegs.size()]), target)) {
      std::fprintf(stderr, "refresh_bench: cannot copy into %s\n", qUtf8Printable(work.path()));
      return 1;
    }
    files << target;
  }
  const double readerRate = ReaderRate(files);  // also warms the cache

  for (int i = 0; i < threads; ++i) GRefreshThreads().push_back(std::make_shared<TImageDataRefreshThread>());
  const double seconds = LoadThroughRefreshThreads(files);
  GRefreshThreads().clear();
  if (seconds < 0) {
    std::fprintf(stderr, "refresh_bench: not every record was reported within a minute\n");
    return 1;
  }
  std::printf("%d JPEG copies of %lld fixture images\n", copies, qlonglong(jpegs.size()));
  std::printf("refresh threads (%d)  %10.0f files/s  (until the last OnRefreshed)\n", threads, files.size() / seconds);
  std::printf("native reader        %10.0f files/s  (same files, one thread, no record)\n", readerRate);
  return 0;
}
