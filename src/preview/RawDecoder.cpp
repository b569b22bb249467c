#include "preview/RawDecoder.h"

#include "common/files/Files.h"
#include "imagedata/reader/LibRawImage.h"
#include "preview/PictureDecoders.h"

#include <QFile>
#include <QFileInfo>

#include <libraw/libraw.h>

#include <memory>

namespace quorvel {

namespace {

// LibRaw prints data errors of damaged files to standard error; a null picture reports them here.
void IgnoreDataError(void *, const char *, const int) {}

std::unique_ptr<LibRaw> OpenRaw(const QString &fileName) {
  if (!FileExists(fileName)) return nullptr;
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  raw->set_dataerror_handler(IgnoreDataError, nullptr);
  if (raw->open_file(QFile::encodeName(fileName).constData()) != LIBRAW_SUCCESS) return nullptr;
  return raw;
}

bool WithinLimit(qint64 width, qint64 height) {
  return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

// A file far smaller than its raw pixels need holds none of them (a stripped sample, a cut copy):
// LibRaw would make a blank picture of the size its header gives. Even lossy raw data takes more than
// half a bit a pixel.
bool HoldsRawData(const QString &fileName, qint64 width, qint64 height) {
  return QFileInfo(fileName).size() * 16 >= width * height;
}

QImage FromBitmap(const libraw_processed_image_t *image) {
  if (image->colors == 3 && image->bits == 8) {
    return QImage(image->data, image->width, image->height, image->width * 3, QImage::Format_RGB888).copy();
  }
  if (image->colors == 1 && image->bits == 8) {
    return QImage(image->data, image->width, image->height, image->width, QImage::Format_Grayscale8).copy();
  }
  return {};
}

// LibRaw asks between its stages; a non-zero answer cancels the decoding.
int StopCallback(void *data, LibRaw_progress, int, int) {
  const auto *stop = static_cast<const std::atomic_bool *>(data);
  return stop != nullptr && stop->load() ? 1 : 0;
}

}  // namespace

QImage DecodeRawEmbeddedPreview(const QString &fileName, const QSize &box) {
  const auto raw = OpenRaw(fileName);
  if (!raw || !WithinLimit(raw->imgdata.thumbnail.twidth, raw->imgdata.thumbnail.theight)) return {};
  if (raw->unpack_thumb() != LIBRAW_SUCCESS) return {};
  int error = 0;
  const TLibRawImage thumb(raw->dcraw_make_mem_thumb(&error));
  if (!thumb) return {};
  if (thumb->type == LIBRAW_IMAGE_JPEG) {
    return DecodeBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(thumb->data), int(thumb->data_size)), box);
  }
  if (thumb->type != LIBRAW_IMAGE_BITMAP) return {};
  const QImage picture = FromBitmap(thumb.get());
  if (box.isEmpty() || picture.isNull()) return picture;
  return picture.scaled(picture.size().boundedTo(box).expandedTo(QSize(1, 1)), Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

QImage DecodeRawFull(const QString &fileName, bool halfSize, const std::atomic_bool *stop) {
  const auto raw = OpenRaw(fileName);
  if (raw) raw->set_progress_handler(StopCallback, const_cast<std::atomic_bool *>(stop));
  if (!raw || !WithinLimit(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height) ||
      !HoldsRawData(fileName, raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height))
    return {};
  raw->imgdata.params.half_size = halfSize ? 1 : 0;
  raw->imgdata.params.use_camera_wb = 1;
  if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS) return {};
  int error = 0;
  const TLibRawImage image(raw->dcraw_make_mem_image(&error));
  if (!image || image->type != LIBRAW_IMAGE_BITMAP) return {};
  return FromBitmap(image.get());
}

}  // namespace quorvel
