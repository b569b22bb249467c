/*
 * Turns an image file into a JPEG thumbnail: a loader chosen by extension yields a picture, which
 * is then scaled, framed if asked, encoded in memory and written to the target. A raw preview can
 * fail in two ways, by an Error or by a null picture, and CreateJpegThumbnail brings both to the
 * same null test before it tries full decoding. No state is kept between calls.
 */
#include "mapobjects/ExportThumbnails.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include "common/base/Errors.h"
#include "common/files/SafeFileWriter.h"
#include "common/geometry/RectTools.h"
#include "imagedata/reader/EmbeddedPreviews.h"
#include "preview/PictureDecoders.h"
#include "preview/RawDecoder.h"

namespace quorvel {

namespace {

// Orientation 6 turns the picture a quarter clockwise and 8 a quarter counter-clockwise; any other
// value returns it as it is.
QImage TurnedUpright(const QImage &picture, int orientation) {
  if (orientation == 6) return picture.transformed(QTransform().rotate(90));
  if (orientation == 8) return picture.transformed(QTransform().rotate(-90));
  return picture;
}

bool IsLandscape(const QImage &picture) { return picture.width() > picture.height(); }

QImage LoadNormal(const QString &fileName, const QString &extension, const QSize &box) {
  QByteArray stream;
  if (extension == QLatin1String(".mrw")) {
    return ExtractMakerNotePreview(stream, fileName) ? DecodeBytes(stream) : QImage();
  }
  // Must stand before the IsRawWithEmbeddedPreview test, which also accepts .orf: here the turn
  // comes from the orientation delivered with the thumbnail, not from GetImageOrientation.
  if (extension == QLatin1String(".orf")) {
    int own = 0;
    if (!ExtractMakerNoteThumbnail(stream, fileName, own)) return {};
    return TurnedUpright(DecodeBytes(stream), own);
  }
  if (extension == QLatin1String(".rwl") || extension == QLatin1String(".pef")) {
    const QImage picture = DecodeRawEmbeddedPreview(fileName, box);
    const int exif = GetImageOrientation(fileName);
    // A preview taller than wide counts as already upright: with orientation 6, 160x120 becomes
    // 120x160, while 120x160 stays. A null picture is not landscape either and passes through.
    return IsLandscape(picture) ? TurnedUpright(picture, exif) : picture;
  }
  if (IsRawWithEmbeddedPreview(fileName)) {
    const QImage picture = DecodeRawEmbeddedPreview(fileName, box);
    if (picture.isNull()) throw Error(QStringLiteral("The file holds no preview picture."));
    if (extension == QLatin1String(".cr2")) return picture;
    return TurnedUpright(picture, GetImageOrientation(fileName));
  }
  if (extension == QLatin1String(".crw")) return DecodeRawFull(fileName, true);
  // Qt reads the picture upright by its own orientation.
  return DecodeWithQt(fileName, box, DecoderForFile(fileName).QtFormat).Picture;
}

}  // namespace

bool IsRawWithEmbeddedPreview(const QString &fileName) {
  const QString extension = LowerExtension(fileName);
  for (const char *raw : {".dng", ".cr2", ".raf", ".orf", ".nef"}) {
    if (extension == QLatin1String(raw)) return true;
  }
  return false;
}

QImage LoadImageForThumbnail(const QString &fileName, int mode, const QSize &box) {
  if (mode == kThumbnailLoadFullRaw) return DecodeRawFull(fileName, true);  // LibRaw turns it upright
  return LoadNormal(fileName, LowerExtension(fileName), box);
}

QSize CreateJpegThumbnail(const QString &sourceFile, const QString &targetFile, int largestSide,
                          quint32 backgroundColor, int borderWidth, int quality) {
  const QSize box(largestSide, largestSide);
  QImage picture;
  const QString extension = LowerExtension(sourceFile);
  // An .orf file gets no second attempt, so its failed preview ends in an Error.
  const bool fallback = IsRawWithEmbeddedPreview(sourceFile) && extension != QLatin1String(".orf");
  try {
    picture = LoadImageForThumbnail(sourceFile, kThumbnailLoadNormal, box);
  } catch (const Error &) {
    // Swallowing the error leaves the picture null, which starts the full decoding below.
    if (!fallback) throw;
  }
  if (picture.isNull() && fallback) picture = LoadImageForThumbnail(sourceFile, kThumbnailLoadFullRaw, box);
  if (picture.isNull()) throw Error(QStringLiteral("The picture of \"%1\" cannot be read.").arg(sourceFile));

  const QRect source(0, 0, picture.width(), picture.height());
  // Capping each side by the picture's own size prevents enlarging: with largestSide 200, a
  // 4000x3000 picture gets bounds of 200x200, a 100x50 one keeps 100x50.
  const QRect bounds(0, 0, std::min(largestSide, picture.width()), std::min(largestSide, picture.height()));
  const QRect fitted = FitRectKeepAspect(bounds, source);
  // The lower limit of 1 keeps a very thin picture from being scaled to an empty one.
  picture = picture.scaled(std::max(1, fitted.width()), std::max(1, fitted.height()), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);

  if (borderWidth > 0) {
    // The border lies outside the scaled picture: 200x150 with a border of 5 gives 210x160, which
    // is also the size returned.
    QImage framed(picture.width() + 2 * borderWidth, picture.height() + 2 * borderWidth, QImage::Format_RGB32);
    // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    framed.fill(QColor(backgroundColor & 0xFF, (backgroundColor >> 8) & 0xFF, (backgroundColor >> 16) & 0xFF));
    QPainter painter(&framed);
    painter.drawImage(borderWidth, borderWidth, picture);
    painter.end();
    picture = framed;
  }

  // Encoding to memory first means a failed encoding throws before the target file is touched.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QImageWriter writer(&bytes, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
    throw Error(QStringLiteral("The thumbnail \"%1\" cannot be written: %2").arg(targetFile, writer.errorString()));
  WriteFileSafely(targetFile, bytes.data(), kSharedFileMode);
  return picture.size();
}

}  // namespace quorvel
