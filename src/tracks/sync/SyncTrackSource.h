#pragma once

#include <QString>
#include <functional>

namespace quorvel {

class TGpsTracks;

// Where a synchronisation takes its tracks from.
enum class TSyncSourceKind { CurrentDirTracks, ShownTracks, File, Directory, Images };

// The options dialog's track source: fills the synchronisation collection from the main collection
// or from a file or folder, and loads a file or folder again only when its path changed.
class TSyncTrackSource {
 public:
  TSyncSourceKind Kind = TSyncSourceKind::File;
  QString Path;  // the file or the folder

  // Reads a folder into the collection; false when the user cancelled.
  using TFolderLoader = std::function<bool(const QString &folder, TGpsTracks &tracks)>;

  // Fills sync; false (and sync emptied) when a folder load was cancelled. With assignWaypointTimes
  // each waypoint without a time takes the time of a timed point at its position.
  bool Load(TGpsTracks &main, TGpsTracks &sync, bool assignWaypointTimes, const TFolderLoader &loadFolder);
  // The choice or the path differs from the last load.
  bool IsChanged() const;
  // Whether the source exists, so the dialog may go on.
  bool IsValid() const;

 private:
  QString FLastPath;
  bool FLastShown = false;
};

// The synchronisation's track source as the camera clock dialog uses it: the tracks loaded again and
// the folder its waypoint files are chosen in. The synchronisation dialog implements it.
class ISyncTrackSourceHost {
 public:
  virtual ~ISyncTrackSourceHost() = default;
  virtual bool LoadSyncTracks(bool assignWaypointTimes) = 0;
  virtual bool IsSyncSourceChanged() const = 0;
  virtual QString WaypointFolder() const = 0;
};

}  // namespace quorvel
