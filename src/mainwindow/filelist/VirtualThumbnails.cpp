/*
 * Decides whether a path gets a thumbnail of its own and makes it. GetThumbnailKind judges by
 * excluded extensions, supported extensions and then content. CreateThumbnail runs LoadThumbnail,
 * which tries the reader's preview for CR2 and RW2 and otherwise, or when that fails, LoadGeneral
 * with its chain of raw, special and Qt decoders. Each loader returns a TLoaded whose null picture
 * means that it has nothing. The picture that results is scaled by FitRect and painted onto the
 * requested background.
 */
#include "mainwindow/filelist/VirtualThumbnails.h"

#include "common/files/Files.h"
#include "imagedata/reader/EmbeddedPreviews.h"
#include "imagedata/reader/ImageDataIO.h"
#include "preview/EmbeddedJpegs.h"
#include "preview/HeifDecoder.h"
#include "preview/Jpeg2000Decoder.h"
#include "preview/PictureDecoders.h"
#include "preview/PreviewLoad.h"
#include "preview/RawDecoder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace quorvel {

namespace {

// These names give kThumbOwnExtraction without a look inside the file. Raw types that stand only
// in the list below, such as .arw, are judged by their content first and may end as
// kThumbShellExtraction.
const char *const kSupportedExtensions[] = {
    ".jpg", ".jpeg", ".jif", ".bmp", ".emf", ".wmf", ".png", ".pcx", ".dcx", ".tif", ".tiff", ".fax",
    ".g3n", ".g3f", ".gif", ".dib", ".rle", ".tga", ".targa", ".vda", ".icb", ".vst", ".pix", ".jp2",
    ".j2k", ".jpc", ".j2c", ".crw", ".cr2", ".cr3", ".nef", ".raw", ".pef", ".raf", ".x2f", ".bay",
    ".orf", ".srf", ".mrw", ".dcr", ".wmv", ".rwl", ".thm", ".dng", ".heic"};

// Compared exactly, so entries need the leading dot and lower case. A type listed here takes the
// raw branch of LoadGeneral.
const char *const kRawExtensions[] = {".cr2", ".cr3", ".crw", ".dng", ".nef", ".mrw", ".orf", ".pef", ".x3f", ".kdc",
                                      ".srw", ".arw", ".bay", ".raw", ".dcr", ".mef", ".3fr", ".k25", ".cam", ".erf",
                                      ".srf", ".sr2", ".nrw", ".mos", ".dc2", ".raf", ".rw2", ".rwl"};

bool IsThumbnailRawFile(const QString &extension) {
  return std::any_of(std::begin(kRawExtensions), std::end(kRawExtensions),
                     [&](const char *raw) { return extension == QLatin1String(raw); });
}

// A loaded picture: upright, with the size of its source.
struct TLoaded {
  QImage Picture;
  // Reported to the caller as the image's size; the scaling in LoadThumbnail goes by Picture's own
  // size instead.
  int Width = 0;
  int Height = 0;
  QString Decoder;
  int Orientation = 0;
};

// For loaders that learn no separate full size: the picture's own is reported, which for an
// embedded preview is the preview's and not the photo's.
TLoaded Made(const QImage &picture, const char *decoder, int orientation = 0) {
  return {picture, picture.width(), picture.height(), QString::fromLatin1(decoder), orientation};
}

// Loaders A and B: the preview our reader finds in the raw file, always turned upright.
TLoaded LoadReaderThumbnail(const QString &path, const QSize &box) {
  QByteArray bytes;
  int orientation = 0;
  // ExtractRw2Jpeg yields only the bytes, so the orientation is read from the file separately;
  // ExtractEmbeddedPreview supplies both.
  if (LowerExtension(path) == QLatin1String(".rw2")) {
    if (!ExtractRw2Jpeg(bytes, path)) return {};
    orientation = GetImageOrientation(path);
  } else if (!ExtractEmbeddedPreview(bytes, path, orientation)) {
    return {};
  }
  return Made(ApplyOrientation(DecodeBytes(bytes, box), orientation), "reader-preview", orientation);
}

// The JPEG's EXIF thumbnail, upright, when it covers the fitted box; else null.
TLoaded LoadExifThumbnail(const QString &path, const QSize &box) {
  QImageReader header(path);
  // The stored size is needed to work out how large the thumbnail would have to be; for a JPEG it
  // comes from the header, without decoding the pixels.
  const QSize stored = header.size();
  if (!stored.isValid()) return {};
  TQelImageDataList list;
  list.AddItem(ikThumbnail);
  list.AddItem(ikOrientation);
  TQelImageDataIO reader;
  if (!reader.ReadFile(path, &list, false)) return {};
  const TQelImageDataItem *item = list.FindItem(ikThumbnail);
  if (item == nullptr || item->RawValue.isEmpty()) return {};
  int orientation = 0;
  if (TQelImageDataItem *value = list.FindItem(ikOrientation)) {
    // An orientation that does not convert to a number is no reason to lose the thumbnail: it
    // counts as 0.
    try {
      orientation = int(value->GetValue().ToInt64());
    } catch (const std::exception &) {
      orientation = 0;
    }
  }
  const QImage thumbnail = ApplyOrientation(DecodeBytes(item->RawValue), orientation);
  // The thumbnail is already turned, so the full size must be too. A 6000 x 4000 photo with
  // orientation 6 counts as 4000 x 6000 and fits a 160 x 160 box as 106 x 160; a 160 x 120
  // thumbnail, turned to 120 x 160, covers that. In a 200 x 200 box it would need 133 x 200 and is
  // refused, since enlarging it would blur the cell.
  const QSize full = OrientationTransposes(orientation) ? stored.transposed() : stored;
  const QRect fitted = FitRect(full.width(), full.height(), box.width(), box.height(), true, 0);
  if (thumbnail.isNull() || thumbnail.width() < fitted.width() || thumbnail.height() < fitted.height()) return {};
  return {thumbnail, full.width(), full.height(), QStringLiteral("exif-thumbnail"), orientation};
}

int RawOrientation(const QString &path, const QString &extension) {
  // CRW files give a rotation, which has to become an orientation number before ApplyOrientation
  // can take it.
  return extension == QLatin1String(".crw") ? CrwRotationToOrientation(GetCrwOrientation(path))
                                            : GetImageOrientation(path);
}

// Loader C, the general one.
TLoaded LoadGeneral(const QString &path, const QString &extension, const TThumbnailRequest &request) {
  const QSize box(request.BoxWidth, request.BoxHeight);
  if (IsThumbnailRawFile(extension)) {
    // The embedded preview first (never for DNG, whose previews are often tiny), the full decoding second.
    if (extension != QLatin1String(".dng")) {
      const QImage preview = DecodeRawEmbeddedPreview(path, box);
      if (!preview.isNull()) {
        const int orientation = request.UseExifOrientation ? RawOrientation(path, extension) : 0;
        return Made(ApplyOrientation(preview, orientation), "libraw-preview", orientation);
      }
    }
    const QImage full = DecodeRawFull(path, true);
    if (!full.isNull()) return Made(full, "libraw");
    // LibRaw refuses it: the previews our reader finds, or what the content is, as the preview shows them.
    const TDecodedPicture shown = LoadPreviewPicture(path, kLoadModeEmbedded);
    return {shown.Picture, shown.FullSize.width(), shown.FullSize.height(), shown.Decoder, shown.Orientation};
  }
  const TDecoderEntry decoder = DecoderForFile(path);
  if (decoder.Kind == TDecoderKind::Jpeg2000) return Made(DecodeJpeg2000(path), "openjpeg");
  if (decoder.Kind == TDecoderKind::Heif) {
    const TDecodedPicture heif = DecodeHeif(path, box);
    return {heif.Picture, heif.FullSize.width(), heif.FullSize.height(), heif.Decoder};
  }
  if (decoder.Kind == TDecoderKind::Raw) return Made(DecodeRawFull(path, true), "libraw");
  // A file the decoder table does not know still goes on when Qt recognises its content;
  // DecodeWithQt then gets a null format.
  if (decoder.Kind == TDecoderKind::None && decoder.QtFormat == nullptr &&
      QImageReader::imageFormat(path).isEmpty()) {
    return {};
  }
  // QtFormat can still be null here, hence the fallback to an empty name. A thumbnail that is
  // absent or too small leads on to decoding the picture itself.
  if (request.UseExifThumbnail && QByteArray(decoder.QtFormat ? decoder.QtFormat : "") == "jpeg") {
    TLoaded exif = LoadExifThumbnail(path, box);
    if (!exif.Picture.isNull()) return exif;
  }
  const TDecodedPicture picture = DecodeWithQt(path, box, decoder.QtFormat);
  return {picture.Picture, picture.FullSize.width(), picture.FullSize.height(), picture.Decoder, picture.Orientation};
}

}  // namespace

