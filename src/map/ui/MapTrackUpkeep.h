#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QModelIndex;

namespace quorvel {

class TGoogleMap;
class TGpsTrack;
class TGpsTrackItem;
class TGpsTracks;
class TSettings;
class TTracksPanel;

// The main window's side of the track collection: it takes the collection's reports and keeps the
// tracks tree, the tracks status line and the map page in step with it, and loads the tracks of the
// folders the file list shows.
class TMapTrackUpkeep {
 public:
  // Attaches the collection's reports; they are detached again when this object goes.
  TMapTrackUpkeep(TTracksPanel &panel, TSettings &settings);
  ~TMapTrackUpkeep();
  TMapTrackUpkeep(const TMapTrackUpkeep &) = delete;
  TMapTrackUpkeep &operator=(const TMapTrackUpkeep &) = delete;

  // Set by the window. The map view while the dock holds one (the view refuses calls until its page
  // is ready); the map panel shown with its page ready; the folders the file list shows, each once.
  std::function<TGoogleMap *()> Map;
  std::function<bool()> IsMapShown;
  std::function<bool()> IsClosing;
  std::function<QStringList()> ShownFolders;
  // The start-up option that keeps folder tracks off the map.
  std::function<bool()> DirTracksRefused;
  // Refreshes of the map's status line: one deferred, one at once.
  std::function<void()> ScheduleMapStatusUpdate;
  std::function<void()> UpdateMapStatusText;

  // The collection's reports.
  void TrackAdded(TGpsTrack *track);
  void TrackChanged(TGpsTrack *track, TGpsTrackItem *point);
  void TrackRemoved(TGpsTrack *track);
  void TrackVisibilityChanged(TGpsTrack *track, TGpsTrackItem *point);
  void TrackPointDeleted(TGpsTrackItem *point);

  // Loads the track files of the shown folders; with [Files] LoadDirTracks on, shows those of the first
  // [Tracks] MaxLoadDirTracksCount files on the map. Nothing unless the map or the tracks panel is shown.
  void LoadDirTracks();
  // Set by LoadDirTracks, cleared by every rebuild of the file list.
  bool DirTracksLoaded = false;
  // After a rebuild of the file list: the tracks of folders no longer shown go (unless they hold unsaved
  // changes), the shown folders' tracks come once, and the map zooms to them when the settings ask.
  void AfterFilesRebuild(bool startupOptionsWait);
  // After a page load: every shown track goes to the new page.
  void SendShownTracks();
  // After new display options: the tracks leave the page and come back drawn by them; with reload the
  // files are read again (new splitting or point limit), files with unsaved changes excepted. Shown
  // tracks and checked waypoints stay so.
  void DisplayOptionsChanged(bool reload);
  void UpdateTracksStatusText();

 private:
  TGpsTracks &Tracks() const;
  TGoogleMap *PageMap() const;
  void AddTrackNode(TGpsTrack *track);
  void ReloadFiles();

  QPointer<TTracksPanel> m_Panel;
  TSettings &m_Settings;
};

}  // namespace quorvel
