// Loading track files and folders into the collection, and what follows every read.
#include "common/base/Errors.h"
#include "common/files/FileSearch.h"
#include "common/files/Logger.h"
#include "tracks/collection/GpsBabel.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/TrackTexts.h"
#include "tracks/readers/ReaderSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// Extensions are written in lower case with their dot, the form Extension() returns, because
// LoadFromFile compares the two exactly.
struct TExtensionFormat {
  const char *Extension;
  TTrackFormat Format;
};

// In the order they are tried.
constexpr TExtensionFormat kExtensionFormats[] = {
    {".gpx", tfGpx}, {".tcx", tfGpx}, {".nmea", tfNmea}, {".gps", tfNmea}, {".nma", tfNmea},
    {".plt", tfPlt}, {".qvt", tfOwn}, {".dbf", tfDbf},   {".igc", tfIgc},  {".mps", tfBabelMapSource},
    {".gdb", tfBabelGdb}, {".wpt", tfBabelOzi}, {".kml", tfKml}, {".kmz", tfKml},
};

// Takes the part after the last dot, so "Walk.GPX" gives ".gpx". A name without a suffix matches
// no row of the table, and LoadFromFile then goes by the file's first bytes.
QString Extension(const QString &fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

}  // namespace

// Reads the points with the reader that SourceFormat names, so the format must be set before the
// call. A track with tfNone reads nothing but is still marked as loaded. Naming, splitting and
// lengths are left to AfterRead.
void TGpsTracks::LoadPoints(TGpsTrack &track) {
  // Listeners hear of the old points before the reader touches them; a first read has nothing to
  // announce.
  if (track.PointsLoaded && OnTrackRemoving) OnTrackRemoving(&track);
  const QString &file = track.FileName;
  switch (track.SourceFormat) {
    case tfNmea:
    case tfNmeaPrefixed: track.LoadFromNmeaFile(file); break;
    case tfGpx: track.LoadFromGpxFile(file); break;
    case tfPlt: track.LoadFromPltFile(file); break;
    case tfMagellan: track.LoadFromMagellanFile(file); break;
    case tfOwn: track.LoadFromOwnTrackFile(file); break;
    case tfKml: track.LoadFromKmlFile(file); break;
    case tfDbf: track.LoadFromDbfFile(file); break;
    case tfIgc: track.LoadFromIgcFile(file); break;
    case tfBabelMapSource: track.LoadWithGpsBabel(file, QStringLiteral("mapsource"), QString()); break;
    case tfBabelOzi: track.LoadWithGpsBabel(file, QStringLiteral("ozi"), QString()); break;
    case tfBabelGdb: track.LoadWithGpsBabel(file, QStringLiteral("gdb"), QString()); break;
    case tfBabelRegistry:
      if (BabelItems) {
        const QString extension = Extension(file);
        // Several registry entries may share an extension. They are tried in turn until one reads
        // the file.
        for (TGpsBabelItem *item = BabelItems->FindByExtension(extension); item;
             item = BabelItems->FindNextByExtension(extension, item))
          if (track.LoadWithGpsBabel(file, item->Format, item->Options)) break;
      }
      break;
    default: break;
  }
  // Freshly read points have not been simplified yet, so the mark of an earlier simplification
  // must not outlive the read.
  track.Simplified = 0;
  track.PointsLoaded = 1;
  track.RemoveDuplicates();
  // Counted after the duplicates are gone: a single remaining point makes no line and is treated
  // as a waypoint.
  if (track.GetCount() == 1) track.IsWaypointList = 1;
}

