#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QModelIndex;

namespace quorvel {

class TGoogleMap;
class TGpsTrack;
class TGpsTrackItem;
class TGpsTracks;
class TMapWindowHost;
class TPanelContext;
class TSettings;
class TTracksPanel;

// The main window's side of the track collection: it takes the collection's reports and keeps the
// tracks tree, the tracks status line and the map page in step with it, and loads the tracks of the
// folders the file list shows: after each rebuild of the list, after a page load and when the tracks
// panel is shown.
class TMapTrackUpkeep : public QObject {
  Q_OBJECT

 public:
  // Attaches the collection's reports and the map's page loads; they are detached again when this
  // object goes.
  TMapTrackUpkeep(TPanelContext &context, TTracksPanel &panel, TMapWindowHost &map);
  ~TMapTrackUpkeep() override;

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
  // No folder tracks are due, being loaded or on their way to the page.
  bool DirTracksSettled() const;

 private:
  TGpsTracks &Tracks() const;
  // The map view while the dock holds one (the view refuses calls until its page is ready).
  TGoogleMap *PageMap() const;
  // The map panel is shown with its page ready.
  bool IsMapShown() const;
  // The folders the file list shows.
  QStringList ShownFolders() const;
  // Refreshes of the map's status line: one deferred, one at once.
  void ScheduleMapStatusUpdate();
  void UpdateMapStatusText();
  void AddTrackNode(TGpsTrack *track);
  void ReloadFiles();

  TPanelContext &FContext;
  QPointer<TTracksPanel> FPanel;
  TMapWindowHost &FMap;
  TSettings &FSettings;
  bool FDirTracksWaiting = false;  // the tracks panel was shown: its folder tracks load next
  // Tracks on their way to the page, which answers each call in an event loop of its own.
  bool FSendingTracks = false;
};

}  // namespace quorvel
