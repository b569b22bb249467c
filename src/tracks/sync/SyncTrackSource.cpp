/*
 * Fills the synchronisation's own track collection from the chosen source and remembers what was
 * loaded, so that an unchanged file or folder is not read twice. Load updates that memory, and
 * IsChanged compares the current choice with it.
 */
#include "tracks/sync/SyncTrackSource.h"

#include "tracks/collection/GpsTracks.h"

#include <QFileInfo>

namespace quorvel {

bool TSyncTrackSource::Load(TGpsTracks &main, TGpsTracks &sync, bool assignWaypointTimes,
                            const TFolderLoader &loadFolder) {
  const bool shown = Kind == TSyncSourceKind::ShownTracks;
  switch (Kind) {
    case TSyncSourceKind::CurrentDirTracks:
      // Points are read in first, because the copies are made from what the main collection holds.
      for (const auto &track : main.Tracks)
        if (!track->PointsLoaded) main.ReloadTrack(track.get());
      sync.CopyTracksFrom(main, false);
      // A file read before was replaced by these copies: choosing it again reads it again.
      FLastPath.clear();
      break;
    case TSyncSourceKind::ShownTracks:
      sync.CopyTracksFrom(main, true);
      FLastPath.clear();
      break;
    case TSyncSourceKind::File:
    case TSyncSourceKind::Directory:
      // A file or folder is read once; the same path again keeps what was read.
      if (Path != FLastPath) {
        sync.Clear();
        if (Kind == TSyncSourceKind::Directory) {
          // A missing loader counts as a cancelled one. The path is forgotten along with the
          // partly filled collection, so the same folder can be tried again.
          if (!loadFolder || !loadFolder(Path, sync)) {
            sync.Clear();
            FLastPath.clear();
            return false;
          }
        } else {
          sync.LoadFromFile(Path, nullptr, false, true);
        }
        if (assignWaypointTimes) sync.FillWaypointTimes(sync);
        FLastPath = Path;
      }
      break;
    case TSyncSourceKind::Images:
      break;
  }
  FLastShown = shown;
  return true;
}

bool TSyncTrackSource::IsChanged() const {
  const bool shown = Kind == TSyncSourceKind::ShownTracks;
  // The path does not matter for shown tracks. After a copy FLastPath is empty, so any path chosen
  // next counts as changed.
  return shown != FLastShown || (!shown && Path != FLastPath);
}

bool TSyncTrackSource::IsValid() const {
  switch (Kind) {
    case TSyncSourceKind::File:
      return QFileInfo(Path).isFile();
    case TSyncSourceKind::Directory:
      return QFileInfo(Path).isDir();
    // The other kinds have no path that could be missing.
    default:
      return true;
  }
}

}  // namespace quorvel
