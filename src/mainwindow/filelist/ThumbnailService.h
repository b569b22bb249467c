#pragma once

#include "mainwindow/filelist/ThumbnailSource.h"
#include "mainwindow/filelist/VirtualThumbnails.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace quorvel {

// Makes a thumbnail of a file on a thread of the service; a null image when none can be made.
using TThumbnailMaker = std::function<QImage(const QString &path, const TThumbnailRequest &request)>;

// Makes the file list's thumbnails on a pool of at most as many threads as the machine has cores.
// Newer requests run first (they are the cells now visible); every request reads with its own
// objects. Answers come on the thread that created the service; a null image means none could be made.
// Its end waits a bounded time for thumbnails still being made: a read that does not return (a drive
// that no longer answers) is left to end with the program, and its answer goes nowhere.
class TThumbnailService : public IThumbnailSource {
 public:
  static constexpr int kEndWaitMs = 5000;

  explicit TThumbnailService(const TThumbsManager &options = TThumbsManager());
  ~TThumbnailService() override;
  TThumbnailService(const TThumbnailService &) = delete;
  TThumbnailService &operator=(const TThumbnailService &) = delete;

  void SetOnThumbnailReady(TThumbnailReadyEvent handler) override;
  void RequestThumbnail(int itemId, const QString &path, const QSize &box) override;
  void CancelThumbnail(int itemId) override;
  // Waits until every started request has answered or been dropped (for tests and shut-down).
  void WaitForDone();
  // The maker of the thumbnails (CreateThumbnail's picture unless set), before the first request.
  void SetMaker(TThumbnailMaker maker) { FMaker = std::move(maker); }

 private:
  struct TShared;
  TThumbnailRequest RequestFor(const QSize &box) const;

  TThumbsManager FOptions;
  TThumbnailMaker FMaker;
  std::shared_ptr<TShared> FShared;
  QObject FContext;  // answers are queued to this object's thread and dropped once it is gone
  std::unique_ptr<QThreadPool> FPool = std::make_unique<QThreadPool>();
  int FPriority = 0;
};

}  // namespace quorvel
