#include "preview/PreviewLoad.h"

#include "common/files/Files.h"
#include "imagedata/reader/EmbeddedPreviews.h"
#include "imagedata/reader/ImageDataIO.h"
#include "preview/EmbeddedJpegs.h"
#include "preview/HeifDecoder.h"
#include "preview/Jpeg2000Decoder.h"
#include "preview/RawDecoder.h"

#include <QImageReader>

#include <algorithm>

namespace quorvel {

namespace {

bool OneOf(const QString &extension, std::initializer_list<const char *> extensions) {
  for (const char *candidate : extensions) {
    if (extension == QLatin1String(candidate)) return true;
  }
  return false;
}

TDecodedPicture Turned(QImage picture, int orientation, const char *decoder) {
  TDecodedPicture result;
  result.Picture = ApplyOrientation(picture, orientation);
  result.FullSize = result.Picture.size();
  result.Orientation = result.Picture.isNull() ? 0 : orientation;
  result.Decoder = QString::fromLatin1(decoder);
  return result;
}

// Our reader's orientation of a raw file: the CIFF rotation for CRW, else the EXIF one.
int ReaderOrientation(const QString &fileName, const QString &extension) {
  return extension == QLatin1String(".crw") ? CrwRotationToOrientation(GetCrwOrientation(fileName))
                                            : GetImageOrientation(fileName);
}

// Whether a DNG's first directory lists at least two sub-images, so that one holds the raw data
// beside the preview; others are shown through their preview.
bool DngHasRawSubImage(const QString &fileName) {
  TQelImageDataList list;
  list.AddItem(ikSubIfds);
  TQelImageDataIO reader;
  if (!reader.ReadFile(fileName, &list, false)) return false;
  TQelImageDataItem *item = list.FindItem(ikSubIfds);
  // The tag holds one 4-byte offset (LONG or IFD) per sub-image.
  return item != nullptr && item->RawValue.size() >= 8;
}

TDecodedPicture LoadLibRawPreview(const QString &fileName, const QString &extension) {
  return Turned(DecodeRawEmbeddedPreview(fileName), ReaderOrientation(fileName, extension), "libraw-preview");
}

TDecodedPicture LoadEmbedded(const QString &fileName, const QString &extension) {
  // LibRaw may take the thumbnail inside these files' JPEG; the JPEG itself is the preview.
  QByteArray jpeg;
  if ((extension == QLatin1String(".rw2") && ExtractRw2Jpeg(jpeg, fileName)) ||
      (extension == QLatin1String(".raf") && ExtractRafJpeg(jpeg, fileName))) {
    const QImage picture = DecodeBytes(jpeg);
    if (!picture.isNull()) return Turned(picture, GetImageOrientation(fileName), "reader-preview");
  }
  return LoadLibRawPreview(fileName, extension);
}

// Some cameras store a stub of a few pixels as their preview beside a real thumbnail.
bool IsStubPicture(const QImage &picture) {
  constexpr int kStubSide = 64;
  return std::max(picture.width(), picture.height()) < kStubSide;
}

qint64 PixelCount(const QImage &picture) { return qint64(picture.width()) * picture.height(); }

TDecodedPicture LoadReaderPreview(const QString &fileName, const QString &extension) {
  QByteArray bytes;
  int orientation = 0;
  if (extension == QLatin1String(".mrw")) {
    if (!ExtractMakerNotePreview(bytes, fileName)) return {};
    return Turned(DecodeBytes(bytes), 0, "reader-preview");
  }
  if (ExtractEmbeddedPreview(bytes, fileName, orientation)) {
    const QImage picture = DecodeBytes(bytes);
    if (!picture.isNull()) return Turned(picture, orientation, "reader-preview");
  }
  // Olympus files keep their preview in the maker note, Nikon files also in their maker note's directory.
  if ((extension == QLatin1String(".orf") && ExtractMakerNotePreview(bytes, fileName)) ||
      (extension == QLatin1String(".nef") && ExtractNikonPreview(bytes, fileName))) {
    return Turned(DecodeBytes(bytes), GetImageOrientation(fileName), "reader-preview");
  }
  return {};
}

// A ".thm" companion may hold its picture turned already; it is turned only while wider than high.
TDecodedPicture LoadThm(const QString &fileName) {
  if (!FileExists(fileName)) return {};
  QImageReader reader(fileName, "jpeg");
  reader.setAllocationLimit(kMaxPictureMegabytes);
  reader.setAutoTransform(false);
  QImage picture;
  if (!reader.read(&picture)) return {};
  const int orientation = picture.width() > picture.height() ? GetImageOrientation(fileName) : 0;
  return Turned(picture, orientation, "qt");
}

TDecodedPicture LoadFull(const QString &fileName, const std::atomic_bool *stop) {
  TDecodedPicture result;
  result.Picture = DecodeRawFull(fileName, false, stop);
  result.FullSize = result.Picture.size();
  result.Decoder = QStringLiteral("libraw");
  return result;
}

TDecodedPicture LoadByExtension(const QString &fileName, int loadMode, const std::atomic_bool *stop) {
  const QString extension = LowerExtension(fileName);
  const TDecoderEntry decoder = DecoderForFile(fileName);
  if (extension == QLatin1String(".srf")) loadMode = kLoadModeEmbedded;
  if (OneOf(extension, {".mrw", ".nef", ".orf"})) return LoadReaderPreview(fileName, extension);
  if (OneOf(extension, {".rwl", ".pef", ".arw"})) return LoadEmbedded(fileName, extension);
  if (extension == QLatin1String(".thm")) return LoadThm(fileName);
  if (loadMode == kLoadModeFullRaw && OneOf(extension, {".dng", ".cr2", ".cr3", ".raf", ".iiq", ".sr2", ".crw"})) {
    if (extension != QLatin1String(".dng") || DngHasRawSubImage(fileName)) {
      TDecodedPicture full = LoadFull(fileName, stop);
      if (!full.IsNull() || (stop != nullptr && stop->load())) return full;
    }
    return LoadEmbedded(fileName, extension);
  }
  switch (decoder.Kind) {
    case TDecoderKind::Raw: return LoadEmbedded(fileName, extension);
    case TDecoderKind::Jpeg2000: return Turned(DecodeJpeg2000(fileName), 0, "openjpeg");
    case TDecoderKind::Heif: return DecodeHeif(fileName);
    case TDecoderKind::Qt: return DecodeWithQt(fileName, {}, decoder.QtFormat);
    case TDecoderKind::None: break;
  }
  return {};
}

}  // namespace

bool IsRawFile(const QString &fileName) {
  return OneOf(LowerExtension(fileName), {".dng", ".cr2", ".cr3", ".raf", ".orf", ".arw", ".sr2", ".srf", ".iiq", ".nef"});
}

bool CanShowFile(const QString &fileName) {
  const QString extension = LowerExtension(fileName);
  return DecoderForFile(fileName).Kind != TDecoderKind::None || extension == QLatin1String(".rwl") ||
         extension == QLatin1String(".thm");
}

TDecodedPicture LoadPreviewPicture(const QString &fileName, int loadMode, const std::atomic_bool *stop) {
  TDecodedPicture picture = LoadByExtension(fileName, loadMode, stop);
  if ((stop != nullptr && stop->load()) || DecoderForFile(fileName).Kind != TDecoderKind::Raw) return picture;
  if (!picture.IsNull()) {
    // A stub is no preview a user wants when LibRaw finds a larger embedded picture.
    if (!IsStubPicture(picture.Picture) || picture.Decoder == QLatin1String("libraw-preview")) return picture;
    TDecodedPicture larger = LoadLibRawPreview(fileName, LowerExtension(fileName));
    return PixelCount(larger.Picture) > PixelCount(picture.Picture) ? larger : picture;
  }
  // A raw file whose own way gave nothing: LibRaw's preview, its full decoding, and last what the content
  // is (some cameras' raw names hold a JPEG).
  picture = LoadEmbedded(fileName, LowerExtension(fileName));
  if (picture.IsNull()) picture = LoadFull(fileName, stop);
  if (picture.IsNull() && !(stop != nullptr && stop->load())) picture = DecodeWithQt(fileName);
  return picture;
}

}  // namespace quorvel