// "JPG", "jpg" and ".jpg" all become ".jpg", so Add and Contains agree on one spelling. An empty
// extension would become a lone dot, which is why GetThumbnailKind tests for it first.
QString TExtensionsList::Normalised(const QString &extension) {
  const QString lower = extension.toLower();
  return lower.startsWith(QLatin1Char('.')) ? lower : QLatin1Char('.') + lower;
}

void TExtensionsList::Add(const QString &extension) {
  const QString item = Normalised(extension);
  // Inserting at the lower bound keeps the list sorted and free of duplicates; the binary search
  // in Contains relies on that order.
  const auto at = std::lower_bound(FItems.begin(), FItems.end(), item);
  if (at == FItems.end() || *at != item) FItems.insert(at, item);
}

bool TExtensionsList::Contains(const QString &extension) const {
  return std::binary_search(FItems.begin(), FItems.end(), Normalised(extension));
}

TCustomThumbsManager::TCustomThumbsManager() { Reset(); }

// Restores the two extension lists only; the switches for shell extraction keep their values.
void TCustomThumbsManager::Reset() {
  SupportedExtensions.Clear();
  for (const char *extension : kSupportedExtensions) SupportedExtensions.Add(QString::fromLatin1(extension));
  ExcludedExtensions.Clear();
}

