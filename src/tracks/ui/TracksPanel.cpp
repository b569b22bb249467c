#include "tracks/ui/TracksPanel.h"

#include "settings/Settings.h"
#include "tracks/ui/TrackImages.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

TTracksPanel::TTracksPanel(const TSettings &settings, QWidget *parent)
    : QWidget(parent), FSettings(settings), FServices(settings.DataFolder()) {
  setObjectName(QStringLiteral("pnlTracks"));
  FTreeModel = std::make_unique<TTracksTreeModel>(FTracks);
  FPointsModel = std::make_unique<TTrackPointsModel>();
  FImages = std::make_unique<TTrackImages>();
  FTreeModel->Images = FImages.get();

  splTracks = new QSplitter(Qt::Horizontal, this);
  tvTracks = new QTreeView(splTracks);
  tvTracks->setObjectName(QStringLiteral("tvTracks"));
  tvTracks->setHeaderHidden(true);
  tvTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvTracks->setModel(FTreeModel.get());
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
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splTracks);

  // The tree follows the collection.
  FTracks.OnTrackAdded = [this](TGpsTrack *track) {
    FTreeModel->AddTrackNode(track);
    FTreeModel->Sort(FSettings.TracksSortByDate);
  };
  FTracks.OnTrackRemoving = [this](TGpsTrack *track) {
    if (FPointsModel->Track() == track) FPointsModel->SetTrack(nullptr);
    FTreeModel->RemoveTrackNode(track);
  };
  FTracks.OnTrackChanged = [this](TGpsTrack *track, TGpsTrackItem *) { FTreeModel->TrackChanged(track); };
  FTracks.OnVisibilityChanged = [this](TGpsTrack *track, TGpsTrackItem *) { FTreeModel->TrackChanged(track); };
  connect(tvTracks->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FocusChanged(); });
  connect(tvTrackpoints->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateTrackpointStatus(); });
  ApplySettings();
  ShowTrackpointList(FSettings.TracksShowPoints);
}

TTracksPanel::~TTracksPanel() {
  // The collection's reports must not reach the models while both go.
  FTracks.OnTrackAdded = nullptr;
  FTracks.OnTrackRemoving = nullptr;
  FTracks.OnTrackChanged = nullptr;
  FTracks.OnVisibilityChanged = nullptr;
  tvTracks->setModel(nullptr);
  tvTrackpoints->setModel(nullptr);
}

TTrackSettingsChange TTracksPanel::ApplySettings() {
  FTreeModel->LengthUnit = FSettings.LengthUnit;
  FTreeModel->DefaultColor = static_cast<quint32>(FSettings.TracksDefaultColor);
  FTreeModel->DirectoryDefaultColor = static_cast<quint32>(FSettings.TracksCurrDirDefaultColor);
  FPointsModel->Format.LengthUnit = FSettings.LengthUnit;
  FPointsModel->Format.CoordFormat = FSettings.CoordFormat;
  return ApplyTrackSettings(FSettings, FServices, FTracks);
}

TGpsTrack *TTracksPanel::GetFocusedTrack() const {
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  if (!tvTracks->currentIndex().isValid()) return nullptr;
  if (node->Track) return node->Track;
  return node->Kind == TTrackNodeKind::Waypoint && node->Parent ? node->Parent->Track : nullptr;
}

void TTracksPanel::ShowTrackpointList(bool show) {
  pnlTrackPoints->setVisible(show);
  if (show) splTracks->setSizes({std::max(100, width() - FSettings.TracksPointsWidth), FSettings.TracksPointsWidth});
  FocusChanged();
}

bool TTracksPanel::IsTrackpointListVisible() const { return isVisible() && pnlTrackPoints->isVisible(); }

void TTracksPanel::FocusChanged() {
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  const bool leafTrack = tvTracks->currentIndex().isValid() && node->Kind == TTrackNodeKind::Track;
  FPointsModel->SetTrack(leafTrack && pnlTrackPoints->isVisibleTo(this) ? node->Track : nullptr);
  tvTrackpoints->setEnabled(FPointsModel->rowCount() > 0);
  UpdateTrackpointStatus();
}

void TTracksPanel::UpdateTrackpointStatus() {
  const int count = FPointsModel->rowCount();
  if (count == 0) {
    lblTrackpointsStatus->setText(QStringLiteral(" "));
    return;
  }
  const int selected = static_cast<int>(tvTrackpoints->selectionModel()->selectedIndexes().size());
  QString text = tr("%1 track points").arg(count);
  if (selected > 0) text += QStringLiteral(", ") + tr("%1 selected").arg(selected);
  lblTrackpointsStatus->setText(text);
}

}  // namespace quorvel
