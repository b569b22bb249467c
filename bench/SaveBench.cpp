// Saves one caption through the save queue into copies of a small camera JPEG (100, 1,000 and 5,000 of
// them) and of a 12 MP JPEG (500), and writes the same tags into a second set of copies with plain
// ExifTool in its fastest form: as many processes as the queue has save threads, each over its share of
// the files. Goals: the queue within 1.5 times of ExifTool in each run, and its time per file flat (within
// 30%) from 100 to 5,000 files. A third set gets the same from plain ExifTool together with the copy
// into XMP that a save of a file without XMP has ExifTool make: what ExifTool alone needs for the
// queue's work, so that the queue's own share shows ("over copy"). With --kill N, a save of N small files
// through qvinfo is killed once about half of them are written and resumed by a second run: every file
// must then hold the caption and nothing of the killed run be left beside them.
//
// usage: save_bench [--threads N] [--small N,N,...] [--large N] [--kill N]
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include "common/files/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <signal.h>
#include <sys/stat.h>

namespace {

using namespace quorvel;

const QString kCaption = QStringLiteral("Harbour at dusk, seen from the old lighthouse");
const QString kSmallFixture = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg");

QString Option(const QStringList &args, const QString &name, const QString &value) {
  const qsizetype at = args.indexOf(name);
  return at > 0 && at + 1 < args.size() ? args[at + 1] : value;
}

QStringList CopyFile(const QString &source, const QString &folder, int count) {
  QDir().mkpath(folder);
  QStringList files;
  for (int i = 0; i < count; ++i) {
    const QString copy = folder + QStringLiteral("/%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
    QFile::copy(source, copy);
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    files << copy;
  }
  return files;
}

// A 12 MP JPEG of a few MB, as a camera writes, with the small fixture's camera tags.
QString MakeLargeJpeg(const QString &folder) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 4000, 3000);
  gradient.setColorAt(0, QColor(20, 40, 90));
  gradient.setColorAt(1, QColor(230, 160, 60));
  painter.fillRect(image.rect(), gradient);
  for (qint64 i = 0; i < 4000; ++i) {
    painter.setPen(QColor(static_cast<int>(i % 256), static_cast<int>(i * 7 % 256), static_cast<int>(i * 13 % 256)));
    painter.drawLine(static_cast<int>(i * 7919 % 4000), static_cast<int>(i * 104729 % 3000),
                     static_cast<int>(i * 1299709 % 4000), static_cast<int>(i * 15485863 % 3000));
  }
  painter.end();
  const QString file = folder + QStringLiteral("/large.jpg");
  image.save(file, "JPG", 92);
  RunAndCapture(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                             QStringLiteral("-TagsFromFile"), kSmallFixture, QStringLiteral("-all:all"),
                                             file});
  return file;
}

