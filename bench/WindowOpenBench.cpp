// Times the main window, offscreen, with a home folder of its own and the map panel closed unless
// asked for (the map is timed by map_bench):
//   open:     in a settled window, opens a folder of copies of the camera JPEGs of the fixtures (every
//             maker's, under distinct names) and, once it is listed, selects every file, as Ctrl+A does;
//             reports the time until the listing is done (a large folder is listed in slices of a few
//             ms), the records are read and the window settles, the longest event-loop stall while
//             listing (opening the folder included), while the records are read (selecting them
//             included) and in the 3 s after settling, and the peak memory the open added per file.
//             Each size runs in the same process; the last line gives the growth from the first size
//             to the last against the growth of the file count. The peer is `exiv2 -pa` over the same
//             files in its fastest form: one process per core, each over its share of the files.
//             Goals at the largest size: settled before the peer has read the files, no stall above
//             100 ms while listing or reading, at most 8 KB of peak memory per file; time grows
//             linearly with the files.
//   startup:  the time from creating the window to a ready window whose file list, metadata and
//             preview answer, and to a settled one. Goal: under 2 s on an idle machine. With --map
//             the map panel shows its page (local files only): the window is ready before the page.
//
// usage: window_bench open [--files 2000,10000] [--no-peer] | startup [--map]
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/ItemTable.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "RunUntil.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

using namespace quorvel;

const QString kFixtures = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images");

// The longest the event loop may wait while a folder of 10,000 files is opened, read and selected.
constexpr qint64 kStallGoalMs = 100;
// The peak memory that opening a folder may add per file, its record, item and row included.
constexpr qint64 kMemoryGoalBytes = 8 * 1024;
// From creating the window to a ready one.
constexpr qint64 kStartupGoalMs = 2000;

// The longest time the event loop did not come round, seen by a timer that asks every 5 ms.
class TStallWatch {
 public:
  TStallWatch() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const qint64 now = FClock.elapsed();
      FLongest = std::max(FLongest, now - FLast);
      FLast = now;
    });
  }
  void Restart() {
    FClock.start();
    FLast = 0;
    FLongest = 0;
    FTimer.start();
  }
  // A stall still going on when asked counts, too: a synchronous step is one before any tick.
  qint64 Longest() const { return std::max(FLongest, FClock.elapsed() - FLast); }

 private:
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLast = 0;
  qint64 FLongest = 0;
};

// The program folder is the build's own, so that the map page, the zone data and the camera list
// are there as they are beside an installed program.
TSettingsFolders HomeFolders(const QTemporaryDir &home) {
  TSettingsFolders folders;
  folders.ProgramFolder = QStringLiteral(QUORVEL_BIN_DIR "/");
  folders.DocumentsFolder = home.filePath(QStringLiteral("Documents"));
  folders.AppDataFolder = home.filePath(QStringLiteral("data"));
  return folders;
}

void ShowWithoutMap(TfrmQuorvelMain &window) {
  if (QDockWidget *map = window.Dock(QStringLiteral("aqdockMap"))) map->hide();
  window.resize(1040, 780);
  window.show();
}

