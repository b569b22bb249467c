#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace quorvel {

// Called on the user-interface thread with the thumbnail of an item; a null image means the file
// has none (the list then keeps the file's icon). The list drops answers for items it no longer has.
using TThumbnailReadyEvent = std::function<void(int itemId, const QImage &thumbnail)>;

// Where the file list gets its thumbnails from. The list asks for the visible cells that have none
// yet; the source answers later, possibly from another thread, but always calls the ready handler on
// the user-interface thread.
class IThumbnailSource {
 public:
  virtual ~IThumbnailSource() = default;

  // The list sets its handler once, before the first request.
  virtual void SetOnThumbnailReady(TThumbnailReadyEvent handler) = 0;
  // Asks for a thumbnail of the file fitting into box (aspect ratio kept). Asking again for an id
  // already asked for is harmless.
  virtual void RequestThumbnail(int itemId, const QString &path, const QSize &box) = 0;
  // The item is gone or scrolled away: an answer not yet given need not come.
  virtual void CancelThumbnail(int itemId) = 0;
};

}  // namespace quorvel
