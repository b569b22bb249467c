#include "preview/PictureDecoders.h"

#include "common/files/Files.h"
#include "imagedata/reader/EmbeddedPreviews.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <map>

namespace quorvel {

namespace {

const std::map<QString, TDecoderEntry> &DecoderTable() {
  static const std::map<QString, TDecoderEntry> table = [] {
    std::map<QString, TDecoderEntry> t;
    const auto add = [&t](std::initializer_list<const char *> extensions, TDecoderEntry entry) {
      for (const char *extension : extensions) t[QString::fromLatin1(extension)] = entry;
    };
    add({".jpg", ".jpeg", ".jif", ".jpe", ".thm"}, {TDecoderKind::Qt, "jpeg"});
    add({".bmp", ".dib", ".rle"}, {TDecoderKind::Qt, "bmp"});
    add({".png"}, {TDecoderKind::Qt, "png"});
    add({".gif"}, {TDecoderKind::Qt, "gif"});
    add({".tif", ".tiff"}, {TDecoderKind::Qt, "tiff"});
    add({".webp"}, {TDecoderKind::Qt, "webp"});
    // Truevision's format goes by several names; the plug-in cannot tell it by content.
    add({".tga", ".targa", ".vda", ".icb", ".vst", ".pix"}, {TDecoderKind::Qt, "tga"});
    add({".jp2", ".j2k", ".jpc", ".j2c"}, {TDecoderKind::Jpeg2000, nullptr});
    add({".heic", ".heif"}, {TDecoderKind::Heif, nullptr});
    add({".crw", ".cr2", ".cr3", ".nef", ".raw", ".pef", ".raf", ".x3f", ".x2f", ".bay", ".orf", ".srf", ".mrw",
         ".dcr", ".rwl", ".dng", ".kdc", ".srw", ".arw", ".mef", ".3fr", ".k25", ".cam", ".erf", ".sr2", ".nrw",
         ".mos", ".dc2", ".rw2", ".iiq"},
        {TDecoderKind::Raw, nullptr});
    // Windows metafiles, fax and PCX files and videos: no decoder here.
    add({".emf", ".wmf", ".pcx", ".dcx", ".fax", ".g3n", ".g3f", ".wmv"}, {TDecoderKind::None, nullptr});
    return t;
  }();
  return table;
}

void LimitReader(QImageReader &reader) { reader.setAllocationLimit(kMaxPictureMegabytes); }

// Sets a scaled read when the stored picture is larger than the box; size is in stored orientation.
void ScaleIntoBox(QImageReader &reader, const QSize &size, const QSize &box, int orientation) {
  if (box.isEmpty() || size.isEmpty()) return;
  const QSize storedBox = OrientationTransposes(orientation) ? box.transposed() : box;
  if (size.width() <= storedBox.width() && size.height() <= storedBox.height()) return;
  reader.setScaledSize(size.scaled(storedBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

int OrientationOfTransformation(const QImageReader &reader) {
  switch (reader.transformation()) {
    case QImageIOHandler::TransformationNone: return 1;
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
  }
  return 1;
}

// The orientation a read turns the picture by: the plug-in's own where it turns pictures (JPEG, TIFF),
// else the one our reader finds in the file, which the caller applies (WebP, PNG).
int ReadOrientation(const QImageReader &reader, const QString &fileName) {
  if (reader.supportsOption(QImageIOHandler::ImageTransformation)) return OrientationOfTransformation(reader);
  const int orientation = GetImageOrientation(fileName);
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// Reads the picture upright, scaled into the box when it is larger; false when it cannot be read.
bool ReadUpright(QImageReader &reader, const QString &fileName, const QSize &box, TDecodedPicture &result) {
  reader.setAutoTransform(true);
  const int orientation = ReadOrientation(reader, fileName);
  ScaleIntoBox(reader, reader.size(), box, orientation);
  if (!reader.read(&result.Picture)) return false;
  if (!reader.supportsOption(QImageIOHandler::ImageTransformation))
    result.Picture = ApplyOrientation(result.Picture, orientation);
  result.Orientation = orientation;
  return true;
}

}  // namespace

QString LowerExtension(const QString &fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

TDecoderEntry DecoderForFile(const QString &fileName) {
  const auto &table = DecoderTable();
  const auto found = table.find(LowerExtension(fileName));
  return found == table.end() ? TDecoderEntry{} : found->second;
}

TDecodedPicture DecodeWithQt(const QString &fileName, const QSize &box, const char *format) {
  // Only a regular file is opened: a FIFO would hold the reading thread until someone writes to it.
  if (!FileExists(fileName)) return {};
  QImageReader reader(fileName, format);
  reader.setDecideFormatFromContent(format == nullptr);
  LimitReader(reader);
  TDecodedPicture result;
  result.Decoder = QStringLiteral("qt");
  const QSize stored = reader.size();
  if (ReadUpright(reader, fileName, box, result)) {
    result.FullSize = stored.isValid() ? stored : result.Picture.size();
  } else {
    // The suffix may lie (a PNG named ".jpg"); let the content decide once more.
    if (format == nullptr) return {};
    QImageReader byContent(fileName);
    LimitReader(byContent);
    if (!ReadUpright(byContent, fileName, box, result)) return {};
    result.FullSize = byContent.size().isValid() ? byContent.size() : result.Picture.size();
  }
  if (OrientationTransposes(result.Orientation) && stored.isValid()) result.FullSize.transpose();
  return result;
}

QImage DecodeBytes(const QByteArray &bytes, const QSize &box) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  LimitReader(reader);
  reader.setAutoTransform(false);
  ScaleIntoBox(reader, reader.size(), box, 1);
  QImage picture;
  if (!reader.read(&picture)) return {};
  return picture;
}

bool OrientationTransposes(int orientation) { return orientation >= 5 && orientation <= 8; }

int CrwRotationToOrientation(int value) { return value == 180 ? 3 : value; }

QImage ApplyOrientation(const QImage &picture, int orientation) {
  if (picture.isNull()) return picture;
  switch (orientation) {
    case 2: return picture.mirrored(true, false);
    case 3: return picture.transformed(QTransform().rotate(180));
    case 4: return picture.mirrored(false, true);
    case 5: return picture.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return picture.transformed(QTransform().rotate(90));
    case 7: return picture.transformed(QTransform().rotate(270)).mirrored(true, false);
    case 8: return picture.transformed(QTransform().rotate(270));
    default: return picture;
  }
}

}  // namespace quorvel
