#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace quorvel {

// Every decoder refuses pictures above this many pixels (4 bytes each), so a damaged or hostile
// header cannot make the program allocate gigabytes.
constexpr qint64 kMaxPicturePixels = qint64(128) * 1024 * 1024;
constexpr int kMaxPictureMegabytes = int(kMaxPicturePixels * 4 / (1024 * 1024));

enum class TDecoderKind {
  None,      // nothing here decodes it; the file's icon stands in
  Qt,        // Qt's image plug-ins
  Raw,       // LibRaw
  Jpeg2000,  // OpenJPEG
  Heif,      // libheif
};

struct TDecoderEntry {
  TDecoderKind Kind = TDecoderKind::None;
  const char *QtFormat = nullptr;  // forced plug-in for extensions Qt does not know; null lets Qt decide
};

// The decoder of a file by its extension (".jpg", any case); None for unknown extensions.
TDecoderEntry DecoderForFile(const QString &fileName);
// The lower-case extension with its leading '.', empty when the name has none.
QString LowerExtension(const QString &fileName);

// A decoded picture with how it was made, for the preview, the thumbnails and qvinfo.
struct TDecodedPicture {
  QImage Picture;
  QSize FullSize;          // the source's upright size (a scaled read gives a smaller picture)
  int Orientation = 0;     // the EXIF orientation the picture was turned by (0: not turned)
  // "qt", "libraw", "libraw-preview", "reader-preview", "exif-thumbnail", "openjpeg", "libheif"
  QString Decoder;
  bool IsNull() const { return Picture.isNull(); }
};

// Reads a picture with Qt's plug-ins, upright by its EXIF orientation. With a box, a picture larger
// than the box is read scaled down to fit it (the JPEG plug-in then decodes at a reduced size).
TDecodedPicture DecodeWithQt(const QString &fileName, const QSize &box = {}, const char *format = nullptr);
// The same over bytes in memory, without turning; the caller turns extracted previews itself.
QImage DecodeBytes(const QByteArray &bytes, const QSize &box = {});

// Turns a picture stored with an EXIF orientation (1 to 8) upright; other values leave it.
QImage ApplyOrientation(const QImage &picture, int orientation);
// Whether the orientation exchanges width and height (5 to 8).
bool OrientationTransposes(int orientation);
// A Canon CRW rotation in degrees (as the CRW reader gives 0 and 180) or an EXIF orientation, as EXIF.
int CrwRotationToOrientation(int value);

}  // namespace quorvel
