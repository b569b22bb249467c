#pragma once

#include "tracks/GeoTrack.h"
#include "tracks/TrackDeleteHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

class TGpsTrack;
class TGpsTracks;
class ITrackTimeZones;
class TTrackTimeIndex;

// A time difference no point reaches (days).
inline constexpr double kNoTimeDifference = 73051;

// A track point with the GPS values of the file.
class TGpsTrackItem : public TGeoTrackItem {
 public:
  using TGeoTrackItem::TGeoTrackItem;
  // A copy of another point for a new track; number -1, distance 0.
  TGpsTrackItem(TGeoTrack *track, const TGpsTrackItem &source);

  double Elevation = -10000;  // metres; -10000 = none
  double Speed = -1;          // metres per second; -1 = none
  double Course = 1000;       // degrees; 1000 = none
  int32_t SourceLine = 0;
  int32_t SourceIndex = 0;
  double Distance = -1;
  QString Extensions;  // inner XML of a GPX <extensions> element
  // A lone far-off point that the splitting took for a faulty fix: it stays in the file, but is neither
  // shown, measured nor synchronised with.
  uint8_t Runaway = 0;

  // Keeps the inner text of "<extensions>…</extensions>"; a text that opens it but does not close it is
  // dropped.
  void SetExtensions(const QString &text);
  void SetVisible(uint8_t value) override;
};

// What a search by time is given.
struct TTrackSearchParams {
  QString ZoneName;
  bool UseTrackZone = false;  // in and out: cleared when a fixed offset is given
  double TakenTime = 0;       // local camera time
  double FixedZoneOffset = 1000;
  double CameraOffset = 0;
  bool UseSystemZone = false;
  bool WithDst = true;
  double MaxDiff = 0;
  bool OnlyPast = false;
  bool Interpolate = false;
  ITrackTimeZones *Zones = nullptr;  // zone look-ups; none leaves the local time as UTC
};

// What a search by time finds.
struct TTrackSearchResult {
  double ResultTime = 0;
  double Latitude = 1000;
  double Longitude = 1000;
  double Elevation = -10000;
  double Speed = -1;
  double Course = 1000;
  double Diff = 2958465.99999;
  QString ZoneText;
  bool ZoneFromTrack = false;
  double ZoneOffset = 1000;  // added to the local time to get UTC
  double UtcTime = 0;
  TGpsTrackItem *Item = nullptr;
  int ItemIndex = -1;  // Item's index in its track
};

// A track of a file, its waypoint list, or the track built from images' positions (no owner, no file).
class TGpsTrack : public TGeoTrack {
 public:
  TGpsTrack(TGpsTracks *owner, const QString &fileName);
  static std::unique_ptr<TGpsTrack> CreateCopy(TGpsTracks *owner, const TGpsTrack &source);
  ~TGpsTrack() override;

  void Assign(const TGpsTrack &source);
  // Frees the points; with notify the owner also drops the file's other tracks.
  void Clear(bool notify);

  // Refuses positions at or near 0/0 and unset ones: returns nothing then.
  TGpsTrackItem *AddPoint(double time, double latitude, double longitude);
  TGpsTrackItem *GetPoint(int index) const { return static_cast<TGpsTrackItem *>(GetItem(index)); }
  double StartTime() const;
  double EndTime() const;
  // StartTime, or the largest date for a track without a usable one.
  double SortStartTime() const;
  TGpsTrackItem *NextPoint(const TGpsTrackItem *point) const;
  TGpsTrackItem *PreviousPoint(const TGpsTrackItem *point) const;
  // The nearest point before (step -1) or after (step 1) the index that is no runaway; nothing when none.
  TGpsTrackItem *UsedNeighbour(int index, int step) const;
  TGpsTrackItem *FindNearestPoint(double &distance, double latitude, double longitude) const;
  TGpsTrackItem *FindPointAtPosition(bool timedOnly, double latitude, double longitude) const;
  // Prefers the nearest point at or after the time.
  TGpsTrackItem *FindPointNearTime(double time) const;
  void FillWaypointTimes(const TGpsTracks &collection);

