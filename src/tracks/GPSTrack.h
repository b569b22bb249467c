#pragma once

#include "tracks/GeoTrack.h"

namespace quorvel {

class TGpsTrack;
class TGpsTracks;

// A track point with the GPS values of the file.
class TGpsTrackItem : public TGeoTrackItem {
 public:
  using TGeoTrackItem::TGeoTrackItem;

  double Elevation = -10000;  // metres; -10000 = none
  double Speed = -1;          // metres per second; -1 = none
  double Course = 1000;       // degrees; 1000 = none
  int32_t SourceLine = 0;
  int32_t SourceIndex = 0;
  double Distance = -1;
  QString Extensions;
};

// A track of a file, or the track built from images' positions (no owner, no file).
class TGpsTrack : public TGeoTrack {
 public:
  TGpsTrack(TGpsTracks *owner, const QString &fileName);

  // Refuses positions at or near 0/0 and unset ones: returns nothing then.
  TGpsTrackItem *AddPoint(double time, double latitude, double longitude);
  TGpsTrackItem *GetPoint(int index) const { return static_cast<TGpsTrackItem *>(GetItem(index)); }

  TGpsTracks *Owner;
  QString FileName;
  int32_t TrackNumber;
  uint8_t HasTimes = 0;
  uint32_t SavedColor = 0;

 private:
  static int32_t NextTrackNumber();
};

}  // namespace quorvel
