// Saves one changed field on 200 images through the save queue and the real ExifTool, and reports
// images per second with one save thread and with one per processor.
//
// usage: savequeue_bench [--images N]
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <thread>

namespace {

using namespace quorvel;

double SaveAll(const QString &folder, int images, int threads) {
  TSettingsFolders folders = TSettingsFolders::Defaults();
  folders.DocumentsFolder = folder + QStringLiteral("/data-%1").arg(threads);
  QDir().mkpath(folders.DocumentsFolder + QStringLiteral("/Quorvel_beta"));
  TSettings settings(folders, MakeSettingsLists);
  std::vector<TImageDataPtr> records;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkYellow);
  for (int i = 0; i < images; ++i) {
    const QString file = folder + QStringLiteral("/t%1-%2.jpg").arg(threads).arg(i);
    picture.save(file);
    TImageDataPtr record = TImageData::CreateEmpty(file);
    record->EnsureLoaded();
    record->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Bench %1").arg(i)));
    records.push_back(record);
  }
  TImageDataQueue queue(settings, threads);
  int errors = 0;
  queue.OnDone = [&](const TImageDataPtr &record, TImageDataLogItems &) { errors += record->FLastSaveError ? 1 : 0; };
  QElapsedTimer timer;
  timer.start();
  queue.Add(records);
  // Sleeps until the save threads report, as the program's event loop does: a loop that polls would
  // take a processor from them.
  while (queue.GetPendingCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (errors > 0) std::fprintf(stderr, "%d saves failed\n", errors);
  return images / seconds;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  int images = 200;
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--images"));
  if (at > 0 && at + 1 < args.size()) images = args.at(at + 1).toInt();
  QTemporaryDir folder;
  const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::printf("saving one field on %d images through the queue\n", images);
  std::printf("  1 save thread:   %.1f images/s\n", SaveAll(folder.path(), images, 1));
  std::printf("  %d save threads: %.1f images/s\n", processors, SaveAll(folder.path(), images, processors));
  return 0;
}
