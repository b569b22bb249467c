// Asks the thumbnail service for the thumbnails of 2,000 files at once, as a large folder shown as
// thumbnails does, and reports the time to the last answer and the peak resident size while it runs
// (goal: under 500 MiB); vipsthumbnail makes the same thumbnails first, for its time and peak. The files
// are the shared fixtures (JPEG, TIFF, raw) under distinct names, or with --made one camera-sized JPEG.
// Most fixtures hold an embedded thumbnail that the service takes as it stands while vipsthumbnail
// decodes every picture, so only --made compares the same work. Without either option both sets run,
// each in a process of its own so that each peak is its own.
//
// usage: thumbnail_bench [--files N] [--fixtures | --made [--width W --height H]]
#include "common/files/Process.h"
#include "mainwindow/filelist/ThumbnailService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace quorvel;

int Argument(const QStringList &args, const QString &name, int value) {
  const qsizetype at = args.indexOf(name);
  return at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : value;
}

long PeakResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
  return -1;
}

// One picture with detail that compresses like a photograph, under distinct names (hard links: 2,000
// copies of a camera-sized file would fill a small disk).
QStringList MakeJpegs(const QString &folder, int count, const QSize &size) {
  QStringList files;
  {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
      for (int x = 0; x < size.width(); ++x)
        line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), (x ^ y) & 255);
    }
    files << folder + QStringLiteral("/0000.jpg");
    picture.save(files.first(), "JPEG", 90);
  }
  for (int i = 1; i < count; ++i) {
    files << folder + QStringLiteral("/%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    if (::link(QFile::encodeName(files.first()).constData(), QFile::encodeName(files.last()).constData()) != 0)
      QFile::copy(files.first(), files.last());
  }
  return files;
}

QStringList LinkFixtures(const QString &folder, int count) {
  const QDir fixtures(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images"));
  const QStringList names = fixtures.entryList(
      {QStringLiteral("*.jpg"), QStringLiteral("*.tif"), QStringLiteral("*.cr2"), QStringLiteral("*.nef"),
       QStringLiteral("*.dng"), QStringLiteral("*.raf"), QStringLiteral("*.rw2"), QStringLiteral("*.mrw")},
      QDir::Files, QDir::Name);
  QStringList files;
  for (int i = 0; i < count && !names.isEmpty(); ++i) {
    const QString name = names.at(i % names.size());
    files << folder + QStringLiteral("/%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(name);
    if (::link(QFile::encodeName(fixtures.filePath(name)).constData(), QFile::encodeName(files.last()).constData()) != 0)
      QFile::copy(fixtures.filePath(name), files.last());
  }
  return files;
}

// Sets the kernel's peak resident size back to the present one, so that making the files does not count.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void RunVipsThumbnail(const QStringList &files, const QString &output) {
  QStringList arguments{QStringLiteral("-s"), QStringLiteral("100x100"), QStringLiteral("-o"),
                        output + QStringLiteral("/%s.jpg")};
  arguments << files;
  QElapsedTimer timer;
  timer.start();
  const TRunResult run = RunAndCapture(QStringLiteral("vipsthumbnail"), arguments);
  const double seconds = timer.elapsed() / 1000.0;
  if (!run.Exited()) {
    std::printf("%-28s did not run (libvips-tools is installed by scripts/bootstrap)\n", "vipsthumbnail (peer)");
    return;
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);  // the largest child waited for: vipsthumbnail, the only one
  const int made = static_cast<int>(QDir(output).entryList(QDir::Files).size());
  std::printf("%-28s %8.2f s, %ld MiB peak resident  (%lld without a picture)\n", "vipsthumbnail (peer)", seconds,
              usage.ru_maxrss / 1024, static_cast<long long>(files.size() - made));
}

// Runs this bench again for one set of files, its output passed on.
int RunSet(const QStringList &args, const QString &set) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), QStringList{set} + args.mid(1));
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
    std::fprintf(stderr, "the run with %s failed\n", qPrintable(set));
    return 1;
  }
  return child.exitCode();
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList args = application.arguments();
  const bool made = args.contains(QStringLiteral("--made"));
  if (!made && !args.contains(QStringLiteral("--fixtures"))) {
    const int fixtures = RunSet(args, QStringLiteral("--fixtures"));
    std::printf("\n");
    std::fflush(stdout);
    return RunSet(args, QStringLiteral("--made")) | fixtures;
  }
  const int count = Argument(args, QStringLiteral("--files"), 2000);
  const QSize size(Argument(args, QStringLiteral("--width"), 4000), Argument(args, QStringLiteral("--height"), 3000));
  QTemporaryDir folder;
  QDir().mkpath(folder.filePath(QStringLiteral("vips")));
  const QStringList files = made ? MakeJpegs(folder.path(), count, size) : LinkFixtures(folder.path(), count);
  if (made) std::printf("%d JPEGs of %dx%d\n", count, size.width(), size.height());
  if (!made)
    std::printf("%lld files: the fixtures (JPEG, TIFF, raw) under distinct names; the service takes their embedded\n"
                "thumbnails where vipsthumbnail decodes every picture: not the same work (see the JPEG run)\n",
                static_cast<long long>(files.size()));
  std::fflush(stdout);
  // The peer first: a child's peak counts this process's size at the fork, which is still small here.
  RunVipsThumbnail(files, folder.filePath(QStringLiteral("vips")));
  ResetPeak();
  const long before = PeakResidentMiB();

  TThumbnailService service;
  int answered = 0;
  int empty = 0;
  service.SetOnThumbnailReady([&](int, const QImage &thumbnail) {
    ++answered;
    empty += thumbnail.isNull() ? 1 : 0;
  });
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < files.size(); ++i) service.RequestThumbnail(i, files[i], QSize(100, 100));
  // Sleeps between turns: a wait with a time limit does not block and would take a processor from the service.
  while (answered < files.size()) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  const double seconds = timer.elapsed() / 1000.0;
  std::printf("%-28s %8.2f s  (%d without a picture)%s\n", "thumbnail service", seconds, empty,
              made ? "" : "  embedded thumbnails: not the peer's work");
  const long peak = PeakResidentMiB();
  std::printf("%-28s %8ld MiB (before the requests %ld MiB, goal 500 MiB) %s\n", "peak resident", peak, before,
              peak < 500 ? "ok" : "MISSED");
  return 0;
}
