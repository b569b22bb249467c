#include "mainwindow/filelist/ThumbnailService.h"

#include "common/files/Logger.h"
#include "common/files/PoolJob.h"
#include "preview/PictureDecoders.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <map>

namespace quorvel {

namespace {

// The desktop's thumbnailers stand in for files outside the own list (RW2, NRW, ARW...): here they are
// the decoders the preview uses, and the file's icon only where none knows the file.
bool HasOwnDecoder(const QString &path) { return DecoderForFile(path).Kind != TDecoderKind::None; }

}  // namespace

// The requests still wanted, by item, each with the serial of its newest request, and where answers go
// while the service lasts.
struct TThumbnailService::TShared {
  QMutex WantedLock;
  std::map<int, quint64> Wanted;
  quint64 NextSerial = 0;
  QObject *Context = nullptr;
  TThumbnailReadyEvent OnReady;

  bool IsWanted(int itemId, quint64 serial) {
    QMutexLocker locker(&WantedLock);
    const auto found = Wanted.find(itemId);
    return found != Wanted.end() && found->second == serial;
  }

  // Queues the answer to the service's thread, unless the service has ended meanwhile.
  void Answer(const std::weak_ptr<TShared> &weak, int itemId, quint64 serial, const QImage &thumbnail) {
    QMutexLocker locker(&WantedLock);
    if (Context == nullptr) return;
    QMetaObject::invokeMethod(
        Context,
        [weak, itemId, serial, thumbnail] {
          const std::shared_ptr<TShared> owner = weak.lock();
          if (!owner || !owner->IsWanted(itemId, serial)) return;
          {
            QMutexLocker answered(&owner->WantedLock);
            owner->Wanted.erase(itemId);
          }
          if (owner->OnReady) owner->OnReady(itemId, thumbnail);
        },
        Qt::QueuedConnection);
  }
};

TThumbnailService::TThumbnailService(const TThumbsManager &options)
    : FOptions(options),
      FMaker([](const QString &path, const TThumbnailRequest &request) {
        const std::unique_ptr<TThumbInfo> info = CreateThumbnail(path, request);
        return info ? info->Thumbnail : QImage();
      }),
      FShared(std::make_shared<TShared>()) {
  FShared->Context = &FContext;
  FPool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TThumbnailService::~TThumbnailService() {
  {
    QMutexLocker locker(&FShared->WantedLock);
    FShared->Wanted.clear();
    FShared->Context = nullptr;
  }
  FPool->clear();
  if (!FPool->waitForDone(kEndWaitMs)) {
    // The pool would wait for its threads when it goes: it stays, and the system ends them with the program.
    GLog(lcError, QStringLiteral("A thumbnail was still being made after %1 s; the program does not wait for it")
                      .arg(kEndWaitMs / 1000));
    static_cast<void>(FPool.release());
  }
}

void TThumbnailService::SetOnThumbnailReady(TThumbnailReadyEvent handler) { FShared->OnReady = std::move(handler); }

TThumbnailRequest TThumbnailService::RequestFor(const QSize &box) const {
  TThumbnailRequest request;
  request.BoxWidth = box.width() > 0 ? box.width() : FOptions.MaxThumbWidth;
  request.BoxHeight = box.height() > 0 ? box.height() : FOptions.MaxThumbHeight;
  request.Background = Qt::white;
  request.UseEmptyBitmapWhenNil = FOptions.UseEmptyBitmapWhenNil;
  request.UseExifOrientation = FOptions.UseExifOrientation;
  request.UseExifThumbnail = FOptions.UseExifThumbnail;
  request.UseSubsampling = FOptions.UseSubsampling;
  return request;
}

void TThumbnailService::RequestThumbnail(int itemId, const QString &path, const QSize &box) {
  quint64 serial = 0;
  {
    QMutexLocker locker(&FShared->WantedLock);
    serial = ++FShared->NextSerial;
    FShared->Wanted[itemId] = serial;
  }
  const TThumbnailRequest request = RequestFor(box);
  const int kind = FOptions.GetThumbnailKind(path, false);
  std::weak_ptr<TShared> weak = FShared;
  StartPoolJob(
      *FPool,
      [weak, maker = FMaker, itemId, serial, path, request, kind] {
        std::shared_ptr<TShared> shared = weak.lock();
        if (!shared || !shared->IsWanted(itemId, serial)) return;
        QImage thumbnail;
        if (kind == kThumbOwnExtraction || (kind == kThumbShellExtraction && HasOwnDecoder(path)))
          thumbnail = maker(path, request);
        shared->Answer(weak, itemId, serial, thumbnail);
      },
      ++FPriority);
}

void TThumbnailService::CancelThumbnail(int itemId) {
  QMutexLocker locker(&FShared->WantedLock);
  FShared->Wanted.erase(itemId);
}

void TThumbnailService::WaitForDone() { FPool->waitForDone(); }

}  // namespace quorvel