// Reads the whole file again through one of its tracks. The file's other tracks go first, because
// the reader creates them anew and they would otherwise stand twice in the collection.
void TGpsTracks::ReloadTrack(TGpsTrack *track) {
  // Runs from the end so that a removal does not shift the tracks still to be visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    TGpsTrack *other = GetTrack(i);
    if (other != track && other->FileName == track->FileName) RemoveTrack(other);
  }
  LoadPoints(*track);
  AfterRead(track);
  // Comes after AfterRead, so that the remembered ids cover the tracks as they are after naming,
  // splitting and the gathering of waypoints.
  RememberSavedState(track->FileName);
  // The track passed in is reported as changed, while the file's other tracks are new objects and
  // are reported as added.
  if (OnTrackChanged) OnTrackChanged(track, nullptr);
  if (OnTrackAdded)
    for (int i = 0; i < GetCount(); ++i)
      if (GetTrack(i) != track && GetTrack(i)->FileName == track->FileName) OnTrackAdded(GetTrack(i));
}

void TGpsTracks::ReloadFileTracks(const QString &fileName) {
  for (const auto &track : Tracks)
    if (SameTrackFile(track->FileName, fileName)) {
      // One call reads the whole file. The loop has to end here, because ReloadTrack removes and
      // appends tracks, which invalidates the iterators over Tracks.
      ReloadTrack(track.get());
      return;
    }
}

// Finishes a read for all tracks of the file: gives names, splits at gaps, gathers lone points
// into one waypoint list and computes lengths. The order matters, since splitting can itself leave
// tracks of a single point.
void TGpsTracks::AfterRead(TGpsTrack *track) {
  QList<TGpsTrack *> tracks;
  GetTracksOfFile(track->FileName, tracks);
  // With loading put off there are no points to split or measure yet, so nothing is done.
  if (tracks.isEmpty() || !tracks.first()->PointsLoaded) return;
  // Further tracks made by the reader get the same format code, so that LoadPoints picks the same
  // reader for them later.
  for (TGpsTrack *t : tracks) t->SourceFormat = track->SourceFormat;

  // Names are given before the split, so the numbers count the file's tracks and not their pieces.
  // One unnamed track gets the plain text; three get it with 1, 2 and 3 behind it.
  QList<TGpsTrack *> unnamed;
  for (TGpsTrack *t : tracks)
    if (!t->IsWaypointList && t->FileTrackName.isEmpty()) unnamed.append(t);
  for (int i = 0; i < unnamed.size(); ++i) {
    const QString name = unnamed.size() == 1 ? NonameText() : QStringLiteral("%1 %2").arg(NonameText()).arg(i + 1);
    unnamed[i]->FileTrackName = name;
    unnamed[i]->Name = name;
    // The saved name is set along with the name, so that a name given here does not differ from
    // the saved one.
    unnamed[i]->SavedName = name;
    unnamed[i]->LoadColorFromCache();
  }

  QList<TGpsTrack *> pieces;
  for (TGpsTrack *t : tracks) t->SplitTrackByGaps(SplitSeconds, SplitMetres, IgnoreRunaways, &pieces);
  // Fetched again because the split may have added pieces to the collection.
  tracks.clear();
  GetTracksOfFile(track->FileName, tracks);

  TGpsTrack *waypoints = nullptr;
  TGpsTrack *first = tracks.first();
  // The file's first track is preferred as the waypoint list if it is one or has a single point;
  // otherwise the first list found is taken. Null means that the file has none so far.
  if (first->IsWaypointList || first->GetCount() == 1) {
    waypoints = first;
    first->IsWaypointList = 1;
  } else {
    for (TGpsTrack *t : tracks)
      if (t->IsWaypointList) {
        waypoints = t;
        break;
      }
  }
  first->ComputeLength();
  // Works on a list of pointers taken beforehand, so RemoveTrack below does not disturb the loop.
  // For tracks of 200, 1 and 1 points, the first stays a track, the second becomes the waypoint
  // list, and the third gives its point to that list and is removed.
  for (int i = 1; i < tracks.size(); ++i) {
    TGpsTrack *t = tracks[i];
    if (t == waypoints) continue;
    if (t->GetCount() != 1) {
      t->ComputeLength();
    } else if (!waypoints) {
      waypoints = t;
      t->IsWaypointList = 1;
      t->GetPoint(0)->Visible = 0;
    } else {
      // The point belongs to its track, so its values must be copied before RemoveTrack.
      const TGpsTrackItem *lone = t->GetPoint(0);
      if (TGpsTrackItem *added = waypoints->AddPoint(lone->Time, lone->Latitude, lone->Longitude)) {
        added->Elevation = lone->Elevation;
        added->Speed = lone->Speed;
        // The track disappears, so its name passes to a point that has none of its own.
        added->SetName(lone->HasName() ? lone->Name : t->Name);
      }
      RemoveTrack(t);
    }
  }
  if (waypoints) {
    // Collected first, because their number decides whether a counter is added to the name.
    QList<TGpsTrackItem *> nameless;
    for (const auto &point : waypoints->Points)
      if (!point->HasName()) nameless.append(static_cast<TGpsTrackItem *>(point.get()));
    for (int i = 0; i < nameless.size(); ++i)
      nameless[i]->SetName(nameless.size() == 1 ? NonameText() : QStringLiteral("%1 %2").arg(NonameText()).arg(i + 1));
  }
}

