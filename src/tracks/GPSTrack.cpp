/*
 * Keeps the point list of a track: adding, copying and finding points, measuring the way, dropping
 * duplicates, deleting with undo and redo, and telling whether anything is unsaved. The track owns
 * its points, and each point carries a back pointer, Track, that has to follow whenever a point
 * changes hands. Deleted points pass to DeleteHistory as raw pointers and come back through Undo
 * as the same objects. Length and the points' distances are only brought up to date by
 * ComputeLength, so code that adds, moves or deletes points has to call it afterwards.
 */
#include "tracks/GPSTrack.h"

#include "common/files/Files.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace quorvel {

// Null when the item belongs to no track, as after a deletion, or to a track of another kind.
TGpsTrack *TGeoTrackItem::GetTrack() const { return dynamic_cast<TGpsTrack *>(Track); }

// Distance is not taken over because it depends on the points before this one in the new track;
// ComputeLength fills it in.
TGpsTrackItem::TGpsTrackItem(TGeoTrack *track, const TGpsTrackItem &source)
    : TGeoTrackItem(track, source.Time, source.Latitude, source.Longitude),
      Elevation(source.Elevation),
      Speed(source.Speed),
      Course(source.Course),
      SourceLine(source.SourceLine),
      SourceIndex(source.SourceIndex),
      Distance(0),
      Extensions(source.Extensions),
      Runaway(source.Runaway) {
  Visible = source.Visible;
  SetName(source.Name);
}

// "<extensions> <a/> </extensions>" becomes "<a/>", "<extensions><a/>" becomes empty, and a text
// without the opening tag is kept as it is, only trimmed.
void TGpsTrackItem::SetExtensions(const QString &text) {
  static const QString open = QStringLiteral("<extensions>");
  static const QString close = QStringLiteral("</extensions>");
  QString value = text.trimmed();
  if (value.startsWith(open)) {
    value = value.mid(open.size()).trimmed();
    if (!value.endsWith(close))
      value.clear();
    else
      value = value.left(value.size() - close.size()).trimmed();
  }
  Extensions = value;
}

TGpsTrack::TGpsTrack(TGpsTracks *owner, const QString &fileName)
    : TrackNumber(NextTrackNumber()), Owner(owner), FileName(fileName) {
  // Zero means that the track has no colour of its own, see GetMapColor. SavedColor is taken after
  // the cache was read, so a remembered colour does not count as a change in IsModified.
  Color = 0;
  LoadColorFromCache();
  SavedColor = Color;
}

std::unique_ptr<TGpsTrack> TGpsTrack::CreateCopy(TGpsTracks *owner, const TGpsTrack &source) {
  auto track = std::make_unique<TGpsTrack>(owner, source.FileName);
  track->Assign(source);
  return track;
}

void TGpsTrack::Assign(const TGpsTrack &source) {
  SourceFormat = source.SourceFormat;
  Shown = source.Shown;
  PointsLoaded = source.PointsLoaded;
  TrackNumber = source.TrackNumber;
  KeptCount = source.KeptCount;
  FileName = source.FileName;
  FileTrackName = source.FileTrackName;
  Name = source.Name;
  // The copy starts with the current name and, below, the current colour as its saved state, even
  // where the source has unsaved changes. The deletion history stays with the source.
  SavedName = Name;
  IsDirectoryTrack = source.IsDirectoryTrack;
  TimeZoneId = source.TimeZoneId;
  ZoneLookedUp = source.ZoneLookedUp;
  HasTimes = source.HasTimes;
  IsWaypointList = source.IsWaypointList;
  Points.clear();
  Points.reserve(source.Points.size());
  for (const auto &point : source.Points)
    Points.push_back(std::make_unique<TGpsTrackItem>(this, static_cast<const TGpsTrackItem &>(*point)));
  // Copied points come without their distances from the start: a copy is measured as a read track is.
  if (IsWaypointList)
    Length = source.Length;
  else
    ComputeLength();
  // The points brought their Visible marks along, so the thinning still holds for the copy.
  Simplified = source.Simplified;
  SetColor(source.GetColor());
  SavedColor = GetColor();
}

TGpsTrackItem *TGpsTrack::AddPoint(double time, double latitude, double longitude) {
  // One coordinate within 1e-6 of zero is enough to refuse the point, so 0 / 30 is dropped. The
  // wider limit needs both: 0.005 / 0.008 is dropped, while 0.005 / 30 goes on to the next check.
  if (std::fabs(latitude) <= 1e-6 || std::fabs(longitude) <= 1e-6 ||
      (std::fabs(latitude) <= 0.01 && std::fabs(longitude) <= 0.01))
    return nullptr;
  if (!IsValidCoordinate(latitude, longitude)) return nullptr;
  // Times count in days, so this limit is a little under one second. The flag is only ever set
  // here, never cleared.
  if (time > 1e-5) HasTimes = 1;
  auto point = std::make_unique<TGpsTrackItem>(this, time, latitude, longitude);
  TGpsTrackItem *result = point.get();
  Points.push_back(std::move(point));
  return result;
}

