#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class TGeoTrack;
class TGpsTrack;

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
  bool HasName() const { return !Name.isEmpty(); }
  bool NameChanged() const { return Name != OriginalName; }
  void SetName(const QString &text);
  void Rename(const QString &text) { Name = text; }
  virtual void SetVisible(uint8_t value) { Visible = value; }

  // "<track id>-<index>"; a point without track has "0-<index>" or its own number.
  QString GetIdText() const;
  int IndexInTrack() const;
  // The owning track when it is a GPS track.
  TGpsTrack *GetTrack() const;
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
  int IndexOf(const TGeoTrackItem *point) const;
  QString GetIdText() const { return QString::number(Id); }
  // The points as the map page takes them: objects with id, coordinate, name and visibility (waypoint
  // lists), or the coordinates of the visible points.
  QString GetPointsJson(bool asObjects) const;

  void SetOnMap(bool value);
  virtual void SetShown(bool value) { Shown = value; }
  virtual uint32_t GetColor() const { return Color; }
  virtual void SetColor(uint32_t value) { Color = value; }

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
