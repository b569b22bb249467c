#pragma once

#include "tracks/collection/GpsTracks.h"
#include "tracks/collection/TrackSettings.h"

#include <QWidget>
#include <memory>

class QLabel;
class QListView;
class QSplitter;
class QTreeView;

namespace quorvel {

class TSettings;
class TTrackImages;
class TTrackPointsModel;
class TTracksTreeModel;

// The tracks panel: the tree of the main collection's files, tracks and waypoints, and beside it the
// points of the focused track with their status line. It holds the collection and its services and
// keeps the tree in step with the collection's reports.
class TTracksPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTracksPanel(const TSettings &settings, QWidget *parent = nullptr);
  ~TTracksPanel() override;

  // Gives the collection and the lists the settings; reloads nothing itself.
  TTrackSettingsChange ApplySettings();
  TGpsTracks &Tracks() { return FTracks; }
  TTracksTreeModel &TreeModel() { return *FTreeModel; }
  TTrackPointsModel &PointsModel() { return *FPointsModel; }
  // The focused node's track (also for a waypoint, its list), or none.
  TGpsTrack *GetFocusedTrack() const;
  void ShowTrackpointList(bool show);
  bool IsTrackpointListVisible() const;
  void UpdateTrackpointStatus();

  QSplitter *splTracks;
  QTreeView *tvTracks;
  QWidget *pnlTrackPoints;
  QListView *tvTrackpoints;
  QLabel *lblTrackpointsStatus;

 private:
  void FocusChanged();

  const TSettings &FSettings;
  TTrackServices FServices;
  TGpsTracks FTracks;
  std::unique_ptr<TTracksTreeModel> FTreeModel;
  std::unique_ptr<TTrackPointsModel> FPointsModel;
  std::unique_ptr<TTrackImages> FImages;
};

}  // namespace quorvel
