#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

// The result of the last synchronisation for one image.
struct TGpsSyncItem {
  bool Found = false;
  QString FileName;
  double TakenTime = 0;
  QString TrackFileName;
  QString TrackName;
  double TrackStart = 0;
  double TrackEnd = 0;
  int TrackPointCount = 0;
  int PointIndex = 0;
  double PointTime = 0;
  double PointLatitude = 1000;
  double PointLongitude = 1000;
  double Latitude = 1000;
  double Longitude = 1000;
  double Diff = 0;
  double ImageZoneOffset = 1000;
  QString ZoneText;
  bool UseTrackZone = false;
  bool ZoneFromTrack = false;
  double ZoneOffset = 1000;
  double CameraOffset = 0;
  double UtcTime = 0;
};

// One result per image (file names compared without case), sorted by UTC time; grouped by track.
class TGpsSyncItems {
 public:
  // Replaces an earlier result of the same file; the item goes to its place by time.
  void Add(const TGpsSyncItem &item);
  void Clear() {
    FItems.clear();
    FByFile.clear();
  }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  const TGpsSyncItem *GetItem(int index) const;
  int FoundCount() const;
  int GroupCount() const;
  int GroupItemCount(int group) const;
  const TGpsSyncItem *GroupItem(int group, int index) const;
  bool GroupHasNotFound(int group) const;

 private:
  QString GroupKey(int group) const;
  std::vector<std::unique_ptr<TGpsSyncItem>> FItems;
  QHash<QString, const TGpsSyncItem *> FByFile;  // case-folded file name -> its item
};

}  // namespace quorvel
