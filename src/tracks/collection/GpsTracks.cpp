/*
 * Owns the tracks and finds, sorts, counts and removes them for the rest of the program. Tracks of
 * one file are linked only by their file name, so work on a file means a pass over the list.
 * Append takes a track over and Detach gives it up; sorting moves the owners, not the tracks, so
 * pointers stay valid while list indexes change. Callbacks such as OnTrackAdded are optional and
 * tell a listener about changes.
 */
#include "tracks/collection/GpsTracks.h"

#include "common/text/TextTools.h"
#include "tracks/TrackTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

bool SameTrackFile(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Clearing here destroys the tracks while the collection's other members still exist.
TGpsTracks::~TGpsTracks() { Clear(); }

// Copies the settings only: the new collection has no tracks and no callbacks. CopyTracksFrom
// fills it.
std::unique_ptr<TGpsTracks> TGpsTracks::CreateCopy(const TGpsTracks &source) {
  auto copy = std::make_unique<TGpsTracks>();
  copy->SplitSeconds = source.SplitSeconds;
  copy->SplitMetres = source.SplitMetres;
  copy->Width = source.Width;
  copy->Opacity = source.Opacity;
  copy->IgnoreRunaways = source.IgnoreRunaways;
  copy->MaxVisiblePoints = source.MaxVisiblePoints;
  copy->Cache = source.Cache;
  copy->BabelItems = source.BabelItems;
  copy->GpsBabelPath = source.GpsBabelPath;
  return copy;
}

// Meant to be called often in long loops. Without a flag it returns at once and handles no events.
// With one, event handlers may run inside this call, so callers must expect the program's state to
// change.
bool TGpsTracks::IsCancelled() const {
  if (!CancelFlag) return false;
  // Handling input is what costs; the flag itself is read every time.
  if (!FPollTimer.isValid() || FPollTimer.elapsed() >= 50) {
    FPollTimer.start();
    QCoreApplication::processEvents();
  }
  // Read after the events, so a cancel that was handled just now already counts.
  return CancelFlag->load() || (CancelRequested && CancelRequested());
}

TGpsTrack *TGpsTracks::GetTrack(int index) const {
  return index >= 0 && index < GetCount() ? Tracks[static_cast<size_t>(index)].get() : nullptr;
}

int TGpsTracks::IndexOf(const TGpsTrack *track) const {
  for (size_t i = 0; i < Tracks.size(); ++i)
    if (Tracks[i].get() == track) return static_cast<int>(i);
  return -1;
}

// Neither sorts nor calls OnTrackAdded; callers that need these do them afterwards.
void TGpsTracks::Append(std::unique_ptr<TGpsTrack> track) {
  track->Owner = this;
  Tracks.push_back(std::move(track));
}

// Hands ownership to the caller and keeps the order of the rest. A track that is not in the list
// gives null.
std::unique_ptr<TGpsTrack> TGpsTracks::Detach(TGpsTrack *track) {
  const int index = IndexOf(track);
  if (index < 0) return nullptr;
  std::unique_ptr<TGpsTrack> owned = std::move(Tracks[static_cast<size_t>(index)]);
  Tracks.erase(Tracks.begin() + index);
  // Must not go on pointing at a track that the collection no longer holds.
  if (RestrictTrack == track) RestrictTrack = nullptr;
  return owned;
}

// Directory tracks come first, then earlier starts, then file names without case. The sort is
// stable, so tracks equal in all three keep their order.
void TGpsTracks::SortTracks() {
  std::stable_sort(Tracks.begin(), Tracks.end(), [](const auto &a, const auto &b) {
    if (a->IsDirectoryTrack != b->IsDirectoryTrack) return a->IsDirectoryTrack > b->IsDirectoryTrack;
    if (a->StartTime() != b->StartTime()) return a->StartTime() < b->StartTime();
    return a->FileName.compare(b->FileName, Qt::CaseInsensitive) < 0;
  });
}

void TGpsTracks::SetDisplayOptions(int width, int opacity, int splitSeconds, int splitMetres, bool &splitChanged,
                                   bool &displayChanged) {
  // Compared before the assignments below, which would make both results false.
  splitChanged = splitSeconds != SplitSeconds || splitMetres != SplitMetres;
  displayChanged = width != Width || opacity != Opacity;
  Width = width;
  Opacity = opacity;
  SplitSeconds = splitSeconds;
  SplitMetres = splitMetres;
}

void TGpsTracks::ShowDirectoryTracks(const std::atomic<bool> *cancelFlag, int maxFiles) {
  // Put back at the end, so a call within another cancellable operation leaves that one's flag in
  // force.
  const std::atomic<bool> *previous = CancelFlag;
  CancelFlag = cancelFlag;
  QString lastFile;
  int files = 0;
  // Showing may read a file and re-sort nothing, but it may add tracks of that file: walk by index.
  for (int i = 0; i < GetCount(); ++i) {
    TGpsTrack *track = GetTrack(i);
    // A file is counted when the name differs from the track before. With a limit of 2 and tracks
    // of files A, A, B, C, the counts are 1, 1, 2, 3 and the loop ends at C. The test for index 0
    // counts a first track with an empty name.
    if (i == 0 || track->FileName != lastFile) {
      lastFile = track->FileName;
      if (++files > maxFiles) break;
    }
    if (IsCancelled()) break;
    // Tracks from .kmz files are not shown here, but the callback below still gets them.
    if (track->IsDirectoryTrack && !track->FileName.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive))
      track->SetShown(true);
    if (OnShowDirectoryTrack) OnShowDirectoryTrack(track);
  }
  CancelFlag = previous;
}

