/*
 * Builds the tracks panel and ties its parts together. Reports from the track collection update
 * the tree model, moving the current tree node picks the track behind the point list, and
 * selecting points rewrites the status line under that list. The point model holds only a borrowed
 * track pointer, so it is cleared before a track leaves the collection. The settings object is
 * shared: ApplySettings carries its values into models and commands, while the user's choices are
 * written straight back to it.
 */
#include "tracks/ui/TracksPanel.h"

#include "settings/hints/TipsAndHints.h"

#include "settings/Settings.h"
#include "tracks/ui/TrackImages.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksTreeDelegate.h"
#include "tracks/ui/TracksTreeModel.h"

#include "common/interaction/TextQuery.h"
#include "common/text/Formatting.h"
#include "geo/GeoDistance.h"
#include "platform/FileManager.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/TrackPointTexts.h"
#include "tracks/ui/TrackRename.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QToolBar>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

TTracksPanel::TTracksPanel(TSettings &settings, QWidget *parent)
    : QWidget(parent), FSettings(settings), FServices(settings) {
  setObjectName(QStringLiteral("pnlTracks"));
  FTreeModel = std::make_unique<TTracksTreeModel>(FTracks);
  FPointsModel = std::make_unique<TTrackPointsModel>();
  FImages = std::make_unique<TTrackImages>();
  // The tree model borrows the pictures; the panel keeps owning them.
  FTreeModel->Images = FImages.get();

  splTracks = new QSplitter(Qt::Horizontal, this);
  tvTracks = new QTreeView(splTracks);
  tvTracks->setObjectName(QStringLiteral("tvTracks"));
  tvTracks->setHeaderHidden(true);
  tvTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvTracks->setModel(FTreeModel.get());
  tvTracks->setItemDelegate(new TTracksTreeDelegate(tvTracks));
  pnlTrackPoints = new QWidget(splTracks);
  pnlTrackPoints->setObjectName(QStringLiteral("pnlTrackPoints"));
  tvTrackpoints = new QListView(pnlTrackPoints);
  tvTrackpoints->setObjectName(QStringLiteral("tvTrackpoints"));
  tvTrackpoints->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvTrackpoints->setUniformItemSizes(true);
  tvTrackpoints->setModel(FPointsModel.get());
  lblTrackpointsStatus = new QLabel(QStringLiteral(" "), pnlTrackPoints);
  auto *pointsLayout = new QVBoxLayout(pnlTrackPoints);
  pointsLayout->setContentsMargins(0, 0, 0, 0);
  pointsLayout->addWidget(tvTrackpoints, 1);
  pointsLayout->addWidget(lblTrackpointsStatus);
  // CreateCommands connects to the tree's selection model, which exists only once setModel has
  // run, so it must follow the tree's setup. NameCommands comes after both creators because it
  // names the actions of the tree and of the point list.
  CreateCommands();
  CreatePointCommands();
  NameCommands();
  pointsLayout->insertWidget(0, tbTrackpoints);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tbTracks);
  layout->addWidget(splTracks, 1);
  timRefreshControls = new QTimer(this);
  // Single shot, and started again by each resize, so a run of resize events ends in one width
  // update 50 ms after the last.
  timRefreshControls->setSingleShot(true);
  timRefreshControls->setInterval(50);
  connect(timRefreshControls, &QTimer::timeout, this, [this] { ApplyTrackpointPanelWidth(); });
  // The width the user gives the list is kept for the next start.
  connect(splTracks, &QSplitter::splitterMoved, this, [this] {
    if (pnlTrackPoints->isVisible()) FSettings.TracksPointsWidth = pnlTrackPoints->width();
  });
  lblTracksStatus = new QLabel(QStringLiteral(" "), this);
  lblTracksStatus->setObjectName(QStringLiteral("lblTracksStatus"));
  layout->addWidget(lblTracksStatus);

  // The tree follows the collection.
  FTracks.OnTrackAdded = [this](TGpsTrack *track) {
    FTreeModel->AddTrackNode(track);
    FTreeModel->Sort(FSettings.TracksSortByDate);
  };
  // The point list lets go of the track before its tree node is removed, else it would go on
  // reading a track that is leaving the collection.
  FTracks.OnTrackRemoving = [this](TGpsTrack *track) {
    if (FPointsModel->Track() == track) FPointsModel->SetTrack(nullptr);
    FTreeModel->RemoveTrackNode(track);
  };
  FTracks.OnTrackChanged = [this](TGpsTrack *track, TGpsTrackItem *) { FTreeModel->TrackChanged(track); };
  FTracks.OnVisibilityChanged = [this](TGpsTrack *track, TGpsTrackItem *) { FTreeModel->TrackChanged(track); };
  connect(tvTracks->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FocusChanged(); });
  connect(tvTrackpoints->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateTrackpointStatus(); });
  FTreeModel->OnTrackLoadedByCheck = [this](TGpsTrack *track) { FocusTrackFileNode(track->FileName); };
  FTreeModel->ReadWithProgress = [this](const std::function<void()> &read) { ReadTracksWithProgress(read); };
  ChooseTrackFiles = [this](const QString &folder, const QString &filter) {
    return QFileDialog::getOpenFileNames(this, tr("Open Track(s)"), folder, TrackFileDialogFilter(filter));
  };
  ChooseSaveFile = [this](const QString &folder) {
    QFileDialog dialog(this, tr("Save Tracks"), folder, tr("GPX track files") + QStringLiteral(" (*.gpx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("gpx"));
    // The overwrite question is the save's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // value(0) gives an empty string when no file is selected, the same answer as for Cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  // Cancel answers nullopt, so a name the user left empty can still be told from it.
  AskName = [this](const QString &caption, const QString &value) -> std::optional<QString> {
    QString name = value;
    if (!InputQueryCentered(this, caption, tr("Name") + QLatin1Char(':'), name)) return std::nullopt;
    return name;
  };
  ExecRenameDialog = [this](const QString &fileName) {
    TfrmTrackRename dialog(this, FTracks, fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.NewFileName() : QString();
  };
  ShowInFileManager = [](const QString &fileName) { ShowFileInExplorer(fileName); };
  // Comes last: it ticks the commands, and a tick that changes runs handlers that use the models,
  // both lists and the status labels.
  ApplySettings();
}

TTracksPanel::~TTracksPanel() {
  // The collection's reports must not reach the models while both go.
  FTracks.OnTrackAdded = nullptr;
  FTracks.OnTrackRemoving = nullptr;
  FTracks.OnTrackChanged = nullptr;
  FTracks.OnVisibilityChanged = nullptr;
  // The views are child widgets, which the QWidget base deletes after the panel's own members, so
  // they let go of the models here while both still exist.
  tvTracks->setModel(nullptr);
  tvTrackpoints->setModel(nullptr);
}

// The maximum zoom is looked up by its stored number: 16 is found at index 1, any negative number
// counts as -1 and finds "Auto" at index 0, and 20 is not found, so findData's -1 is raised to 0,
// again "Auto". The collection gets its settings last, and its answer is passed on to the caller.
TTrackSettingsChange TTracksPanel::ApplySettings() {
  FTreeModel->LengthUnit = FSettings.LengthUnit;
  FTreeModel->DefaultColor = static_cast<quint32>(FSettings.TracksDefaultColor);
  FTreeModel->DirectoryDefaultColor = static_cast<quint32>(FSettings.TracksCurrDirDefaultColor);
  FPointsModel->Format.LengthUnit = FSettings.LengthUnit;
  FPointsModel->Format.CoordFormat = FSettings.CoordFormat;
  // The item of the stored number, else "Auto".
  coTracksMaxZoomLevel->setCurrentIndex(
      std::max(0, coTracksMaxZoomLevel->findData(FSettings.TracksMaxZoomLevel < 0 ? -1 : FSettings.TracksMaxZoomLevel)));
  TickCommands();
  return ApplyTrackSettings(FSettings, FServices, FTracks);
}

TGpsTrack *TTracksPanel::GetFocusedTrack() const {
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  if (!tvTracks->currentIndex().isValid()) return nullptr;
  if (node->Track) return node->Track;
  // A waypoint without a track of its own answers with its parent's; a file node gives none.
  return node->Kind == TTrackNodeKind::Waypoint && node->Parent ? node->Parent->Track : nullptr;
}

// Serves both the command and TickCommands. setChecked does not fire triggered, so the command is
// not run a second time. FocusChanged comes last because it fills the point list only while the
// list is shown, and empties it otherwise.
void TTracksPanel::ShowTrackpointList(bool show) {
  pnlTrackPoints->setVisible(show);
  acShowTrackPoints->setChecked(show);
  FSettings.TracksShowPoints = show;
  if (show) ApplyTrackpointPanelWidth();
  FocusChanged();
}

void TTracksPanel::ApplyTrackpointPanelWidth() {
  // isVisibleTo asks whether the list would show if the panel did, so the width can be set before
  // the panel is on screen.
  if (!pnlTrackPoints->isVisibleTo(this)) return;
  // Before its first layout the splitter is smaller than the panel it will fill.
  const int room = std::max(splTracks->width(), width()) - splTracks->handleWidth();
  // With a room of 595 pixels and a stored width of 700 the list gets 495 and the tree 100. With a
  // room of 80 the list gets 0 and the tree the whole 80.
  const int list = std::max(0, std::min(FSettings.TracksPointsWidth, room - 100));
  splTracks->setSizes({room - list, list});
}

void TTracksPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  timRefreshControls->start();
}

bool TTracksPanel::IsTrackpointListVisible() const { return isVisible() && pnlTrackPoints->isVisible(); }

// Runs on each move of the current node and from ShowTrackpointList. Only a node of kind Track
// fills the point list, and only while the list is shown; files and waypoints empty it. The status
// line and the actions read the point model, so they are updated after it.
void TTracksPanel::FocusChanged() {
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  const bool leafTrack = tvTracks->currentIndex().isValid() && node->Kind == TTrackNodeKind::Track;
  FPointsModel->SetTrack(leafTrack && pnlTrackPoints->isVisibleTo(this) ? node->Track : nullptr);
  tvTrackpoints->setEnabled(FPointsModel->rowCount() > 0);
  UpdateTrackpointStatus();
  if (acWaypointsAutoHint->isChecked() && node && node->Waypoint && node->Waypoint->Visible)
    ShowWaypointPopup(node->Waypoint->GetIdText());
  UpdateTrackActions(false);
  // The hint on editing tracks, once, when the user moves through the tree (not when the program
  // focuses a node after loading).
  if (tvTracks->currentIndex().isValid() && tvTracks->hasFocus()) ShowNumberedHint(this, 11);
}

// Without points the line is blank. With points it gives their number, then the number selected,
// and when the selected points form a span also its distance and duration.
void TTracksPanel::UpdateTrackpointStatus() {
  const int count = FPointsModel->rowCount();
  if (count == 0) {
    lblTrackpointsStatus->setText(QStringLiteral(" "));
    return;
  }
  const QList<TGpsTrackItem *> points = SelectedPoints();
  QString text = tr("%1 track points").arg(count);
  if (!points.isEmpty()) {
    text += QStringLiteral(", ") + tr("%1 selected").arg(points.size());
    TTrackSpan span;
    for (const TGpsTrackItem *point : points) span.Add(point->Time, point->Distance);
    // Times count in days, so a duration of 0.0625 becomes 0.0625 * 86400 = 5400 seconds, rounded
    // to whole seconds before it is formatted.
    if (span.HasSpan())
      text += QStringLiteral(", %1, %2")
                  .arg(FormatDistance(FSettings.LengthUnit == 1, tr("miles"), span.Distance()),
                       FormatDuration(static_cast<int>(std::lround(span.Duration() * 86400)), tr("Hours"),
                                      tr("Minutes"), tr("Seconds")));
  }
  lblTrackpointsStatus->setText(text);
}

}  // namespace quorvel
