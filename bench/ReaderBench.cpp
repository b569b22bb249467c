// Reads 2,000 JPEG copies of the fixture images with the native reader, asking for the items a record
// reads, and reports files per second beside "exiv2 -pa" and "exiftool -fast2 -j" on the same files.
// Goal: at least 10,000 files per second on one core with a warm cache.
//
// usage: reader_bench [--copies N] [--no-tools] [FIXTURE_FOLDER]
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/RecordItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

constexpr double kGoalFilesPerSecond = 10000;

// Runs a tool over the files in batches (no shell) and returns files per second, or -1 when it cannot run.
double TimeTool(const QString &program, const QStringList &options, const QStringList &files) {
  QElapsedTimer timer;
  timer.start();
  for (qsizetype i = 0; i < files.size(); i += 500) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, options + files.mid(i, 500));
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) return -1;
  }
  return files.size() / (timer.nsecsElapsed() / 1e9);
}

// CPU time of this thread: on a busy machine it shows the reader's own cost where wall time does not.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

int ReadAll(const QStringList &files) {
  int withExif = 0;
  for (const QString &file : files) {
    quorvel::TQelImageDataList list;
    quorvel::RequestRecordItems(list);
    quorvel::TQelImageDataIO reader;
    if (reader.ReadFile(file, &list, false) && list.HasExifValues()) ++withExif;
  }
  return withExif;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int copies = 2000;
  bool tools = true;
  QString fixtures = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images");
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--copies") && !args.isEmpty()) {
      copies = args.takeFirst().toInt();
    } else if (arg == QLatin1String("--no-tools")) {
      tools = false;
    } else if (arg.startsWith(QLatin1String("-"))) {
      std::printf("usage: reader_bench [--copies N] [--no-tools] [FIXTURE_FOLDER]\n");
      return 2;
    } else {
      fixtures = arg;
    }
  }
  const QStringList jpegs = QDir(fixtures).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files);
  if (jpegs.isEmpty() || copies <= 0) {
    std::fprintf(stderr, "reader_bench: no JPEG files in %s\n", qUtf8Printable(fixtures));
    return 1;
  }
  QTemporaryDir work;
  QStringList files;
  for (int i = 0; i < copies; ++i) {
    const QString target = work.filePath(QStringLiteral("copy%1_%2").arg(i).arg(jpegs[i % jpegs.size()]));
    if (!QFile::copy(QDir(fixtures).filePath(jpegs[i % jpegs.size()]), target)) {
      std::fprintf(stderr, "reader_bench: cannot copy into %s\n", qUtf8Printable(work.path()));
      return 1;
    }
    files << target;
  }
  ReadAll(files);  // warm the cache

  QElapsedTimer timer;
  timer.start();
  const double cpuStart = ThreadSeconds();
  int rounds = 0;
  int withExif = 0;
  while (rounds < 3 || timer.elapsed() < 1000) {
    withExif = ReadAll(files);
    ++rounds;
  }
  const double readerRate = double(files.size()) * rounds / (timer.nsecsElapsed() / 1e9);
  const double cpuRate = double(files.size()) * rounds / (ThreadSeconds() - cpuStart);
  std::printf("%d JPEG copies of %lld fixture images (%d with EXIF values)\n", copies, qlonglong(jpegs.size()), withExif);
  std::printf("native reader        %10.0f files/s  (goal %.0f: %s)\n", readerRate, kGoalFilesPerSecond,
              readerRate >= kGoalFilesPerSecond ? "met" : "NOT met");
  std::printf("  per CPU second     %10.0f files/s  (what one idle core would do)\n", cpuRate);
  if (tools) {
    const double exiv2 = TimeTool(QStringLiteral("exiv2"), {QStringLiteral("-pa")}, files);
    const double exiftool = TimeTool(QStringLiteral("exiftool"), {QStringLiteral("-fast2"), QStringLiteral("-j")}, files);
    std::printf("exiv2 -pa            %10.0f files/s\n", exiv2);
    std::printf("exiftool -fast2 -j   %10.0f files/s\n", exiftool);
  }
  return 0;
}