void TGpsTracks::ShowTracksOfFile(const QString &fileName) {
  QList<TGpsTrack *> tracks;
  // The tracks are collected first, because showing one may add tracks and so move the list under
  // a running loop.
  GetTracksOfFile(fileName, tracks);
  for (TGpsTrack *track : tracks) track->SetShown(true);
}

TGpsTrack *TGpsTracks::FindTrackById(int id) const {
  for (const auto &track : Tracks)
    if (track->Id == id) return track.get();
  return nullptr;
}

// An empty name takes the file's first track. File names match without case, track names only
// exactly.
TGpsTrack *TGpsTracks::FindTrack(const QString &fileName, const QString &name) const {
  for (const auto &track : Tracks)
    if (SameTrackFile(track->FileName, fileName) && (name.isEmpty() || track->Name == name)) return track.get();
  return nullptr;
}

// Takes texts such as "12-3": track Id 12, point index 3. Further hyphens after the first are
// skipped, so "12--3" means the same. A part that is no number becomes -1, and a text without a
// hyphen gives null.
TGpsTrackItem *TGpsTracks::FindItemByIdText(const QString &text) const {
  const qsizetype hyphen = text.indexOf(QLatin1Char('-'));
  if (hyphen < 0) return nullptr;
  QString rest = text.mid(hyphen + 1);
  while (rest.startsWith(QLatin1Char('-'))) rest.remove(0, 1);
  bool ok = false;
  int id = text.left(hyphen).toInt(&ok);
  if (!ok) id = -1;
  int index = rest.toInt(&ok);
  if (!ok) index = -1;
  const TGpsTrack *track = FindTrackById(id);
  return track ? track->GetPoint(index) : nullptr;
}

// Appends to the list without emptying it, so a caller can gather several files.
void TGpsTracks::GetTracksOfFile(const QString &fileName, QList<TGpsTrack *> &list) const {
  for (const auto &track : Tracks)
    if (SameTrackFile(track->FileName, fileName)) list.append(track.get());
}

int TGpsTracks::GetTrackCountOfFile(const QString &fileName) const {
  return static_cast<int>(
      std::count_if(Tracks.begin(), Tracks.end(), [&](const auto &t) { return SameTrackFile(t->FileName, fileName); }));
}

// The first track with exactly this name decides for the whole file; an unknown file gives false.
bool TGpsTracks::IsDirectoryTrackFile(const QString &fileName) const {
  for (const auto &track : Tracks)
    if (track->FileName == fileName) return track->IsDirectoryTrack;
  return false;
}

// Each file appears once, in the order of its first track, and that track alone decides the loaded
// flag.
QList<QPair<QString, bool>> TGpsTracks::GetTrackFiles() const {
  QList<QPair<QString, bool>> files;
  QStringList seen;
  for (const auto &track : Tracks) {
    if (seen.contains(track->FileName)) continue;
    seen.append(track->FileName);
    files.append({track->FileName, track->PointsLoaded != 0});
  }
  return files;
}