double TGpsTrack::StartTime() const { return Points.empty() ? 0 : Points.front()->Time; }

double TGpsTrack::EndTime() const { return Points.empty() ? 0 : Points.back()->Time; }

double TGpsTrack::SortStartTime() const {
  const double start = StartTime();
  // The late date puts tracks without a time last in an ascending order.
  if (start < 0 || start < kOneMillisecond) return 2958465.99999;
  return start;
}

TGpsTrackItem *TGpsTrack::NextPoint(const TGpsTrackItem *point) const {
  const int index = IndexOf(point);
  // Without this test a point of another track, index -1, would yield the first point as its
  // successor.
  return index < 0 ? nullptr : GetPoint(index + 1);
}

TGpsTrackItem *TGpsTrack::PreviousPoint(const TGpsTrackItem *point) const {
  const int index = IndexOf(point);
  return index < 0 ? nullptr : GetPoint(index - 1);
}

TGpsTrackItem *TGpsTrack::UsedNeighbour(int index, int step) const {
  // The loop relies on GetPoint returning null beyond either end of the list.
  for (int i = index + step; TGpsTrackItem *point = GetPoint(i); i += step)
    if (!point->Runaway) return point;
  return nullptr;
}

TGpsTrackItem *TGpsTrack::FindNearestPoint(double &distance, double latitude, double longitude) const {
  TGpsTrackItem *best = nullptr;
  for (const auto &point : Points) {
    if (static_cast<const TGpsTrackItem &>(*point).Runaway) continue;
    const double d = GeoDistance(true, latitude, longitude, point->Latitude, point->Longitude);
    // The first usable point is taken whatever the caller left in distance; on a tie the earlier
    // one stays. Without any usable point distance is not written.
    if (!best || d < distance) {
      best = static_cast<TGpsTrackItem *>(point.get());
      distance = d;
    }
  }
  return best;
}

TGpsTrackItem *TGpsTrack::FindPointAtPosition(bool timedOnly, double latitude, double longitude) const {
  for (const auto &point : Points) {
    if (timedOnly && !point->HasTime()) continue;
    if (SameCoordinate(point->Latitude, latitude, point->Longitude, longitude, kCoordinateTolerance))
      return static_cast<TGpsTrackItem *>(point.get());
  }
  return nullptr;
}

TGpsTrackItem *TGpsTrack::FindPointNearTime(double time) const {
  TGpsTrackItem *after = nullptr;
  TGpsTrackItem *before = nullptr;
  for (const auto &point : Points) {
    auto *item = static_cast<TGpsTrackItem *>(point.get());
    // A point at or after the time wins over any earlier one, however close: for time 100, a point
    // at 150 is preferred to one at 99. The list need not be sorted.
    if (point->Time >= time) {
      if (!after || point->Time - time < after->Time - time) after = item;
    } else if (!before || time - point->Time < time - before->Time) {
      before = item;
    }
  }
  return after ? after : before;
}

int TGpsTrack::ComputeLength() {
  // A runaway is no way travelled: the way runs past it.
  double sum = 0;
  const TGeoTrackItem *previous = nullptr;
  for (const auto &item : Points) {
    auto &point = static_cast<TGpsTrackItem &>(*item);
    if (previous && !point.Runaway)
      sum += GeoDistance(true, previous->Latitude, previous->Longitude, point.Latitude, point.Longitude);
    // A runaway gets the sum reached before it and does not become previous. For A, runaway, B the
    // runaway gets 0 and B the direct distance from A.
    if (previous) point.Distance = sum;
    if (!point.Runaway) previous = &point;
  }
  Length = static_cast<int32_t>(std::nearbyint(sum));
  return Length;
}

