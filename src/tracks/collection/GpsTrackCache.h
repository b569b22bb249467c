#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class TGpsTrack;

// One cached track file: what identifies its state when it was cached.
struct TGpsTrackCacheItem {
  QString FileName;
  int32_t Id = 0;
  double Reserved = 0;
  double FileDate = 0;  // last-write time, local date-time
  int64_t FileSize = 0;
  double StartTime = 0;
  double EndTime = 0;
  QByteArray ConversionKey;
};

struct TGpsTrackCacheColorItem {
  QString Key;
  uint32_t Color = 0;
  double Changed = 0;
};

// The parsed tracks of slow files (GPX, KML, conversions) in a binary form on disk, restored while the
// file is unchanged; and the colours the user gave to tracks.
class TGpsTrackCache {
 public:
  static constexpr int32_t kDataVersion = 19;
  static constexpr int32_t kColorsVersion = 1;

  // Reads the index and the colour file of the folder; damaged files give what could be read.
  explicit TGpsTrackCache(const QString &baseFolder);
  // Writes the index and the colours.
  ~TGpsTrackCache();
  TGpsTrackCache(const TGpsTrackCache &) = delete;
  TGpsTrackCache &operator=(const TGpsTrackCache &) = delete;

  // Restores the track and the further tracks of its file when the entry matches the file.
  bool ReadTrack(TGpsTrack &track);
  // Stores the tracks of the track's file.
  void WriteTrack(TGpsTrack &track);
  // Forgets every entry and deletes the track files; colours stay.
  void Clear();
  uint32_t GetColor(const QString &key) const;
  void SetColor(const QString &key, uint32_t color);
  // Writes the index and the colours now (the destructor does it too).
  void Flush() const;

  QString BaseFolder;
  QString TracksFolder;
  std::vector<TGpsTrackCacheColorItem> Colors;
  std::vector<TGpsTrackCacheItem> Entries;
  int32_t DataVersion = 0;
  int32_t ColorsVersion = 0;
  int32_t NextId = 1;

 private:
  TGpsTrackCacheItem *FindEntry(const QString &fileName);
  void ReadIndex();
  void ReadColors();
};

}  // namespace quorvel
