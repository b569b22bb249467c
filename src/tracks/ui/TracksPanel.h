#pragma once

#include "tracks/GpsSyncItems.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/collection/TrackSettings.h"

#include <QAbstractItemView>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;

namespace quorvel {

class ITracksPanelMap;
class TSettings;
struct TTrackNode;
class TTrackImages;
class TTrackPointsModel;
class TTracksTreeModel;

// A "description|masks|…" filter as a file dialog takes it: "description (masks);;…", each mask
// list once, also where the description names its masks.
QString TrackFileDialogFilter(const QString &filter);

// The tracks panel: the tree of the main collection's files, tracks and waypoints, and beside it the
// points of the focused track with their status line. It holds the collection and its services and
// keeps the tree in step with the collection's reports.
class TTracksPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTracksPanel(TSettings &settings, QWidget *parent = nullptr);
  ~TTracksPanel() override;

  // Gives the collection, the lists and the commands' ticks the settings; reloads nothing itself.
  TTrackSettingsChange ApplySettings();
  // The conversion cache the settings dialog can empty.
  TGpsTrackCache &TrackCache() { return FServices.Cache; }
  TGpsTracks &Tracks() { return FTracks; }
  TTracksTreeModel &TreeModel() { return *FTreeModel; }
  TTrackPointsModel &PointsModel() { return *FPointsModel; }
  // The focused node's track (also for a waypoint, its list), or none.
  TGpsTrack *GetFocusedTrack() const;
  void ShowTrackpointList(bool show);
  bool IsTrackpointListVisible() const;
  // The list's width from [Tracks] PointsWidth, leaving the tree at least 100 pixels.
  void ApplyTrackpointPanelWidth();
  void UpdateTrackpointStatus();