// Exclusion beats everything, for folders too. A supported extension is enough without checking
// the file, so a photo that has vanished still gets kThumbOwnExtraction and fails only in
// LoadThumbnail.
int TCustomThumbsManager::GetThumbnailKind(const QString &path, bool isFolder) const {
  if (path.isEmpty()) return kThumbNone;
  const QString extension = LowerExtension(path);
  if (!extension.isEmpty() && ExcludedExtensions.Contains(extension)) return kThumbNone;
  // Only a regular file's content is looked at: a FIFO would hold this thread until someone writes to it.
  if (!isFolder && ((!extension.isEmpty() && SupportedExtensions.Contains(extension)) ||
                    (FileExists(path) && !QImageReader::imageFormat(path).isEmpty()))) {
    return kThumbOwnExtraction;
  }
  if (UseShellExtraction || (UseFoldersShellExtraction && isFolder)) return kThumbShellExtraction;
  return kThumbNone;
}

// Fits w x h into the box with its aspect ratio kept. Without stretch a picture smaller than the
// box keeps its size. Alignment 1 centres it, 2 centres it at the bottom edge, and other values
// put it at the top left.
QRect FitRect(int w, int h, int boxW, int boxH, bool stretch, int alignment) {
  if (w < 1 || h < 1) return {};
  qint64 width = w;
  qint64 height = h;
  if (stretch || w > boxW || h > boxH) {
    // The height is filled first, and the width takes over if that is too wide: 6000 x 4000 in 160
    // x 120 gives 180 x 120, then 160 x 106. The products are 64-bit, as large sizes would
    // overflow an int.
    width = qint64(w) * boxH / h;
    if (width > boxW) {
      width = boxW;
      height = qint64(h) * boxW / w;
    } else {
      height = boxH;
    }
  }
  qint64 left = 0;
  qint64 top = 0;
  if (alignment == 1) {
    left = (boxW - width) / 2;
    top = (boxH - height) / 2;
  } else if (alignment == 2) {
    left = (boxW - width) / 2;
    top = boxH - height;
  }
  // Very flat or narrow pictures can round to 0: 10000 x 10 in 100 x 100 gives a height of 0. At
  // the top left alignment this makes it 2, so LoadThumbnail does not create a null image.
  const qint64 right = std::max<qint64>(left + width, 2);
  const qint64 bottom = std::max<qint64>(top + height, 2);
  return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// The target, the sizes and made are written only once a picture has been loaded; when it returns
// false they are unchanged.
bool LoadThumbnail(const QString &path, QImage &target, const TThumbnailRequest &request, int &width, int &height,
                   TThumbInfo *made) {
  // Every loader below opens the file by its name; a FIFO named like a photo is none of theirs.
  if (!FileExists(path)) return false;
  const QString extension = LowerExtension(path);
  const QSize box(request.BoxWidth, request.BoxHeight);
  TLoaded loaded;
  // The reader's previews stand in for a raw loader on CR2 and RW2 files; the general loader follows
  // when they give nothing.
  if (extension == QLatin1String(".cr2") || extension == QLatin1String(".rw2")) loaded = LoadReaderThumbnail(path, box);
  if (loaded.Picture.isNull()) loaded = LoadGeneral(path, extension, request);
  if (loaded.Picture.isNull()) return false;
  width = loaded.Width;
  height = loaded.Height;
  if (made != nullptr) {
    made->Decoder = loaded.Decoder;
    made->Orientation = loaded.Orientation;
  }
  // Stretching is on, so a picture smaller than the box is enlarged to it. Alignment 0 makes the
  // target just the fitted size, without margins.
  const QRect rect = FitRect(loaded.Picture.width(), loaded.Picture.height(), box.width(), box.height(), true, 0);
  target = QImage(rect.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and the target has no alpha, so transparent parts of the
  // picture show this colour.
  target.fill(request.Background);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, request.UseSubsampling);
  painter.drawImage(QRect(QPoint(0, 0), rect.size()), loaded.Picture);
  return true;
}

std::unique_ptr<TThumbInfo> CreateThumbnail(const QString &path, const TThumbnailRequest &request) {
  // Shell extraction has no counterpart here: the list keeps the file's icon.
  if (request.UseShellExtraction) {
    // UseEmptyBitmapWhenNil counts only in this branch, where the info comes back with a null
    // Thumbnail; a load that fails further down returns null whatever it says.
    if (!request.UseEmptyBitmapWhenNil) return nullptr;
    auto empty = std::make_unique<TThumbInfo>();
    empty->FileName = path;
    return empty;
  }
  auto info = std::make_unique<TThumbInfo>();
  // An exception from a reader or decoder counts as no thumbnail, so the caller, which may be on a
  // pool thread, gets null instead of a throw.
  try {
    if (!LoadThumbnail(path, info->Thumbnail, request, info->ImageWidth, info->ImageHeight, info.get())) {
      return nullptr;
    }
  } catch (const std::exception &) {
    return nullptr;
  }
  info->FileName = path;
  info->FileDate = QFileInfo(path).lastModified();
  return info;
}

}  // namespace quorvel
