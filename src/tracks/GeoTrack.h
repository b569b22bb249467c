#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class TGeoTrack;

// One point of a track: what the map needs of it.
class TGeoTrackItem {
 public:
  TGeoTrackItem(TGeoTrack *track, double time, double latitude, double longitude);
  virtual ~TGeoTrackItem() = default;
  TGeoTrackItem(const TGeoTrackItem &) = delete;
  TGeoTrackItem &operator=(const TGeoTrackItem &) = delete;

  int32_t Number = -1;
  double Time = 0;  // UTC; 0 when the file gives none
  double Latitude;
  double Longitude;
  uint8_t Visible = 0;
  TGeoTrack *Track;
  QString Name;
  QString OriginalName;

  bool HasTime() const { return Time > 0; }
  virtual void SetVisible(uint8_t value) { Visible = value; }
};

// A track that owns its points in file order.
class TGeoTrack {
 public:
  TGeoTrack();
  virtual ~TGeoTrack() = default;
  TGeoTrack(const TGeoTrack &) = delete;
  TGeoTrack &operator=(const TGeoTrack &) = delete;

  int GetCount() const { return static_cast<int>(Points.size()); }
  // Nothing outside 0..Count-1.
  TGeoTrackItem *GetItem(int index) const;

  std::vector<std::unique_ptr<TGeoTrackItem>> Points;
  uint8_t Shown = 0;
  int32_t Id;
  uint8_t OnMap = 0;
  uint32_t Color = 0x1FFFFFFF;

 protected:
  // Ids count up from 1 for every track of the run and are never reused.
  static int32_t NextTrackId();
};

}  // namespace quorvel
