// Times the preview and the thumbnails on made JPEGs (camera-sized, 12 megapixels by default):
//   step:        steps through 200 files as the file list's focus does, with read-ahead of the next one;
//                reports the mean and worst time from a request to its picture on the view.
//                Goal: mean step at most 150 ms, no step above 500 ms, on two cores.
//   thumbnails:  asks the thumbnail service for 500 files at once, as a folder opened in the thumbnail
//                view does; reports the time until the last answer.
//                Goal: 500 thumbnails within 10 s on two cores (the JPEG plug-in decodes scaled).
//
// usage: preview_bench step|thumbnails [--files N] [--width W --height H]
#include "mainwindow/filelist/ThumbnailService.h"
#include "preview/ui/ImageView.h"
#include "RunUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using namespace quorvel;

// Writes count JPEGs with gradients and noise-like detail, so they compress like photographs.
QStringList MakeJpegs(const QTemporaryDir &dir, int count, const QSize &size) {
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), (x ^ y) & 255);
  }
  const QString first = dir.filePath("000.jpg");
  picture.save(first, "JPEG", 90);
  QStringList files{first};
  for (int i = 1; i < count; ++i) {
    const QString file = dir.filePath(QStringLiteral("%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    QFile::copy(first, file);
    files << file;
  }
  return files;
}

int Step(const QStringList &files) {
  QWidget panel;
  panel.resize(800, 600);
  panel.show();
  TImageView view;
  view.SetParentPanel(&panel);
  QString shown;
  view.OnImageShown = [&](TImageView *v) { shown = v->GetShownFile(); };
  double total = 0;
  double worst = 0;
  for (int i = 0; i < files.size(); ++i) {
    QElapsedTimer timer;
    timer.start();
    view.LoadImage(files[i], i + 1 < files.size() ? files[i + 1] : QString(), 1);
    if (!bench::RunUntil([&] { return shown == files[i]; }, 30000)) {
      std::fprintf(stderr, "step %d never showed its file\n", i);
      return 1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    total += ms;
    worst = std::max(worst, ms);
  }
  std::printf("steps: %lld  mean: %.1f ms  worst: %.1f ms  (goal: mean <= 150 ms, worst <= 500 ms)\n",
              static_cast<long long>(files.size()), total / double(files.size()), worst);
  return 0;
}

int Thumbnails(const QStringList &files) {
  TThumbnailService service;
  int answered = 0;
  service.SetOnThumbnailReady([&](int, const QImage &) { ++answered; });
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < files.size(); ++i) service.RequestThumbnail(i, files[i], QSize(100, 100));
  if (!bench::RunUntil([&] { return answered == files.size(); }, 600000)) return 1;
  std::printf("thumbnails: %d  time: %.2f s  (goal: 500 within 10 s)\n", answered, double(timer.elapsed()) / 1000.0);
  return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  if (args.isEmpty() || (args[0] != "step" && args[0] != "thumbnails")) {
    std::fprintf(stderr, "usage: preview_bench step|thumbnails [--files N] [--width W --height H]\n");
    return 2;
  }
  const bool step = args[0] == "step";
  int count = step ? 200 : 500;
  QSize size(4000, 3000);
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--files") count = args[i + 1].toInt();
    if (args[i] == "--width") size.setWidth(args[i + 1].toInt());
    if (args[i] == "--height") size.setHeight(args[i + 1].toInt());
  }
  if (count < 1 || size.isEmpty()) return 2;
  QTemporaryDir dir;
  const QStringList files = MakeJpegs(dir, count, size);
  return step ? Step(files) : Thumbnails(files);
}