void TGpsTrack::RemoveDuplicates() {
  // One pass: a point is compared with the last one kept; the last point is always kept.
  const size_t count = Points.size();
  if (count < 3) return;
  size_t kept = 1;
  for (size_t i = 1; i + 1 < count; ++i) {
    auto &p = static_cast<TGpsTrackItem &>(*Points[kept - 1]);
    auto &q = static_cast<TGpsTrackItem &>(*Points[i]);
    // Position and time must both agree, so a rest recorded at successive times keeps its points.
    if (SameCoordinate(p.Latitude, q.Latitude, p.Longitude, q.Longitude, 1e-9) &&
        std::fabs(p.Time - q.Time) < kOneMillisecond) {
      // The point that stays takes over a speed or elevation that only the dropped one has.
      if (!IsValidSpeed(p.Speed) && IsValidSpeed(q.Speed)) p.Speed = q.Speed;
      if (!IsValidAltitude(p.Elevation) && IsValidAltitude(q.Elevation)) p.Elevation = q.Elevation;
      Points[i].reset();
      continue;
    }
    if (kept != i) Points[kept] = std::move(Points[i]);
    ++kept;
  }
  // For A A B B E the loop leaves A B in front with kept at 2, and E moves to slot 2. When nothing
  // was dropped this moves the pointer onto itself, which unique_ptr survives.
  Points[kept++] = std::move(Points[count - 1]);
  Points.resize(kept);
}

// The target must be another track, since the loop appends to its list while reading this one. A
// count reaching beyond the end is cut off there.
void TGpsTrack::MovePoints(TGpsTrack &target, int fromIndex, int count) {
  if (fromIndex < 0 || fromIndex >= GetCount()) return;
  const int end = count < 0 ? GetCount() : std::min(GetCount(), fromIndex + count);
  bool anyTime = false;
  target.Points.reserve(target.Points.size() + static_cast<size_t>(end - fromIndex));
  for (int i = fromIndex; i < end; ++i) {
    auto &point = Points[static_cast<size_t>(i)];
    point->Track = &target;
    anyTime = anyTime || point->HasTime();
    target.Points.push_back(std::move(point));
  }
  Points.erase(Points.begin() + fromIndex, Points.begin() + end);
  target.HasTimes = anyTime;
}

void TGpsTrack::DeletePoint(int index) {
  if (index >= 0 && index < GetCount()) Points.erase(Points.begin() + index);
}

std::unique_ptr<TGeoTrackItem> TGpsTrack::TakePoint(int index) {
  // The index is not checked, so the caller has to pass a valid one.
  std::unique_ptr<TGeoTrackItem> point = std::move(Points[static_cast<size_t>(index)]);
  Points.erase(Points.begin() + index);
  point->Track = nullptr;
  return point;
}

void TGpsTrack::AppendPointsOf(const TGpsTrack &other) {
  // An empty track accepts points of either kind; a filled one only those of its own kind.
  if (!Points.empty() && other.IsWaypointList != IsWaypointList) return;
  for (const auto &point : other.Points)
    Points.push_back(std::make_unique<TGpsTrackItem>(this, static_cast<const TGpsTrackItem &>(*point)));
}

// Compares positions in list order; times and names play no part. Only this track is loaded on
// demand, not the other.
bool TGpsTrack::SamePoints(TGpsTrack &other) {
  if (!PointsLoaded) ReloadIfFileExists();
  if (GetCount() != other.GetCount()) return false;
  for (size_t i = 0; i < Points.size(); ++i)
    if (!SameCoordinate(Points[i]->Latitude, other.Points[i]->Latitude, Points[i]->Longitude,
                        other.Points[i]->Longitude, kCoordinateTolerance))
      return false;
  return true;
}

void TGpsTrack::DeletePoints(const QList<TGpsTrackItem *> &points) {
  QList<TGeoTrackItem *> removed;
  QList<int> formerIndexes;
  std::unordered_set<const TGeoTrackItem *> chosen;
  for (TGpsTrackItem *point : points) {
    // Skips null, points of other tracks and repeats, so that no point enters the history twice.
    if (!point || point->Track != this || chosen.count(point)) continue;
    // Nothing has been removed yet, so all indexes refer to the list as it was before this
    // deletion. Undo depends on that.
    const int index = IndexOf(point);
    if (index < 0) continue;
    chosen.insert(point);
    removed.append(point);
    formerIndexes.append(index);
  }
  if (removed.isEmpty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    if (chosen.count(Points[i].get())) {
      Points[i]->Track = nullptr;
      (void)Points[i].release();  // the history owns it now
      continue;
    }
    if (kept != i) Points[kept] = std::move(Points[i]);
    ++kept;
  }
  Points.resize(kept);
  DeleteHistory.AddStep(removed, formerIndexes);
}