struct TOpenResult {
  qint64 BrowseMs = 0;  // until the last batch of the folder is listed
  qint64 SelectMs = 0;  // selecting every file, synchronous
  qint64 ReadMs = -1;
  qint64 SettledMs = -1;
  qint64 StallListing = 0;
  qint64 StallReading = 0;
  qint64 StallAfter = 0;
  qint64 PeakBytesPerFile = -1;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 StatusKiB(const QByteArray &field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Gives freed heap back and sets the kernel's peak resident size to the present one, so that the
// peak afterwards is what the next step adds.
void StartMemoryWatch() {
  malloc_trim(0);
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

QString LoadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  if (!load.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(load.readAll().split(' ').mid(0, 3).join(' '));
}

TOpenResult Open(const QString &folder, int files) {
  TOpenResult result;
  QTemporaryDir home;
  TfrmQuorvelMain window(HomeFolders(home));
  ShowWithoutMap(window);
  // Settled, so that what the window loads in the background at start (ExifTool's tag names among
  // it, tens of MB) is not counted as the open's memory.
  if (!bench::RunUntil([&] { return window.Ready() && window.IsSettled(); }, 60000)) {
    std::fprintf(stderr, "the window never settled, waiting for: %s\n",
                 qPrintable(window.Unsettled().join(QStringLiteral(", "))));
    return result;
  }
  TStallWatch stalls;
  QElapsedTimer clock;
  StartMemoryWatch();
  const qint64 residentKiB = StatusKiB("VmRSS");
  clock.start();
  stalls.Restart();
  TFileListPanel &list = window.FileList();
  list.BrowseTo(folder);
  if (!bench::RunUntil([&] { return !list.IsListing(); }, 600000)) {
    std::fprintf(stderr, "the folder was never listed\n");
    return result;
  }
  result.BrowseMs = clock.elapsed();
  result.StallListing = stalls.Longest();
  stalls.Restart();
  list.SelectAllFiles(false);
  result.SelectMs = clock.elapsed() - result.BrowseMs;
  const bool read = bench::RunUntil([&] { return list.AllRecordsRead() && list.Counts().FilesTotal == files; }, 600000);
  result.ReadMs = read ? clock.elapsed() : -1;
  if (!read) std::fprintf(stderr, "the records were never all read\n");
  result.StallReading = stalls.Longest();
  if (!bench::RunUntil([&] { return window.IsSettled(); }, 600000)) {
    std::fprintf(stderr, "never settled, waiting for: %s\n", qPrintable(window.Unsettled().join(QStringLiteral(", "))));
    return result;
  }
  result.SettledMs = clock.elapsed();
  const qint64 peakKiB = StatusKiB("VmHWM");
  if (residentKiB >= 0 && peakKiB >= 0 && files > 0) result.PeakBytesPerFile = (peakKiB - residentKiB) * 1024 / files;
  stalls.Restart();
  bench::RunFor(3000);
  result.StallAfter = stalls.Longest();
  if (list.Counts().VisibleSelected != files)
    std::fprintf(stderr, "%d of %d files selected\n", list.Counts().VisibleSelected, files);
  return result;
}

// The JPEGs of the fixtures that a camera wrote: those whose EXIF names a maker.
QStringList CameraJpegs() {
  const QDir fixtures(kFixtures);
  QStringList found;
  for (const QString &name : fixtures.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    TQelImageDataList list;
    list.AddItem(ikMake);
    TQelImageDataIO reader;
    if (reader.ReadFile(fixtures.filePath(name), &list, false) && list.HasItem(ikMake))
      found << fixtures.filePath(name);
  }
  return found;
}

// Copies of the camera JPEGs in turn, under distinct names; empty when a copy fails.
QStringList CopyPhotos(const QStringList &sources, const QString &folder, int files) {
  QStringList copies;
  for (int i = 0; i < files; ++i) {
    const QString &source = sources.at(i % sources.size());
    copies << QStringLiteral("%1/photo%2-%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName());
    if (!QFile::copy(source, copies.last())) {
      std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(source), qPrintable(folder));
      return {};
    }
  }
  return copies;
}

// `exiv2 -pa` over the files, one process per core over its share; -1 when one of them cannot run.
qint64 PeerRead(const QStringList &files) {
  const int processes = std::max(1, QThread::idealThreadCount());
  const qsizetype share = (files.size() + processes - 1) / processes;
  QElapsedTimer clock;
  clock.start();
  std::vector<std::unique_ptr<QProcess>> running;
  for (qsizetype at = 0; at < files.size(); at += share) {
    running.push_back(std::make_unique<QProcess>());
    running.back()->setStandardOutputFile(QProcess::nullDevice());
    running.back()->setStandardErrorFile(QProcess::nullDevice());
    running.back()->start(QStringLiteral("exiv2"), QStringList{QStringLiteral("-pa")} + files.mid(at, share));
  }
  bool ran = true;
  // exiv2 ends with 1 when a file holds no value of a kind; only a crash or a missing program counts
  for (auto &process : running)
    ran = process->waitForFinished(600000) && process->exitStatus() == QProcess::NormalExit && ran;
  return ran ? clock.elapsed() : -1;
}

bool ReportGoal(const char *what, bool met) {
  std::printf("%-58s %s\n", what, met ? "ok" : "MISSED");
  return met;
}

int OpenCommand(const QList<int> &sizes, bool peer) {
  const QStringList sources = CameraJpegs();
  if (sources.isEmpty()) {
    std::fprintf(stderr, "no camera JPEGs in %s\n", qPrintable(kFixtures));
    return 1;
  }
  std::printf("copies of %lld camera JPEGs of the fixtures; exiv2 -pa in %d processes; load %s\n",
              static_cast<long long>(sources.size()), std::max(1, QThread::idealThreadCount()), qPrintable(LoadAverage()));
  std::printf("%8s %10s %10s %12s %10s %14s %14s %15s %13s\n", "files", "list ms", "read ms", "settled ms", "exiv2 ms",
              "stall list ms", "stall read ms", "stall after ms", "peak B/file");
  QList<qint64> settled;
  TOpenResult last;
  qint64 lastPeerMs = -1;
  for (int files : sizes) {
    QTemporaryDir photos;
    const QStringList copies = CopyPhotos(sources, photos.path(), files);
    if (copies.size() != files) return 1;
    const TOpenResult result = Open(photos.path(), files);
    const qint64 peerMs = peer ? PeerRead(copies) : -1;
    std::printf("%8d %10lld %10lld %12lld %10lld %14lld %14lld %15lld %13lld\n", files,
                static_cast<long long>(result.BrowseMs), static_cast<long long>(result.ReadMs),
                static_cast<long long>(result.SettledMs), static_cast<long long>(peerMs),
                static_cast<long long>(result.StallListing), static_cast<long long>(result.StallReading),
                static_cast<long long>(result.StallAfter), static_cast<long long>(result.PeakBytesPerFile));
    std::fflush(stdout);
    if (result.SettledMs < 0) return 1;
    settled.append(result.SettledMs);
    last = result;
    lastPeerMs = peerMs;
  }
  std::printf("at %d files, load %s:\n", sizes.last(), qPrintable(LoadAverage()));
  char line[120];
  if (lastPeerMs >= 0) {
    std::snprintf(line, sizeof line, "  settled %lld ms, exiv2 -pa %lld ms (settled before it)",
                  static_cast<long long>(last.SettledMs), static_cast<long long>(lastPeerMs));
    ReportGoal(line, last.SettledMs <= lastPeerMs);
  }
  std::snprintf(line, sizeof line, "  longest stall listing %lld ms (goal < %lld ms)", static_cast<long long>(last.StallListing),
                static_cast<long long>(kStallGoalMs));
  ReportGoal(line, last.StallListing < kStallGoalMs);
  std::snprintf(line, sizeof line, "  longest stall reading %lld ms (goal < %lld ms)", static_cast<long long>(last.StallReading),
                static_cast<long long>(kStallGoalMs));
  ReportGoal(line, last.StallReading < kStallGoalMs);
  std::snprintf(line, sizeof line, "  longest stall after settling %lld ms (goal < %lld ms)",
                static_cast<long long>(last.StallAfter), static_cast<long long>(kStallGoalMs));
  ReportGoal(line, last.StallAfter < kStallGoalMs);
  std::snprintf(line, sizeof line, "  peak memory per file %lld bytes (goal <= %lld)", static_cast<long long>(last.PeakBytesPerFile),
                static_cast<long long>(kMemoryGoalBytes));
  ReportGoal(line, last.PeakBytesPerFile >= 0 && last.PeakBytesPerFile <= kMemoryGoalBytes);
  if (sizes.size() > 1 && settled.first() > 0)
    std::printf("growth %d -> %d files: time x%.2f for files x%.2f\n", sizes.first(), sizes.last(),
                static_cast<double>(settled.last()) / static_cast<double>(settled.first()),
                static_cast<double>(sizes.last()) / sizes.first());
  return 0;
}

// With the map: the window is ready before the page is, and the page's time is given apart.
int StartupCommand(bool withMap) {
  QTemporaryDir home;
  QElapsedTimer clock;
  clock.start();
  TfrmQuorvelMain window(HomeFolders(home));
  const qint64 created = clock.elapsed();
  if (withMap) {
    window.resize(1040, 780);
    window.show();
  } else {
    ShowWithoutMap(window);
  }
  if (!bench::RunUntil([&] { return window.Ready(); }, 60000)) {
    std::fprintf(stderr, "the window never became ready\n");
    return 1;
  }
  const qint64 ready = clock.elapsed();
  if (!bench::RunUntil([&] { return window.IsSettled(); }, 60000))
    std::fprintf(stderr, "never settled, waiting for: %s\n", qPrintable(window.Unsettled().join(QStringLiteral(", "))));
  const qint64 settled = clock.elapsed();
  std::printf("%s: created %lld ms, ready %lld ms, settled %lld ms", withMap ? "with map" : "without map",
              static_cast<long long>(created), static_cast<long long>(ready), static_cast<long long>(settled));
  if (withMap)
    std::printf(", map page %s", window.MapHost()->View().Map().IsReady() ? "loaded" : "not loaded");
  std::printf("\nready in %lld ms (goal %lld ms on an idle machine) %s\n", static_cast<long long>(ready),
              static_cast<long long>(kStartupGoalMs), ready < kStartupGoalMs ? "ok" : "MISSED");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine's sandbox cannot start as root; without this the window's map process ends the run.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  const QStringList args = QCoreApplication::arguments();
  const QString command = args.value(1);
  if (command == QLatin1String("startup")) {
    // The map page reaches nothing beyond this machine.
    TMapView::RestrictToLocalAddresses();
    return StartupCommand(args.contains(QStringLiteral("--map")));
  }
  if (command != QLatin1String("open")) {
    std::fprintf(stderr, "usage: window_bench open [--files 2000,10000] [--no-peer] | startup [--map]\n");
    return 2;
  }
  QList<int> sizes{2000, 10000};
  const qsizetype at = args.indexOf(QStringLiteral("--files"));
  if (at > 0 && at + 1 < args.size()) {
    sizes.clear();
    for (const QString &size : args.at(at + 1).split(QLatin1Char(','))) sizes.append(size.toInt());
  }
  return OpenCommand(sizes, !args.contains(QStringLiteral("--no-peer")));
}