// Waypoint lists add only to the waypoint count. A track without points counts as a track but has
// no say in the times.
void TGpsTracks::GetFileStatistics(const QString &fileName, double &start, double &end, int &trackCount,
                                   int &pointCount, int &waypointCount, int &length) const {
  start = 2958465.99999;
  end = -657434;
  trackCount = pointCount = waypointCount = length = 0;
  for (const auto &track : Tracks) {
    if (!SameTrackFile(track->FileName, fileName)) continue;
    if (track->IsWaypointList) {
      waypointCount += track->GetCount();
      continue;
    }
    ++trackCount;
    pointCount += track->GetCount();
    length += track->Length;
    if (track->GetCount() > 0) {
      start = std::min(start, track->StartTime());
      end = std::max(end, track->EndTime());
    }
  }
  // The start was never lowered, so no track with points was found, and both times become 0.
  if (start == 2958465.99999) start = end = 0;
}

int TGpsTracks::GetShownCount() const {
  return static_cast<int>(std::count_if(Tracks.begin(), Tracks.end(), [](const auto &t) { return t->Shown != 0; }));
}

int TGpsTracks::GetShownTrackCount() const {
  return static_cast<int>(
      std::count_if(Tracks.begin(), Tracks.end(), [](const auto &t) { return t->Shown && !t->IsWaypointList; }));
}

// Summed in 64 bits, because many tracks together can pass the range of an int.
qint64 TGpsTracks::GetShownTracksLength() const {
  qint64 sum = 0;
  for (const auto &track : Tracks)
    if (track->Shown && !track->IsWaypointList) sum += track->Length;  // waypoints are no way travelled
  return sum;
}

int TGpsTracks::GetNotLoadedCount() const {
  return static_cast<int>(std::count_if(Tracks.begin(), Tracks.end(), [](const auto &t) { return !t->PointsLoaded; }));
}

// Adds up KeptCount, whereas WaypointPointCount adds up the points the lists hold at the moment.
int TGpsTracks::GetWaypointCount() const {
  int sum = 0;
  for (const auto &track : Tracks)
    if (track->IsWaypointList) sum += track->KeptCount;
  return sum;
}

int TGpsTracks::WaypointPointCount() const {
  int sum = 0;
  for (const auto &track : Tracks)
    if (track->IsWaypointList) sum += track->GetCount();
  return sum;
}

int TGpsTracks::IndexOfEqualTrack(TGpsTrack &track) {
  // A track without points is taken as equal to none, so empty tracks are not matched with each
  // other.
  if (track.GetCount() == 0) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (GetTrack(i)->SamePoints(track)) return i;
  return -1;
}

// The first track in list order with a match wins; matches in later tracks are not compared.
TGpsTrackItem *TGpsTracks::FindPointAtPosition(bool timedOnly, double latitude, double longitude) const {
  for (const auto &track : Tracks)
    if (TGpsTrackItem *point = track->FindPointAtPosition(timedOnly, latitude, longitude)) return point;
  return nullptr;
}

void TGpsTracks::FillWaypointTimes(const TGpsTracks &source) {
  for (const auto &track : Tracks)
    if (track->IsWaypointList) track->FillWaypointTimes(source);
}

void TGpsTracks::Clear() {
  // Each track tells the interface before it goes; the list is emptied from the end.
  while (!Tracks.empty()) {
    // The track leaves the list before it is destroyed, so whatever its destructor calls no longer
    // finds it there.
    std::unique_ptr<TGpsTrack> track = std::move(Tracks.back());
    Tracks.pop_back();
    track.reset();
  }
  RestrictTrack = nullptr;
}

// Destroys the track, so the caller's pointer is dead afterwards. For a track not in the list
// Detach gives null and nothing happens.
void TGpsTracks::RemoveTrack(TGpsTrack *track) { Detach(track).reset(); }

void TGpsTracks::RemoveDirectoryTracks() {
  // Going backwards, a removal shifts only places already visited.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (GetTrack(i)->IsDirectoryTrack) RemoveTrack(GetTrack(i));
}

