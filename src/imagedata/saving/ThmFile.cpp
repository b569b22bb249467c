#include "imagedata/saving/ThmFile.h"

#include "common/files/Files.h"
#include "common/files/Process.h"
#include "common/files/SafeFileWriter.h"
#include "common/geometry/RectTools.h"
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/reader/LibRawImage.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolNamePatterns.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <libraw/libraw.h>

#include <memory>

namespace quorvel {

namespace {

QImage FromMemImage(const libraw_processed_image_t *image) {
  if (image == nullptr) return {};
  if (image->type == LIBRAW_IMAGE_JPEG) return QImage::fromData(image->data, static_cast<int>(image->data_size), "JPEG");
  if (image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8) return {};
  return QImage(image->data, image->width, image->height, image->width * 3, QImage::Format_RGB888).copy();
}

// The raw file's picture: its embedded preview when it has one (enough for a 160-pixel companion),
// else the decoded raw data at half size. A null image when neither can be read.
QImage LoadRawPicture(const QString &fileName) {
  if (!FileExists(fileName)) return {};
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  if (raw->open_file(QFile::encodeName(fileName).constData()) != LIBRAW_SUCCESS) return {};
  int error = 0;
  if (raw->unpack_thumb() == LIBRAW_SUCCESS) {
    TLibRawImage thumb(raw->dcraw_make_mem_thumb(&error));
    QImage picture = FromMemImage(thumb.get());
    if (!picture.isNull()) return picture;
  }
  raw->imgdata.params.half_size = 1;
  if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS) return {};
  TLibRawImage image(raw->dcraw_make_mem_image(&error));
  return FromMemImage(image.get());
}

}  // namespace

QImage MakeThmPicture(const QImage &picture) {
  const bool landscape = picture.width() > picture.height();
  const QRect frame(0, 0, landscape ? 160 : 120, landscape ? 120 : 160);
  QImage result(frame.size(), QImage::Format_RGB32);
  result.fill(Qt::black);
  if (picture.isNull()) return result;
  const QRect fitted = FitRectKeepAspect(frame, picture.rect());
  QPainter painter(&result);
  painter.drawImage(fitted, picture.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return result;
}

bool TImageData::CreateThmFile(const QString &exifToolPath, QString *error) {
  if (!IsCrwFile() || HasThmFile()) return true;
  const QString rawFile = QFileInfo(GetFileName()).absoluteFilePath();
  const QString thmFile = ChangeFileExtension(rawFile, QStringLiteral(".thm"));
  const auto fail = [&](const QString &why) {
    if (error != nullptr)
      *error = QStringLiteral("Error: the companion \"%1\" could not be made: %2").arg(thmFile, why);
    return false;
  };
  const QImage picture = LoadRawPicture(rawFile);
  if (picture.isNull()) return fail(QStringLiteral("the picture of \"%1\" cannot be read").arg(rawFile));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(80);
  if (!writer.write(MakeThmPicture(picture))) return fail(writer.errorString());
  QString written;
  if (!TryWriteFileSafely(thmFile, bytes, &written, kSharedFileMode)) return fail(written);
  // The companion carries the raw file's tags; ExifTool's backup of it is not wanted. The ".crw"
  // extension holds no code of a name pattern, so the raw file always has a name to be read by.
  RunAndCapture(exifToolPath, {QStringLiteral("-tagsfromfile"), ExifToolImageSource(rawFile), thmFile});
  QFile::remove(thmFile + QStringLiteral("_original"));
  return true;
}

}  // namespace quorvel
