// Saves one caption into 500 real JPEGs (the fixtures copied under distinct names) through the save
// queue, and writes the same caption into a second set of copies with one exiftool run, against the
// goal of staying within 3 times of that run.
//
// usage: save_bench [--images N] [--threads N]
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "settings/Settings.h"

#include "common/files/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace quorvel;

const QString kCaption = QStringLiteral("Harbour at dusk, seen from the old lighthouse");

int Argument(const QStringList &args, const QString &name, int value) {
  const qsizetype at = args.indexOf(name);
  return at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : value;
}

QStringList CopyFixtures(const QString &folder, int images) {
  const QDir fixtures(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images"));
  const QStringList jpegs = fixtures.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  QDir().mkpath(folder);
  QStringList files;
  for (int i = 0; i < images && !jpegs.isEmpty(); ++i) {
    const QString jpeg = jpegs.at(i % jpegs.size());
    const QString copy = folder + QStringLiteral("/%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(jpeg);
    QFile::copy(fixtures.filePath(jpeg), copy);
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    files << copy;
  }
  return files;
}

double SaveThroughQueue(const QString &folder, const QStringList &files, int threads, int &errors) {
  TSettingsFolders folders = TSettingsFolders::Defaults();
  folders.DocumentsFolder = folder + QStringLiteral("/data");
  QDir().mkpath(folders.DocumentsFolder + QStringLiteral("/Quorvel_beta"));
  TSettings settings(folders);
  std::vector<TImageDataPtr> records;
  for (const QString &file : files) {
    TImageDataPtr record = TImageData::CreateEmpty(file);
    record->EnsureLoaded();
    record->SetValue(TImageDataItemType::IptcCaption, Variant(kCaption));
    records.push_back(record);
  }
  TImageDataQueue queue(settings, threads);
  queue.OnDone = [&](const TImageDataPtr &record, TImageDataLogItems &log) {
    if (!record->FLastSaveError) return;
    if (errors++ < 3 && log.GetCount() > 0) {
      std::fprintf(stderr, "%s\n", log.GetItem(log.GetCount() - 1)->GetReportText().constData());
    }
  };
  QElapsedTimer timer;
  timer.start();
  queue.Add(records);
  // Sleeps until the save threads report, as the program's event loop does: a loop that polls would
  // take a processor from them.
  while (queue.GetPendingCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return timer.nsecsElapsed() / 1e9;
}

double SaveWithOneExifToolRun(const QString &folder) {
  QElapsedTimer timer;
  timer.start();
  const TRunResult run = RunAndCapture(
      QStringLiteral("exiftool"),
      {QStringLiteral("-m"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Caption-Abstract=") + kCaption,
       QStringLiteral("-XMP-dc:Description=") + kCaption, QStringLiteral("-EXIF:ImageDescription=") + kCaption,
       QStringLiteral("-ext"), QStringLiteral("jpg"), folder});
  if (!run.Exited() || run.ExitCode != 0) std::fprintf(stderr, "exiftool: %s\n", run.Errors.left(500).constData());
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  const int images = Argument(application.arguments(), QStringLiteral("--images"), 500);
  const int threads = Argument(application.arguments(), QStringLiteral("--threads"), 0);
  QTemporaryDir folder;
  const QStringList ours = CopyFixtures(folder.filePath(QStringLiteral("queue")), images);
  CopyFixtures(folder.filePath(QStringLiteral("exiftool")), images);

  int errors = 0;
  const double queue = SaveThroughQueue(folder.filePath(QStringLiteral("queue")), ours, threads, errors);
  const double exifTool = SaveWithOneExifToolRun(folder.filePath(QStringLiteral("exiftool")));
  const double ratio = queue / exifTool;
  std::printf("one caption into %lld JPEGs\n", static_cast<long long>(ours.size()));
  std::printf("%-32s %8.2f s  (%d failed)\n", "save queue", queue, errors);
  std::printf("%-32s %8.2f s\n", "one exiftool run", exifTool);
  std::printf("%-32s %8.2f x  (goal 3 x) %s\n", "ratio", ratio, ratio <= 3 ? "ok" : "MISSED");
  return 0;
}
