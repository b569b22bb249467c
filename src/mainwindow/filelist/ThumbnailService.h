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

// Makes the file list's thumbnails on a pool of at most as many threads as the machine has cores.
// Newer requests run first (they are the cells now visible); every request reads with its own
// objects. Answers come on the thread that created the service; a null image means none could be made.
class TThumbnailService : public IThumbnailSource {
 public:
  explicit TThumbnailService(const TThumbsManager &options = TThumbsManager());
  ~TThumbnailService() override;
  TThumbnailService(const TThumbnailService &) = delete;
  TThumbnailService &operator=(const TThumbnailService &) = delete;

  void SetOnThumbnailReady(TThumbnailReadyEvent handler) override;
  void RequestThumbnail(int itemId, const QString &path, const QSize &box) override;
  void CancelThumbnail(int itemId) override;
  // Waits until every started request has answered or been dropped (for tests and shut-down).
  void WaitForDone();

 private:
  struct TShared;
  TThumbnailRequest RequestFor(const QSize &box) const;

  TThumbsManager FOptions;
  std::shared_ptr<TShared> FShared;
  QObject FContext;  // answers are queued to this object's thread and dropped once it is gone
  QThreadPool FPool;
  int FPriority = 0;
};

}  // namespace quorvel
