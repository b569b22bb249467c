// Times the main window, offscreen, with a home folder of its own and the map panel closed unless
// asked for (the map is timed by map_bench):
//   open:     opens a folder of copies of a real JPEG (distinct names) and, once it is listed, selects
//             every file, as Ctrl+A does; reports the time until the listing is done (a large folder is
//             listed in batches), the records are read and the window settles,
//             and the longest event-loop stall while listing (opening the folder included), while
//             the records are read (selecting them included) and in the 3 s after settling.
//             Each size runs in the same process; the last line gives the growth from the first size
//             to the last against the growth of the file count. The peer is one `exiftool -fast2` run
//             over the same folder.
//             Goals: no stall above 100 ms at 10,000 files; time grows linearly with the files.
//   startup:  the time from creating the window to a ready window whose file list, metadata and
//             preview answer, and to a settled one. Goal: under 2 s on an idle machine. With --map
//             the map panel shows its page (local files only): the window is ready before the page.
//
// usage: window_bench open [--files 2000,10000] [--no-peer] | startup [--map]
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace quorvel;

const QString kPhoto = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg");

// The longest the event loop may wait while a folder of 10,000 files is opened, read and selected.
constexpr qint64 kStallGoalMs = 100;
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
};

TOpenResult Open(const QString &folder, int files) {
  TOpenResult result;
  QTemporaryDir home;
  TfrmQuorvelMain window(HomeFolders(home));
  ShowWithoutMap(window);
  if (!QTest::qWaitFor([&] { return window.Ready(); }, 60000)) {
    std::fprintf(stderr, "the window never became ready\n");
    return result;
  }
  TStallWatch stalls;
  QElapsedTimer clock;
  clock.start();
  stalls.Restart();
  TFileListPanel &list = window.FileList();
  list.BrowseTo(folder);
  if (!QTest::qWaitFor([&] { return !list.IsListing(); }, 600000)) {
    std::fprintf(stderr, "the folder was never listed\n");
    return result;
  }
  result.BrowseMs = clock.elapsed();
  result.StallListing = stalls.Longest();
  stalls.Restart();
  list.SelectAllFiles(false);
  result.SelectMs = clock.elapsed() - result.BrowseMs;
  const bool read = QTest::qWaitFor([&] { return list.AllRecordsRead() && list.Counts().FilesTotal == files; }, 600000);
  result.ReadMs = read ? clock.elapsed() : -1;
  if (!read) std::fprintf(stderr, "the records were never all read\n");
  result.StallReading = stalls.Longest();
  if (!QTest::qWaitFor([&] { return window.IsSettled(); }, 600000)) {
    std::fprintf(stderr, "never settled, waiting for: %s\n", qPrintable(window.Unsettled().join(QStringLiteral(", "))));
    return result;
  }
  result.SettledMs = clock.elapsed();
  stalls.Restart();
  QTest::qWait(3000);
  result.StallAfter = stalls.Longest();
  if (list.Counts().VisibleSelected != files)
    std::fprintf(stderr, "%d of %d files selected\n", list.Counts().VisibleSelected, files);
  return result;
}

qint64 PeerRead(const QString &folder) {
  QElapsedTimer clock;
  clock.start();
  QProcess exiftool;
  exiftool.setStandardOutputFile(QProcess::nullDevice());
  exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-fast2"), QStringLiteral("-q"), QStringLiteral("-j"), folder});
  if (!exiftool.waitForFinished(600000) || exiftool.exitCode() != 0) return -1;
  return clock.elapsed();
}

int OpenCommand(const QList<int> &sizes, bool peer) {
  std::printf("%8s %10s %10s %10s %12s %16s %16s %16s %12s\n", "files", "list ms", "select ms", "read ms", "settled ms", "stall list ms",
              "stall read ms", "stall after ms", "exiftool ms");
  QList<qint64> settled;
  qint64 longestStall = 0;  // of the last, largest size
  for (int files : sizes) {
    QTemporaryDir photos;
    for (int i = 0; i < files; ++i)
      if (!QFile::copy(kPhoto, photos.filePath(QStringLiteral("photo%1.jpg").arg(i, 5, 10, QLatin1Char('0'))))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(kPhoto));
        return 1;
      }
    const TOpenResult result = Open(photos.path(), files);
    const qint64 peerMs = peer ? PeerRead(photos.path()) : -1;
    std::printf("%8d %10lld %10lld %10lld %12lld %16lld %16lld %16lld %12lld\n", files,
                static_cast<long long>(result.BrowseMs), static_cast<long long>(result.SelectMs),
                static_cast<long long>(result.ReadMs), static_cast<long long>(result.SettledMs),
                static_cast<long long>(result.StallListing), static_cast<long long>(result.StallReading),
                static_cast<long long>(result.StallAfter), static_cast<long long>(peerMs));
    std::fflush(stdout);
    if (result.SettledMs < 0) return 1;
    settled.append(result.SettledMs);
    longestStall = std::max({result.StallListing, result.StallReading, result.StallAfter});
  }
  std::printf("longest stall %lld ms at %d files (goal %lld ms) %s\n", static_cast<long long>(longestStall), sizes.last(),
              static_cast<long long>(kStallGoalMs), longestStall < kStallGoalMs ? "ok" : "MISSED");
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
  if (!QTest::qWaitFor([&] { return window.Ready(); }, 60000)) {
    std::fprintf(stderr, "the window never became ready\n");
    return 1;
  }
  const qint64 ready = clock.elapsed();
  if (!QTest::qWaitFor([&] { return window.IsSettled(); }, 60000))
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