// Chooses the format from the GPSBabel registry, then the extension table, then the first bytes of
// the file. With loadNow false, the track is kept without points for LoadPoints to read later. A
// file that gives no track leaves its reason in LastLoadError.
void TGpsTracks::LoadFromFile(const QString &fileName, QList<TGpsTrack *> *list, bool directoryTrack, bool loadNow) {
  LastLoadError.clear();
  // A FIFO or device named like a track would never end its read.
  if (const QFileInfo info(fileName); info.exists() && !info.isFile()) {
    LastLoadError = TrackText("The file is no ordinary file.");
    return;
  }
  // A file already in the collection is read again, whatever loadNow says. Its tracks are
  // collected after the reload, which may have replaced them.
  if (GetTrackCountOfFile(fileName) > 0) {
    ReloadFileTracks(fileName);
    for (const auto &track : Tracks)
      if (SameTrackFile(track->FileName, fileName)) {
        track->IsDirectoryTrack = directoryTrack;
        if (list) list->append(track.get());
      }
    return;
  }
  auto owned = std::make_unique<TGpsTrack>(this, fileName);
  // Taken before the move: owned is empty afterwards, but the track itself stays at the same
  // address.
  TGpsTrack *track = owned.get();
  track->IsDirectoryTrack = directoryTrack;
  // The new track lives in the list while it is read, so that the readers' further tracks and the
  // colour cache see it; it leaves again when it is not kept.
  Append(std::move(owned));
  // The destructor covers each way out. As it is declared outside the try block, it runs after the
  // handlers have removed the tracks of a failed read.
  struct TRemember {
    TGpsTracks *tracks;
    QString fileName;
    ~TRemember() { tracks->RememberSavedState(fileName); }
  } remember{this, fileName};
  try {
    const QString extension = Extension(fileName);
    if (BabelItems)
      for (TGpsBabelItem *item = BabelItems->FindByExtension(extension); item;
           item = BabelItems->FindNextByExtension(extension, item)) {
        track->SourceFormat = tfBabelRegistry;
        // Without loadNow the first matching entry is accepted untested; otherwise the entries are
        // tried until one reads the file.
        if (!loadNow || track->LoadWithGpsBabel(fileName, item->Format, item->Options)) break;
      }
    if (track->SourceFormat != tfBabelRegistry && track->GetCount() == 0) {
      // A known extension settles the format without a look at the content. Others, such as .log
      // and .pgs, are told by their first bytes below.
      for (const TExtensionFormat &known : kExtensionFormats)
        if (extension == QLatin1String(known.Extension)) {
          track->SourceFormat = known.Format;
          break;
        }
      if (track->SourceFormat == tfNone) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
          throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        // Six bytes are enough for the fixed marks compared below, each of which is six characters
        // long.
        const QByteArray head = file.read(6);
        if (head.size() < 6) LastLoadError = TrackText("The file is too short to be a track file.");
        else if (IsNmeaSentenceStart(head) || head.startsWith("@Sonyg") || head.startsWith("$ADVER"))
          track->SourceFormat = tfNmea;
        else if (head == "<?xml ") track->SourceFormat = tfGpx;
        else if (head.startsWith("OziExp")) track->SourceFormat = tfPlt;
        else if (head.startsWith("$PMGNT") || head.startsWith("$PMGNF")) track->SourceFormat = tfMagellan;
        else LastLoadError = TrackText("The file is not in a known track format.");
      }
      if (track->SourceFormat != tfNone && loadNow) {
        const uint8_t format = track->SourceFormat;
        LoadPoints(*track);
        // The readers that only know one code leave it; the prefixed NMEA reader sets its own.
        if (track->SourceFormat == tfNone) track->SourceFormat = format;
      }
    }
    // An empty track is kept only when loading was put off; after a real read it means that the
    // file held nothing usable.
    const bool keep = track->SourceFormat != tfNone && !IsCancelled() && (track->GetCount() > 0 || !loadNow);
    if (!keep) {
      // A reason found earlier is kept. Otherwise cancelling comes before the reader's own error,
      // and the general text is the last resort.
      if (LastLoadError.isEmpty())
        LastLoadError = IsCancelled() ? TrackText("Cancelled.")
                        : !track->LastError.isEmpty() ? track->LastError
                                                       : TrackText("The file holds no track points.");
      // With no track to spare, this also removes further tracks the reader added. The pointer
      // track must not be used after it, which is why LastError is read above.
      RemoveOtherTracksOfFile(fileName, nullptr);
      return;
    }
    // The registry path calls its reader directly and not through LoadPoints, so the duplicates
    // and the loaded mark are dealt with here.
    if (loadNow) track->RemoveDuplicates();
    if (!track->PointsLoaded && loadNow) track->PointsLoaded = 1;
    AfterRead(track);
    QList<TGpsTrack *> added;
    // Fetched after AfterRead, which may have split tracks or removed lone points, so the caller
    // and the listeners get the final set.
    GetTracksOfFile(fileName, added);
    for (TGpsTrack *t : added) {
      if (list) list->append(t);
      if (OnTrackAdded) OnTrackAdded(t);
    }
    SortTracks();
  } catch (const Error &error) {
    // The error ends here, so a folder load goes on with its next file. Exceptions of other kinds
    // are passed on after the cleanup.
    LastLoadError = error.Message();
    // A folder's track files are read without a word to the user but this.
    GLog(lcError, QStringLiteral("The track file \"%1\" is not read: %2").arg(fileName, LastLoadError));
    RemoveOtherTracksOfFile(fileName, nullptr);
  } catch (...) {
    RemoveOtherTracksOfFile(fileName, nullptr);
    throw;
  }
}