double SaveThroughQueue(const QString &folder, const QStringList &files, int threads, int &errors) {
  TSettingsFolders folders = TSettingsFolders::Defaults();
  folders.DocumentsFolder = folder + QStringLiteral("/data");
  QDir().mkpath(folders.DocumentsFolder + QStringLiteral("/Quorvel_beta"));
  TSettings settings(folders, MakeSettingsLists);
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

QStringList CaptionArguments() {
  return {QStringLiteral("-IPTC:Caption-Abstract=") + kCaption, QStringLiteral("-XMP-dc:Description=") + kCaption,
          QStringLiteral("-EXIF:ImageDescription=") + kCaption};
}

// The caption after the save's copy of the EXIF, GPS and IPTC values into XMP, in one command as the save has it.
QStringList CopyAndCaptionArguments() {
  TExifToolParams copy(65001);
  copy.AddMirrorBlock(false, false, false);
  return copy.GetArguments() + CaptionArguments();
}

// The same tags written by plain ExifTool processes, each over its share of the files.
double SaveWithExifTool(const QString &folder, const QStringList &files, int processes, const QStringList &tags) {
  QElapsedTimer timer;
  timer.start();
  std::vector<std::unique_ptr<QProcess>> running;
  for (int p = 0; p < processes; ++p) {
    QByteArray list;
    for (qsizetype i = p; i < files.size(); i += processes) list += files[i].toUtf8() + '\n';
    if (list.isEmpty()) continue;
    const QString listFile = folder + QStringLiteral("/files%1.txt").arg(p);
    QFile out(listFile);
    out.open(QIODevice::WriteOnly);
    out.write(list);
    out.close();
    auto process = std::make_unique<QProcess>();
    const QStringList options{QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("-overwrite_original")};
    process->start(QStringLiteral("exiftool"), options + tags + QStringList{QStringLiteral("-@"), listFile});
    running.push_back(std::move(process));
  }
  for (const auto &process : running) {
    // A bench may take long, but never waits for ever: an hour covers the largest run on a slow machine.
    if (!process->waitForFinished(60 * 60 * 1000)) process->kill();
    if (process->exitCode() != 0) std::fprintf(stderr, "exiftool: %s\n", process->readAllStandardError().left(500).constData());
  }
  return timer.nsecsElapsed() / 1e9;
}

struct Result {
  QString Name;
  int Files = 0;
  double ExifTool = 0;
  double WithCopy = 0;
  double Ours = 0;
  int Errors = 0;
  double Ratio() const { return Ours / ExifTool; }
  double MsPerFile() const { return 1000 * Ours / Files; }
};

Result Run(const QString &name, const QString &source, int files, int threads) {
  QTemporaryDir folder;
  Result result;
  result.Name = name;
  result.Files = files;
  const QStringList ours = CopyFile(source, folder.filePath(QStringLiteral("queue")), files);
  const QStringList theirs = CopyFile(source, folder.filePath(QStringLiteral("exiftool")), files);
  const QStringList copied = CopyFile(source, folder.filePath(QStringLiteral("exiftool-copy")), files);
  result.ExifTool = SaveWithExifTool(folder.filePath(QStringLiteral("exiftool")), theirs, threads, CaptionArguments());
  result.WithCopy =
      SaveWithExifTool(folder.filePath(QStringLiteral("exiftool-copy")), copied, threads, CopyAndCaptionArguments());
  result.Ours = SaveThroughQueue(folder.filePath(QStringLiteral("queue")), ours, threads, result.Errors);
  std::printf("%-6s %6d %12.2f s %10.2f s %10.2f s %7.2f x %9.2f x %9.1f ms  %d failed  %s\n", qPrintable(name), files,
              result.ExifTool, result.WithCopy, result.Ours, result.Ratio(), result.Ours / result.WithCopy,
              result.MsPerFile(), result.Errors, result.Ratio() <= 1.5 ? "ok" : "MISSED");
  std::fflush(stdout);
  return result;
}

quint64 Inode(const QString &file) {
  struct stat info {};
  return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
}

// A save replaces each file by ExifTool's new copy of it: a file with another inode is written.
int CountWritten(const QStringList &files, const std::vector<quint64> &inodes) {
  int written = 0;
  for (qsizetype i = 0; i < files.size(); ++i) written += Inode(files[i]) != inodes[static_cast<size_t>(i)] ? 1 : 0;
  return written;
}

int CountCaptioned(const QStringList &files) {
  const TRunResult read = RunAndCapture(QStringLiteral("exiftool"),
                                        QStringList{QStringLiteral("-j"), QStringLiteral("-IPTC:Caption-Abstract"),
                                                    QStringLiteral("-XMP-dc:Description")} + files,
                                        60 * 60 * 1000);
  int captioned = 0;
  for (const QJsonValue &file : QJsonDocument::fromJson(read.Output).array()) {
    const QJsonObject tags = file.toObject();
    if (tags.value(QStringLiteral("Caption-Abstract")).toString() == kCaption &&
        tags.value(QStringLiteral("Description")).toString() == kCaption)
      ++captioned;
  }
  return captioned;
}

bool KillAndResume(int files) {
  QTemporaryDir folder;
  const QString images = folder.filePath(QStringLiteral("kill"));
  const QStringList copies = CopyFile(kSmallFixture, images, files);
  std::vector<quint64> inodes;
  for (const QString &file : copies) inodes.push_back(Inode(file));
  const QString qvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");
  const QStringList data{QStringLiteral("set"), QStringLiteral("--data-folder"), folder.filePath(QStringLiteral("data"))};

  QElapsedTimer timer;
  timer.start();
  QProcess first;
  first.setStandardOutputFile(QProcess::nullDevice());
  first.start(qvinfo, data + copies + QStringList{QStringLiteral("Caption=") + kCaption});
  int written = 0;
  const QDeadlineTimer deadline(60 * 60 * 1000);
  while (!first.waitForFinished(100) && !deadline.hasExpired()) {
    written = CountWritten(copies, inodes);
    if (written >= files / 2) break;
  }
  if (first.state() != QProcess::Running) {
    std::printf("kill    %6d  the save ended before half of the files were written  MISSED\n", files);
    return false;
  }
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished(60 * 1000);
  const double killedAt = timer.nsecsElapsed() / 1e9;
  written = CountWritten(copies, inodes);

  timer.restart();
  const TRunResult second = RunAndCapture(qvinfo, data, 60 * 60 * 1000);
  const double resumed = timer.nsecsElapsed() / 1e9;
  const int captioned = CountCaptioned(copies);
  const QStringList left =
      QDir(images).entryList({QStringLiteral("*_exiftool_tmp"), QStringLiteral(".*.qvsave")}, QDir::Files | QDir::Hidden);
  const bool met = second.ExitCode == 0 && captioned == files && left.isEmpty();
  std::printf("kill    %6d  killed after %.1f s with %d written; resumed in %.1f s: %d hold the caption, %lld left "
              "beside them  %s\n",
              files, killedAt, written, resumed, captioned, static_cast<long long>(left.size()), met ? "ok" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList args = application.arguments();
  int threads = Option(args, QStringLiteral("--threads"), QStringLiteral("0")).toInt();
  if (threads <= 0) threads = std::max(1, QThread::idealThreadCount());
  QList<int> small;
  for (const QString &count : Option(args, QStringLiteral("--small"), QStringLiteral("100,1000,5000")).split(u','))
    if (count.toInt() > 0) small << count.toInt();
  const int large = Option(args, QStringLiteral("--large"), QStringLiteral("500")).toInt();

  std::printf("one caption through the save queue (%d save threads) against %d plain ExifTool processes\n", threads,
              threads);
  std::printf("%-6s %6s %14s %12s %12s %9s %11s %12s\n", "files", "count", "exiftool", "+copy", "ours", "ratio",
              "over copy", "ours/file");
  std::vector<Result> smallResults;
  for (int count : small) smallResults.push_back(Run(QStringLiteral("small"), kSmallFixture, count, threads));
  if (large > 0) {
    QTemporaryDir folder;
    Run(QStringLiteral("large"), MakeLargeJpeg(folder.path()), large, threads);
  }
  if (smallResults.size() >= 2) {
    const Result &first = smallResults.front();
    double worst = 0;
    for (const Result &result : smallResults) worst = std::max(worst, std::abs(result.MsPerFile() / first.MsPerFile() - 1));
    std::printf("time per file against %d files: at most %.0f%% off (goal within 30%%) %s\n", first.Files, 100 * worst,
                worst <= 0.3 ? "ok" : "MISSED");
  }
  const int kill = Option(args, QStringLiteral("--kill"), QStringLiteral("0")).toInt();
  if (kill > 0) KillAndResume(kill);
  return 0;
}