void TGpsTrack::Undo(QList<TGpsTrackItem *> *addedPoints) {
  const TGpsTrackDeleteHistoryStep *step = DeleteHistory.Current();
  if (!step) return;
  // Back to the indexes they had, lowest first, so that points without a time return to their place.
  QList<int> order(step->Points.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return step->FormerIndexes[a] < step->FormerIndexes[b]; });
  // With B and C deleted from A B C D, inserting B at 1 and then C at 2 restores the order. C
  // first would give A D C and finally A B D C.
  for (int k : order) {
    TGeoTrackItem *point = step->Points[k];
    point->Track = this;
    // The list may have become shorter since the deletion; the point then goes to the end.
    const int at = std::min(step->FormerIndexes[k], GetCount());
    Points.insert(Points.begin() + at, std::unique_ptr<TGeoTrackItem>(point));
  }
  if (addedPoints)
    for (TGeoTrackItem *point : step->Points) addedPoints->append(static_cast<TGpsTrackItem *>(point));
  // The step itself stays in the history, still listing its points, so that Redo can find them by
  // address.
  --DeleteHistory.Position;
  SortPointsByTime();
}

void TGpsTrack::Redo() {
  if (!DeleteHistory.CanRedo()) return;
  // Position has to advance first: Current then yields the step to be repeated.
  ++DeleteHistory.Position;
  const TGpsTrackDeleteHistoryStep *step = DeleteHistory.Current();
  std::unordered_set<const TGeoTrackItem *> chosen(step->Points.begin(), step->Points.end());
  size_t kept = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    if (chosen.count(Points[i].get())) {
      // Released rather than destroyed, because the step still points to these objects and a later
      // Undo hands them back to the list.
      Points[i]->Track = nullptr;
      (void)Points[i].release();
      continue;
    }
    if (kept != i) Points[kept] = std::move(Points[i]);
    ++kept;
  }
  Points.resize(kept);
  SortPointsByTime();
}

void TGpsTrack::SortPointsByTime() {
  // Timed points are sorted stably among the places timed points hold; the others keep their place.
  std::vector<size_t> slots;
  std::vector<std::unique_ptr<TGeoTrackItem>> timed;
  for (size_t i = 0; i < Points.size(); ++i)
    if (Points[i]->HasTime()) {
      slots.push_back(i);
      timed.push_back(std::move(Points[i]));
    }
  std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) { return a->Time < b->Time; });
  // Times 5, none, 3 become 3, none, 5. Only the owning pointers move, so pointers to the points
  // stay valid.
  for (size_t k = 0; k < slots.size(); ++k) Points[slots[k]] = std::move(timed[k]);
}

bool TGpsTrack::IsModified() const {
  // Points that were never loaded cannot have been edited.
  if (!PointsLoaded) return false;
  if (IsWaypointList) {
    if (GetCount() != SavedPointCount) return true;
    for (const auto &point : Points)
      if (point->NameChanged()) return true;
    return false;
  }
  // A position of 0 or more means that a deletion is in effect; undoing them all makes the track
  // unmodified again, provided name and colour match.
  return Name != SavedName || DeleteHistory.Position >= 0 || Color != SavedColor;
}

// Sets the state IsModified compares with. The history has to go as well, since a deletion still
// in effect would count as a change.
void TGpsTrack::MarkSaved() {
  DeleteHistory.Clear();
  SavedName = Name;
  SavedColor = Color;
  SavedPointCount = GetCount();
  if (IsWaypointList)
    for (const auto &point : Points) point->OriginalName = point->Name;
}

QString TGpsTrack::ColorCacheKey() const {
  // The name comes without its folder, and the index tells the tracks of a file apart: index 2
  // gives "tour.gpx-2". Files of the same name in different folders share their keys.
  return QFileInfo(FileName).fileName() + QLatin1Char('-') + QString::number(IndexInCollection());
}

QString TGpsTrack::FormatTimeRange(double start, double end) {
  const QLocale locale = QLocale::system();
  const QDateTime s = FromDateTimeValue(start);
  const QDateTime e = FromDateTimeValue(end);
  // Times less than a millisecond apart are shown as one. On the same day the date appears once,
  // before both times; otherwise a start of 0 counts as missing and only the end is shown.
  if (std::fabs(start - end) >= kOneMillisecond) {
    if (s.date() == e.date())
      return QStringLiteral("%1, %2 - %3")
          .arg(locale.toString(s.date(), QLocale::ShortFormat), locale.toString(s.time(), QLocale::ShortFormat),
               locale.toString(e.time(), QLocale::ShortFormat));
    if (start != 0)
      return QStringLiteral("%1 - %2").arg(locale.toString(s, QLocale::ShortFormat),
                                           locale.toString(e, QLocale::ShortFormat));
    return locale.toString(e, QLocale::ShortFormat);
  }
  return start != 0 ? locale.toString(s, QLocale::ShortFormat) : QString();
}

int32_t TGpsTrack::NextTrackNumber() {
  // Atomic, so tracks made on different threads get different numbers. The first is 1; Assign
  // replaces a copy's number with that of its source.
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

}  // namespace quorvel