// Reads the matching files of one folder, without its subfolders. Masks given by the caller
// replace the default ones entirely. LastLoadError afterwards speaks of the last file tried only.
void TGpsTracks::LoadFromDirectory(const QString &folder, QList<TGpsTrack *> *list, bool directoryTracks,
                                   const QStringList &masks, bool loadNow) {
  QStringList patterns = masks;
  if (patterns.isEmpty()) {
    patterns = {QStringLiteral("*.qvt"), QStringLiteral("*.gpx"), QStringLiteral("*.nmea"), QStringLiteral("*.nma"),
                QStringLiteral("*.plt"), QStringLiteral("*.log"), QStringLiteral("*.tcx"), QStringLiteral("*.kml"),
                QStringLiteral("*.kmz"), QStringLiteral("*.gps"), QStringLiteral("*.dbf"), QStringLiteral("*.igc"),
                QStringLiteral("*.mps"), QStringLiteral("*.gdb"), QStringLiteral("*.pgs")};
    if (BabelItems)
      for (int i = 0; i < BabelItems->GetCount(); ++i) {
        const QString mask = QStringLiteral("*.") + BabelItems->GetItem(i)->Extension;
        if (!patterns.join(QLatin1Char(';')).contains(mask)) patterns.append(mask);
      }
  }
  QDir dir(folder);
  // The order by name puts names with a common beginning next to each other, which the next loop
  // relies on.
  QStringList files = dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Of two neighbouring .gps files, the first is dropped when the second's base name begins with
  // its own: of "trip.gps" and "trip_1.gps", "trip_1.gps" is read. The index stays after a
  // removal, so the second is then compared with its new neighbour.
  for (int i = 0; i + 1 < files.size();) {
    const QFileInfo a(files[i]), b(files[i + 1]);
    if (a.suffix().toLower() == QLatin1String("gps") && b.suffix().toLower() == QLatin1String("gps") &&
        b.completeBaseName().startsWith(a.completeBaseName()))
      files.removeAt(i);
    else
      ++i;
  }
  for (int i = 0; i < files.size(); ++i) {
    // Asked before each file; tracks loaded until then stay in the collection.
    if (IsCancelled()) break;
    const QString path = dir.filePath(files[i]);
    if (OnLoadProgress) OnLoadProgress(path, i, static_cast<int>(files.size()));
    LoadFromFile(path, list, directoryTracks, loadNow);
  }
}