  int ComputeLength();
  void RemoveDuplicates();
  void SplitAtPoint(TGpsTrackItem *point);
  // Cuts the track at gaps in time or distance; the new tracks join the collection and newTracks.
  void SplitTrackByGaps(int splitSeconds, int splitMetres, bool ignoreRunaways, QList<TGpsTrack *> *newTracks);
  // Moves count points (-1: all) from fromIndex on to the end of target.
  void MovePoints(TGpsTrack &target, int fromIndex, int count);
  void DeletePoint(int index);
  void AppendPointsOf(const TGpsTrack &other);
  bool SamePoints(TGpsTrack &other);

  // Deleting points with undo and redo.
  void DeletePoints(const QList<TGpsTrackItem *> &points);
  void Undo(QList<TGpsTrackItem *> *addedPoints);
  void Redo();
  bool CanUndo() const { return DeleteHistory.CanUndo(); }
  bool CanRedo() const { return DeleteHistory.CanRedo(); }

  bool IsModified() const;
  void MarkSaved();

  uint32_t GetColor() const override { return Color; }
  // The colour the map draws the track in: its own, else the default of its kind (a track of the shown
  // folder or any other).
  uint32_t GetMapColor(uint32_t defaultColor, uint32_t directoryDefaultColor) const {
    return Color != 0 ? Color : IsDirectoryTrack ? directoryDefaultColor : defaultColor;
  }
  void SetColor(uint32_t value) override;
  void LoadColorFromCache();
  QString ColorCacheKey() const;
  int IndexInCollection() const;
  int GetTrackWidth() const;
  int GetTrackOpacity() const;

  void SetShown(bool value) override;
  void EnsurePointsLoaded(bool value);
  void ReloadIfFileExists();
  bool IsCancelled() const;

  // Thinning for the map: marks the points kept (Visible) without deleting any.
  void Simplify(double tolerance);
  void SimplifyToMaxPoints(int maxPoints);

  // With an index (built over this track's current points) the nearest point is found by it.
  bool FindPositionByTime(TTrackSearchParams &params, TTrackSearchResult &result,
                          const TTrackTimeIndex *index = nullptr);
  // The point nearest in time, the first in list order among equals; -1 when none is nearer than
  // kNoTimeDifference. With onlyPast, points 1 ms or more after the time are passed over.
  int NearestPointByTime(double utc, bool onlyPast) const;
  // The timed point next in time after the time (step 1) or before it (step -1), whatever the list's
  // order; the first in list order among equals, -1 when there is none.
  int NextPointInTime(double utc, int step) const;

  // The readers; each clears the track first (but DBF) and may add further tracks of the file.
  void LoadFromGpxFile(const QString &fileName, const QString &sourceFile = QString());
  void LoadFromKmlFile(const QString &fileName);
  void LoadFromNmeaFile(const QString &fileName);
  void LoadFromPltFile(const QString &fileName);
  void LoadFromMagellanFile(const QString &fileName);
  void LoadFromIgcFile(const QString &fileName);
  void LoadFromDbfFile(const QString &fileName);
  void LoadFromOwnTrackFile(const QString &fileName);
  // Converts the file to GPX with GPSBabel and reads that; true when the track has points then.
  bool LoadWithGpsBabel(const QString &fileName, const QString &format, const QString &options);

  // A display text for a time span, in the user's locale.
  static QString FormatTimeRange(double start, double end);

  int32_t SavedPointCount = 0;
  TGpsTrackDeleteHistory DeleteHistory;
  int32_t Length = 0;
  QString LastError;
  uint8_t Updating = 0;
  int32_t TrackNumber;
  TGpsTracks *Owner;
  uint8_t ZoneLookedUp = 0;
  QString TimeZoneId;
  uint8_t Simplified = 0;
  uint8_t SourceFormat = 0;
  uint8_t PointsLoaded = 0;
  int32_t KeptCount = 0;
  QString FileName;
  QString FileTrackName;
  QString Name;
  QString SavedName;
  uint8_t IsDirectoryTrack = 0;
  uint8_t HasTimes = 0;
  QString ConversionKey;
  uint8_t IsWaypointList = 0;
  uint32_t SavedColor = 0;

 private:
  static int32_t NextTrackNumber();
  std::unique_ptr<TGeoTrackItem> TakePoint(int index);
  void SortPointsByTime();
};

// Fills the track's zone id from its first valid position, once.
void DetermineTrackTimeZone(TGpsTrack &track, ITrackTimeZones *zones);

}  // namespace quorvel
