/*
 * Decodes a HEIF file's primary image into a QImage. The context reads the file and yields a
 * handle, the handle is decoded to interleaved RGBA, and the pixels are copied and, if needed,
 * shrunk. A failed step returns a null result while the smart pointers release what was already
 * obtained.
 */
#include "preview/HeifDecoder.h"

#include "common/files/Files.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>

namespace quorvel {

namespace {

struct HeifDeleter {
  void operator()(heif_context *context) const { heif_context_free(context); }
  void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
  void operator()(heif_image *image) const { heif_image_release(image); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// libheif's plug-ins are set up once for the program, before any thread decodes with it.
bool HeifReady() {
  // A function-local static is initialised once even when threads race here; a failed start is
  // remembered, not retried.
  static const bool ready = heif_init(nullptr).code == heif_error_Ok;
  return ready;
}

}  // namespace

TDecodedPicture DecodeHeif(const QString &fileName, const QSize &box) {
  if (!HeifReady() || !FileExists(fileName)) return {};
  const HeifPtr<heif_context> context(heif_context_alloc());
  const QByteArray path = QFile::encodeName(fileName);
  if (!context || heif_context_read_from_file(context.get(), path.constData(), nullptr).code != heif_error_Ok) return {};
  heif_image_handle *primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return {};
  const HeifPtr<heif_image_handle> handle(primary);
  // 64 bits keep the product from overflowing: 70000 x 70000 is 4.9 billion. The check precedes
  // the decode, which allocates the pixels.
  const qint64 width = heif_image_handle_get_width(primary);
  const qint64 height = heif_image_handle_get_height(primary);
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) return {};
  // The decoding applies the file's rotation and mirroring, so the picture comes out upright.
  heif_image *decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
      heif_error_Ok)
    return {};
  const HeifPtr<heif_image> image(decoded);
  int stride = 0;
  const uint8_t *pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  const int shownWidth = heif_image_get_width(decoded, heif_channel_interleaved);
  const int shownHeight = heif_image_get_height(decoded, heif_channel_interleaved);
  if (!pixels || shownWidth <= 0 || shownHeight <= 0) return {};
  TDecodedPicture result;
  // The inner QImage only wraps pixels owned by image, so copy() lets the result outlive it;
  // stride covers padded rows.
  result.Picture = QImage(pixels, shownWidth, shownHeight, stride, QImage::Format_RGBA8888).copy();
  result.FullSize = result.Picture.size();
  result.Decoder = QStringLiteral("libheif");
  // A 4000x3000 picture in a 200x200 box becomes 200x150, while FullSize, set before, stays
  // 4000x3000.
  if (!box.isEmpty() && (shownWidth > box.width() || shownHeight > box.height()))
    result.Picture = result.Picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return result;
}

}  // namespace quorvel