  // The results of the last synchronisation's trial.
  TGpsSyncItems &SyncResults() { return FSyncResults; }
  // Reads track files, shows their tracks and names the unreadable ones once at the end.
  void OpenTrackFiles(const QStringList &files);
  // Saves tracks and waypoints as one GPX file (a track whose points were not read brings its whole
  // file) and reads the written file back; false when nothing was written.
  bool SaveTracksToFile(const QList<std::variant<TGpsTrack *, TGpsTrackItem *>> &list, const QString &fileName);
  bool SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName);
  // True when nothing unsaved would be lost, or the user agreed to lose it.
  bool ConfirmDiscardTrackChanges(bool onlyDirectoryTracks);
  void FocusTrack(const TGpsTrack *track);
  // Makes a node of the tracks tree the only selected and current one, and scrolls to it.
  void FocusNode(const QModelIndex &index, QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible);
  void FocusTrackFileNode(const QString &fileName);
  void FocusTrackpoint(const TGpsTrackItem *point);
  TGpsTrackItem *GetFocusedTrackpoint() const;
  // After "Go Back and Select Track Point": the point list of the focused (or first) track, shown
  // and zoomed to, with its first point focused; without tracks the open command.
  void GoToTrackPointSelection();

  // Commands of the tree (TracksPanelCommands.cpp), of the point list (TracksPanelPoints.cpp) and of
  // the files (TracksPanelFiles.cpp).
  void UpdateTrackActions(bool quick);
  // One item per recent track file, enabled while the file exists; choosing one opens it.
  void FillRecentTracksMenu(QMenu *menu);
  // Tracks and waypoints of the selected nodes in tree order; a selected node with children gives its
  // leaves instead.
  int GetSelectedTrackObjects(bool tracks, bool waypoints, bool firstOnly,
                              QList<std::variant<TGpsTrack *, TGpsTrackItem *>> *list) const;
  // The focused leaf's track colour, else the first selected track's; silver and false without.
  bool GetSelectedTrackColor(quint32 &colour) const;
  quint32 GetTrackColorText(const TGpsTrack &track) const;
  QString GetFocusedTrackFileName() const;
  QString GetFocusedWaypointId() const;
  void ShowWaypointPopup(const QString &waypointId);
  void ZoomToSelection();
  // The largest zoom of the zoom commands for tracks and waypoints (coTracksMaxZoomLevel); -1: Auto.
  int MaxZoomLevel() const;
  void ShowSelection(bool show);
  void SetColorOfSelection();
  void SortTrackTree();
  void SetWaypointsAutoHint(bool on);
  void SetShowWaypointLabels(bool on);
  void RemoveSelection();
  void RenameFocused();
  void SaveSelectionAs();
  void SaveChanges();
  void DeleteSelectedPoints();
  void UndoPoints(bool undo);
  void SplitAtFocusedPoint();
  void AddFocusedPointAsWaypoint();
  void ZoomToSelectedPoints();
  void ShowSelectedTrackpointsOnMap();

  QToolBar *tbTracks;
  QComboBox *coTracksMaxZoomLevel;
  QToolBar *tbTrackpoints;
  QMenu *popmnuTracks;
  QMenu *popupmnuTrackpoints;
  QMenu *subTrackOpen;
  QMenu *subTracksSortOrder;
  QToolButton *btnTrackOpen = nullptr;
  // The toolbar's button of acTracksSetColor, its face the colour of the selected track.
  QToolButton *btnTracksSetColor1 = nullptr;
  QAction *acTrackOpen;
  QAction *acTracksSaveChanges;
  QAction *acTracksRemove;
  QAction *acTracksRenameTrackFile;
  QAction *acTracksSaveSelectedsAs;
  QAction *acTracksOpenInExplorer;
  QAction *acTrackZoom;
  QAction *acWaypointsAutoHint;
  QAction *acTracksSetColor;
  QAction *acTracksSortByFilename;
  QAction *acTracksSortByDate;
  QAction *acShowTrackPoints;
  QAction *acTracksExpandAll;
  QAction *acTracksCollapseAll;
  QAction *acTracksSelectAll;
  QAction *acTracksShowSelecteds;
  QAction *acTracksHideSelecteds;
  QAction *acTracksShowWaypointsLabels;
  QAction *acWaypointToFavorite;
  QAction *acTrackpointsSelectAll;
  QAction *acTrackpointsInvertSelection;
  QAction *acTrackpointsDelete;
  QAction *acTrackpointsZoomSelection;
  QAction *acTrackpointsUndo;
  QAction *acTrackpointsRedo;
  QAction *acTrackpointsSplit;
  QAction *acTrackpointsAddAsWaypoint;

  // The map, or none while it is not shown; set by the window.
  std::function<ITracksPanelMap *()> Map;
  // Whether the window may start a command (started, not busy); set by the window.
  std::function<bool()> IsReady;
  // Dialogs; tests put in their own.
  std::function<std::optional<quint32>(quint32 colour)> ChooseColor;
  std::function<QString(const QString &folder)> ChooseSaveFile;
  std::function<std::optional<QString>(const QString &caption, const QString &value)> AskName;
  // Renames a track file through its dialog; the new name, or empty when cancelled.
  std::function<QString(const QString &fileName)> ExecRenameDialog;
  std::function<void(const QString &fileName)> ShowInFileManager;
  // The frame of a long track operation: wait cursor, the cancel flag lent to the collection and the
  // window's progress. A step lets input through and answers whether the user cancelled.
  void BeginTrackProgress(int count, const QString &text);
  bool TrackProgressStep();
  void EndTrackProgress();
  // A track read the user starts from the tree (a check, the point list) in that frame.
  void ReadTracksWithProgress(const std::function<void()> &read);
  // Track files are being opened (the map side holds back its status updates meanwhile).
  bool IsOpeningFiles() const { return FOpeningFiles; }
  std::function<void(int count, const QString &text)> OnBeginProgress;
  std::function<void()> OnStepProgress;
  std::function<void()> OnEndProgress;
  // Whether the user asked to stop (Esc); polled at each step.
  std::function<bool()> CancelRequested;

  // The open dialog; tests put in their own.
  std::function<QStringList(const QString &folder, const QString &filter)> ChooseTrackFiles;
  // The folder the file list shows; a GPX file saved there is one of its folder tracks.
  std::function<QString()> CurrentFolder;
  // Selects the file list's item of a path, when it lists it; set by the window.
  std::function<void(const QString &fileName)> FocusFileByName;
  // Opens the favourites dialog with a new favourite at the waypoint; set by the window.
  std::function<void(const TGpsTrackItem &waypoint)> AddWaypointToFavorites;
  // Makes the panel's dock visible; set by the window.
  std::function<void()> ShowPanel;
  // Zooms the map to tracks; set by the window.
  std::function<void(const QList<TGpsTrack *> &tracks)> ZoomToTracks;

  QSplitter *splTracks;
  // Applies the list's width again once the panel's size settled.
  QTimer *timRefreshControls;
  QTreeView *tvTracks;
  QWidget *pnlTrackPoints;
  QListView *tvTrackpoints;
  QLabel *lblTrackpointsStatus;
  // The tracks' status line below the tree; the window keeps it current.
  QLabel *lblTracksStatus;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // Enter in the tree zooms to the selection.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Where the open dialog starts: the last track folder while it exists.
  QString TrackFolder() const;
  void FocusChanged();
  void CreateCommands();
  void CreatePointCommands();
  // The commands' ticks from the settings.
  void TickCommands();
  // The window finds the commands by these names for its rules and its list of commands.
  void NameCommands();
  // Nodes in tree order, those selected only when asked.
  QList<const TTrackNode *> NodesInOrder(bool selectedOnly) const;
  QList<TGpsTrackItem *> SelectedPoints() const;
  // The counts the command update reads on every tick, taken when the selections or the models change.
  void CountSelectedPoints();
  void CheckSelectionHasTrack();
  // Paints the colour onto the colour button's face.
  void SetColorButtonColor(quint32 colour);
  void ResendTrack(TGpsTrack *track);
  void FillTrackpointList(const QList<TGpsTrackItem *> &selection);

  TSettings &FSettings;
  TTrackServices FServices;
  TGpsSyncItems FSyncResults;
  std::atomic<bool> FCancel{false};
  bool FOpeningFiles = false;
  TGpsTracks FTracks;
  std::unique_ptr<TTracksTreeModel> FTreeModel;
  std::unique_ptr<TTrackPointsModel> FPointsModel;
  std::unique_ptr<TTrackImages> FImages;
  int FSelectedPointCount = 0;
  // A selected node of the tree, or one below it, holds a track.
  bool FSelectionHasTrack = false;
  quint32 FColorButtonColor = 0;
};

}  // namespace quorvel
