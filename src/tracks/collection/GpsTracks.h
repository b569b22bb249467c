#pragma once

#include "tracks/GPSTrack.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <variant>
#include <memory>
#include <vector>

namespace quorvel {

class TGpsBabelItems;
class TGpsTrackCache;
class TTracksTimeIndex;

// Which reader loads a track's points.
enum TTrackFormat : uint8_t {
  tfNone = 0,
  tfNmea = 1,
  tfGpx = 2,
  tfPlt = 3,
  tfMagellan = 4,
  tfOwn = 5,
  tfKml = 7,
  tfNmeaPrefixed = 8,
  tfDbf = 9,
  tfIgc = 10,
  tfBabelMapSource = 11,
  tfBabelOzi = 12,
  tfBabelGdb = 13,
  tfBabelRegistry = 14,
};

// Whether two track file names name the same file: the collection compares them without case.
bool SameTrackFile(const QString &a, const QString &b);

// The loaded tracks: loading files and folders, reading points on demand, naming, splitting, saving and
// the look-ups of the map, the tracks panel and the synchronisation.
class TGpsTracks {
 public:
  TGpsTracks() = default;
  ~TGpsTracks();
  TGpsTracks(const TGpsTracks &) = delete;
  TGpsTracks &operator=(const TGpsTracks &) = delete;

  // An empty collection with the display and splitting options of another (and its services).
  static std::unique_ptr<TGpsTracks> CreateCopy(const TGpsTracks &source);

  // Services; none of them owned. Without a cache nothing is cached and no colour remembered; without
  // a registry no format is converted by it.
  TGpsTrackCache *Cache = nullptr;
  TGpsBabelItems *BabelItems = nullptr;
  QString GpsBabelPath;

  // The caller's cancel flag for a long operation, or none.
  const std::atomic<bool> *CancelFlag = nullptr;
  // While a flag is lent: the window's own cancel (Esc), which the input let through may set in the
  // middle of a file's read.
  std::function<bool()> CancelRequested;
  // Lets the interface handle input about every 50 ms, then answers the flag and the window's cancel.
  bool IsCancelled() const;

  std::vector<std::unique_ptr<TGpsTrack>> Tracks;
  TGpsTrack *RestrictTrack = nullptr;

  std::function<void(TGpsTrack *)> OnTrackAdded;
  // A track, or a new waypoint (then point is set).
  std::function<void(TGpsTrack *, TGpsTrackItem *point)> OnTrackChanged;
  std::function<void(TGpsTrack *)> OnTrackRemoving;
  // A track, or a waypoint of a waypoint list (then point is set).
  std::function<void(TGpsTrack *, TGpsTrackItem *point)> OnVisibilityChanged;
  std::function<void(TGpsTrackItem *)> OnWaypointDeleting;
  std::function<void(TGpsTrack *)> OnShowDirectoryTrack;
  std::function<void(const QString &fileName, int index, int count)> OnLoadProgress;

  int SplitSeconds = 0;
  int SplitMetres = 0;
  int Width = 3;
  int Opacity = 50;
  bool IgnoreRunaways = true;
  // The points a shown track keeps for the map.
  int MaxVisiblePoints = 2500;

  // Why the last LoadFromFile gave no track (empty when it gave some).
  QString LastLoadError;

  // Loading.
  void LoadFromFile(const QString &fileName, QList<TGpsTrack *> *list, bool directoryTrack, bool loadNow);
  void LoadFromDirectory(const QString &folder, QList<TGpsTrack *> *list, bool directoryTracks,
                         const QStringList &masks, bool loadNow);
  void LoadPoints(TGpsTrack &track);
  void ReloadTrack(TGpsTrack *track);
  void ReloadFileTracks(const QString &fileName);
  QString GetTrackFileFilter() const;

  // Display and settings.
  void SetDisplayOptions(int width, int opacity, int splitSeconds, int splitMetres, bool &splitChanged,
                         bool &displayChanged);
  void ShowDirectoryTracks(const std::atomic<bool> *cancelFlag, int maxFiles);
  void ShowTracksOfFile(const QString &fileName);

  // Look-ups and counts.
  int GetCount() const { return static_cast<int>(Tracks.size()); }
  TGpsTrack *GetTrack(int index) const;
  int IndexOf(const TGpsTrack *track) const;
  TGpsTrack *FindTrackById(int id) const;
  TGpsTrack *FindTrack(const QString &fileName, const QString &name) const;
  TGpsTrackItem *FindItemByIdText(const QString &text) const;
  void GetTracksOfFile(const QString &fileName, QList<TGpsTrack *> &list) const;
  int GetTrackCountOfFile(const QString &fileName) const;
  bool IsDirectoryTrackFile(const QString &fileName) const;
  // Each file once, in collection order, with whether its first track's points are loaded.
  QList<QPair<QString, bool>> GetTrackFiles() const;
  void GetFileStatistics(const QString &fileName, double &start, double &end, int &trackCount, int &pointCount,
                         int &waypointCount, int &length) const;
  int GetShownCount() const;
  int GetShownTrackCount() const;
  qint64 GetShownTracksLength() const;
  int GetNotLoadedCount() const;
  int GetWaypointCount() const;
  int WaypointPointCount() const;
  int IndexOfEqualTrack(TGpsTrack &track);
  TGpsTrackItem *FindPointAtPosition(bool timedOnly, double latitude, double longitude) const;
  void FillWaypointTimes(const TGpsTracks &source);
  bool HasChangedTracks() const { return HasModifiedTracks(false); }

  // Changing the set.
  void Clear();
  void RemoveTrack(TGpsTrack *track);
  void RemoveDirectoryTracks();
  void RemoveOtherTracksOfFile(const QString &fileName, const TGpsTrack *keepTrack);
  TGpsTrack *AddCopyOfTrack(const TGpsTrack &track);
  void CopyTracksFrom(const TGpsTracks &source, bool onlyShown);
  TGpsTrackItem *AddWaypointFromPoint(const TGpsTrackItem &point);
  void DeleteWaypoint(TGpsTrackItem *point);
  void RenameFile(const QString &oldName, const QString &newName);
  // Appends a track made elsewhere (a reader's further track, a split piece).
  void Append(std::unique_ptr<TGpsTrack> track);
  void SortTracks();

  // Saving.
  bool IsFileModified(const QString &fileName) const;
  bool HasModifiedTracks(bool onlyDirectoryTracks) const;
  void SaveFile(const QString &fileName);
  // Tracks and single points in any mix, written as one GPX file.
  void SaveSelectionToGpx(const QList<std::variant<TGpsTrack *, TGpsTrackItem *>> &list, const QString &fileName,
                          double tolerance);
  void SaveTrackAsGpx(TGpsTrack *track, const QString &fileName, double tolerance);
  void RememberSavedState(const QString &fileName);
  static void SaveToGpxFile(const QList<TGpsTrack *> &tracks, const QString &fileName, bool onlyKeptPoints);

  // Searches by time and position.
  // With an index built over this collection, each track's nearest point is found by it.
  int FindPositionByTime(TTrackSearchParams &params, TTrackSearchResult &result,
                         const TTracksTimeIndex *index = nullptr);
  TGpsTrackItem *FindNearestItem(double &distance, double &time, double latitude, double longitude,
                                 bool onlyShown) const;

 private:
  void AfterRead(TGpsTrack *track);
  std::unique_ptr<TGpsTrack> Detach(TGpsTrack *track);
  // File name (lower case) -> id texts of its tracks at the last read or save.
  QMap<QString, QStringList> FSavedFiles;
  mutable QElapsedTimer FPollTimer;
};

}  // namespace quorvel