// Builds one string of description and mask pairs parted by bars, such as "GPX track files
// (*.gpx)|*.gpx". The entry with all known masks comes first, and the registry's own formats
// follow the built-in ones.
QString TGpsTracks::GetTrackFileFilter() const {
  QString masks = QStringLiteral(
      "*.gpx; *.tcx; *.nmea; *.nma; *.pgs; *.plt; *.qvt; *.log; *.kml; *.kmz; *.gps; *.dbf; *.igc; *.wpt; *.mps; *.gdb");
  if (BabelItems)
    for (int i = 0; i < BabelItems->GetCount(); ++i) {
      const QString mask = QStringLiteral("*.") + BabelItems->GetItem(i)->Extension;
      if (!masks.contains(mask)) masks += QStringLiteral("; ") + mask;
    }
  QString filter = TrackText("All known GPS files") + QLatin1Char('|') + masks;
  const struct {
    const char *Description;
    const char *Masks;
  } groups[] = {
      {"GPX track files", "*.gpx"},
      {"Garmin track files", "*.tcx"},
      {"NMEA track files", "*.nmea; *.nma; *.pgs"},
      {"OziExplorer track files", "*.plt"},
      {"OziExplorer waypoint files", "*.wpt"},
      {"Sony/Magellan track files", "*.log"},
      {"Google Earth Files", "*.kml; *.kmz"},
      {"GiSTEQ Phototrackr files", "*.gps"},
      {"ESRI Shape Files", "*.dbf"},
      {"Quorvel track files", "*.qvt"},
      {"IGC track files", "*.igc"},
  };
  for (const auto &group : groups)
    filter += QStringLiteral("|%1 (%2)|%2").arg(TrackText(group.Description), QLatin1String(group.Masks));
  filter += QStringLiteral("|%1 (*.mps;*.gdb)|*.mps; *.gdb").arg(TrackText("Garmin track files"));
  if (BabelItems)
    for (int i = 0; i < BabelItems->GetCount(); ++i) {
      const TGpsBabelItem *item = BabelItems->GetItem(i);
      filter += QStringLiteral("|%1 (*.%2)|*.%2").arg(item->Description, item->Extension);
    }
  // Lets the user pick a file with an unlisted extension, which LoadFromFile then tries to
  // recognise by its first bytes.
  filter += QStringLiteral("|%1 (*.*)|*.*").arg(TrackText("All files"));
  return filter;
}

}  // namespace quorvel
