#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

// What an export knows of one image's thumbnail, to take it over unchanged next time.
struct TExportGoogleEarthThumbnailInfo {
  QString SourceName;     // the image's full path; its file name alone in records read as KeyedByFileName
  QString ThumbnailName;  // file name inside "images/", empty until assigned
  qint64 SourceSize = 0;
  double SourceDate = 0;  // last-write time of the image
  qint32 ThumbnailSize = 0;
  qint32 ThumbnailQuality = 0;
  qint32 Width = 0;
  qint32 Height = 0;
  qint32 MarkerSize = 0;
  // A record of a list before version 5, which named each image by its file name without folder.
  bool KeyedByFileName = false;
};

// The thumbnail list "quorvel.dat" of an export (little-endian; strings as a 32-bit byte count and
// the bytes). Written as version 5, keyed by the image's full path; the records of earlier versions
// are keyed by the file name alone, and an image takes such a record when no record has its path.
class TExportGoogleEarthThumbnailInfoList {
 public:
  static constexpr quint8 kRecordVersion = 5;

  int Count() const { return static_cast<int>(FItems.size()); }
  TExportGoogleEarthThumbnailInfo *GetItem(int index) const;
  // The record of the image's path, else a record keyed by its file name (ignoring case).
  TExportGoogleEarthThumbnailInfo *FindBySourceName(const QString &sourceName) const;
  // The record of the image, else a new one filled from the file and the settings, appended.
  TExportGoogleEarthThumbnailInfo *AddOrGet(const QString &sourceName, const QString &thumbnailName,
                                            qint32 thumbnailSize, qint32 thumbnailQuality, qint32 markerSize);
  bool HasThumbnailName(const QString &name) const;

  // Throws Error on a damaged list; counts are bounded by the bytes left.
  void LoadFromStream(QIODevice &stream);
  void SaveToStream(QIODevice &stream) const;
  void LoadFromFile(const QString &fileName);
  void SaveToFile(const QString &fileName) const;

 private:
  std::vector<std::unique_ptr<TExportGoogleEarthThumbnailInfo>> FItems;
};

}  // namespace quorvel