// With null as the track to keep, all tracks of the file go.
void TGpsTracks::RemoveOtherTracksOfFile(const QString &fileName, const TGpsTrack *keepTrack) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    TGpsTrack *track = GetTrack(i);
    if (track && track != keepTrack && SameTrackFile(track->FileName, fileName)) RemoveTrack(track);
  }
}

// A track with the same Id is returned as it is, without copying. Otherwise the copy replaces
// tracks with the same file and name.
TGpsTrack *TGpsTracks::AddCopyOfTrack(const TGpsTrack &track) {
  if (TGpsTrack *same = FindTrackById(track.Id)) return same;
  for (int i = GetCount() - 1; i >= 0; --i) {
    TGpsTrack *other = GetTrack(i);
    if (SameTrackFile(other->FileName, track.FileName) && other->Name == track.Name) RemoveTrack(other);
  }
  auto copy = TGpsTrack::CreateCopy(this, track);
  TGpsTrack *raw = copy.get();
  Append(std::move(copy));
  // Sorted before the callback, so the listener finds the track at its final index.
  SortTracks();
  if (OnTrackAdded) OnTrackAdded(raw);
  return raw;
}

void TGpsTracks::CopyTracksFrom(const TGpsTracks &source, bool onlyShown) {
  // The old tracks go first, so the source must be another collection.
  Clear();
  for (const auto &track : source.Tracks) {
    if (onlyShown && !track->Shown) continue;
    auto copy = TGpsTrack::CreateCopy(this, *track);
    TGpsTrack *raw = copy.get();
    Append(std::move(copy));
    if (OnTrackAdded) OnTrackAdded(raw);
  }
}

// Adds the point to the waypoint list of its own file and creates that list when there is none. A
// point without a track goes to the list with an empty file name.
TGpsTrackItem *TGpsTracks::AddWaypointFromPoint(const TGpsTrackItem &point) {
  const TGpsTrack *source = point.GetTrack();
  const QString fileName = source ? source->FileName : QString();
  TGpsTrack *list = nullptr;
  for (const auto &track : Tracks)
    if (track->IsWaypointList && track->FileName == fileName) {
      list = track.get();
      break;
    }
  if (!list) {
    auto created = std::make_unique<TGpsTrack>(this, fileName);
    created->PointsLoaded = 1;
    created->IsWaypointList = 1;
    created->IsDirectoryTrack = source ? source->IsDirectoryTrack : 0;
    list = created.get();
    Append(std::move(created));
    if (OnTrackAdded) OnTrackAdded(list);
  }
  QStringList names;
  for (const auto &existing : list->Points) names.append(existing->Name);
  const QString name = GetUniqueName(NonameText(), names, QStringLiteral(" %d"), true);
  TGpsTrackItem *added = list->AddPoint(point.Time, point.Latitude, point.Longitude);
  if (!added) return nullptr;
  added->SetName(name);
  // The name is set before this call, so the listener sees the finished waypoint.
  if (OnTrackChanged) OnTrackChanged(list, added);
  added->SetVisible(1);
  return added;
}

void TGpsTracks::DeleteWaypoint(TGpsTrackItem *point) {
  TGpsTrack *list = point ? point->GetTrack() : nullptr;
  // The list must belong to this collection; a null point, or one of another collection, is
  // ignored.
  if (!list || IndexOf(list) < 0) return;
  list->SetShown(false);
  // Called while the point still exists, as the next step deletes it.
  if (OnWaypointDeleting) OnWaypointDeleting(point);
  list->DeletePoint(list->IndexOf(point));
  // A waypoint list does not stay behind empty.
  if (list->GetCount() == 0) RemoveTrack(list);
}

// Saved files are keyed by the lowered name, so their entry moves to the new key. Tracks are
// renamed only where the old name matches exactly.
void TGpsTracks::RenameFile(const QString &oldName, const QString &newName) {
  if (oldName == newName) return;
  const QString oldKey = oldName.toLower();
  if (FSavedFiles.contains(oldKey)) FSavedFiles.insert(newName.toLower(), FSavedFiles.take(oldKey));
  for (const auto &track : Tracks)
    if (track->FileName == oldName) track->FileName = newName;
}

}  // namespace quorvel
