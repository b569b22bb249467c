#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace quorvel {

// A sorted list of lower-case extensions with a leading '.'; adding or looking up one normalises it.
class TExtensionsList {
 public:
  void Add(const QString &extension);
  bool Contains(const QString &extension) const;
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const QStringList &Items() const { return FItems; }

 private:
  static QString Normalised(const QString &extension);
  QStringList FItems;
};

// The kinds of thumbnail a file gets.
constexpr int kThumbOwnExtraction = 0;
constexpr int kThumbNone = 1;
constexpr int kThumbShellExtraction = 2;

// The thumbnail options of a list. No thumbnail is ever stored on disk.
class TCustomThumbsManager {
 public:
  TCustomThumbsManager();
  virtual ~TCustomThumbsManager() = default;

  // Refills the supported extensions and empties the excluded ones.
  void Reset();
  // 0 own extraction, 1 none, 2 shell extraction: the decoders' picture where one knows the file, else
  // the file's icon.
  int GetThumbnailKind(const QString &path, bool isFolder) const;

  void IncBusy() { ++FBusy; }
  void DecBusy() { if (FBusy > 0) --FBusy; }
  bool Busy() const { return FBusy > 0; }

  int Alignment = 1;
  int MaxThumbHeight = 100;
  int MaxThumbWidth = 100;
  bool HideCaption = false;
  bool LoadAllAtOnce = false;
  bool Stretch = false;
  bool UseExifThumbnail = true;
  bool UseExifOrientation = true;
  bool UseFoldersShellExtraction = true;
  bool UseShellExtraction = true;
  bool UseSubsampling = true;
  bool UseEmptyBitmapWhenNil = false;
  TExtensionsList SupportedExtensions;
  TExtensionsList ExcludedExtensions;

 private:
  int FBusy = 0;
};

class TThumbsManager : public TCustomThumbsManager {};

// What one request asks for; a copy travels with it to the worker.
struct TThumbnailRequest {
  int BoxWidth = 100;
  int BoxHeight = 100;
  QColor Background = Qt::white;
  bool UseEmptyBitmapWhenNil = false;
  bool UseExifOrientation = true;
  bool UseExifThumbnail = true;
  bool UseShellExtraction = false;
  bool UseSubsampling = true;
};

// One thumbnail: the file, its date, the size of the source picture, and the thumbnail itself.
class TThumbInfo {
 public:
  void Assign(const TThumbInfo &other) { *this = other; }
  // (-1, -1) without a thumbnail.
  QSize GetThumbnailSize() const { return Thumbnail.isNull() ? QSize(-1, -1) : Thumbnail.size(); }

  QString FileName;
  QDateTime FileDate;
  int ImageWidth = 0;
  int ImageHeight = 0;
  QImage Thumbnail;
  QString Decoder;      // how the picture was read, for qvinfo
  int Orientation = 0;  // the EXIF orientation it was turned by
};

// The rectangle of a w x h picture in a box: scaled into it (always with stretch, else only when
// larger), aligned 0 top left, 1 centred, 2 centred at the bottom; at least 2 pixels to its edges.
QRect FitRect(int w, int h, int boxW, int boxH, bool stretch, int alignment);

// Loads the file's picture, upright, as a thumbnail of exactly the fitted size on the background;
// width and height receive the source picture's size, made (when given) the decoder and orientation.
// False when nothing could be read.
bool LoadThumbnail(const QString &path, QImage &target, const TThumbnailRequest &request, int &width, int &height,
                   TThumbInfo *made = nullptr);
// A thumbnail record of the file, or null when none can be made (the list keeps the file's icon).
std::unique_ptr<TThumbInfo> CreateThumbnail(const QString &path, const TThumbnailRequest &request);

}  // namespace quorvel
