/*
 * Lets the user step through photos and work out how far the camera clock was off, in days.
 * ShowImage loads a photo and puts its taken date into the pickers; the user then changes the
 * pickers or selects a timed waypoint, and GetOffset returns the chosen time minus the taken date.
 * Edits, selections and photo or mode changes end in UpdateStates, which refreshes the navigation,
 * OK and the result text. The waypoint tree is filled from the host's tracks or from files opened
 * here, and files opened here take precedence when a new source is set.
 */
#include "tracks/ui/SyncGpsTakenDateOffset.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/ui/DateTimeTyping.h"
#include "common/values/DateTimeValue.h"
#include "preview/ui/ImageView.h"
#include "settings/Settings.h"
#include "tracks/sync/GpsSyncRun.h"
#include "tracks/sync/SyncTexts.h"
#include "tracks/ui/SyncPreviewBar.h"
#include "tracks/ui/TracksPanel.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace quorvel {

namespace {

// One millisecond as a fraction of a day, since offsets and times here are counted in days.
constexpr double kMillisecond = 1.0 / 86400000;
// Holds a waypoint's time on its tree row. File headings don't set it, so they read as 0, which
// GetOffset takes as no choice.
constexpr int kTimeRole = Qt::UserRole + 1;

}  // namespace

// The photo list, the settings and the track source are kept by reference or pointer, so all three
// must outlive the dialog.
TfrmSyncGPSTakenDateOffset::TfrmSyncGPSTakenDateOffset(QWidget *owner, ISyncTrackSourceHost &source,
                                                       TSettings &settings, const QString &currentFolder,
                                                       const std::vector<TImageDataPtr> &images)
    : TfrmQuorvelCustomForm(owner), FSyncDialog(&source), FSettings(settings), FCurrentFolder(currentFolder),
      FImages(images) {
  btnOk->setText(tr("Ok"));
  btnCancel->setText(tr("Cancel"));
  btnHelp->hide();
  FOwnTracks.Cache = nullptr;

  pnlPreview = new QWidget(pnlBack);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setMinimumSize(320, 240);
  // The view must exist and have its saved fit settings before the preview bar is built, because
  // the bar keeps a reference to it and reads its check marks from it in its constructor.
  FImageView = std::make_unique<TImageView>();
  FImageView->SetParentPanel(pnlPreview);
  FImageView->SetLoadMode(3);
  FImageView->SetTransitionEffect(0);
  FImageView->SetFitMode(FSettings.GpsSyncPreviewFitMode);
  FImageView->SetAutoFit(FSettings.GpsSyncPreviewAutoFit);
  FImageView->SetAutoCenter(FSettings.GpsSyncPreviewAutoCenter);
  tbPreview = new QToolBar(pnlBack);
  PreviewBar = new TSyncPreviewBar(tbPreview, *FImageView, true);
  lblImageStatus = new QLabel(pnlBack);
  // The bar only creates the navigation actions; moving is done here. ShowImage ignores an index
  // outside the list, so these handlers need no check of their own.
  connect(PreviewBar->acFirst, &QAction::triggered, this, [this] { ShowImage(0); });
  connect(PreviewBar->acPrior, &QAction::triggered, this, [this] { ShowImage(FIndex - 1); });
  connect(PreviewBar->acNext, &QAction::triggered, this, [this] { ShowImage(FIndex + 1); });
  connect(PreviewBar->acLast, &QAction::triggered, this,
          [this] { ShowImage(static_cast<int>(FImages.size()) - 1); });

  lblCaption = new QLabel(pnlBack);
  QFont bold = lblCaption->font();
  bold.setBold(true);
  lblCaption->setFont(bold);
  lblDescription = new QLabel(pnlBack);
  lblDescription->setWordWrap(true);
  lblDescription->setMinimumWidth(300);
  lblDateTime = new QLabel(tr("Date and Time") + QLatin1Char(':'), pnlBack);
  edDateOnImage = new QDateEdit(pnlBack);
  edDateOnImage->setObjectName(QStringLiteral("edDateOnImage"));
  edDateOnImage->setCalendarPopup(true);
  TDateTimeTyping::Install(edDateOnImage);
  edTimeOnImage = new QTimeEdit(pnlBack);
  edTimeOnImage->setObjectName(QStringLiteral("edTimeOnImage"));
  edTimeOnImage->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  TDateTimeTyping::Install(edTimeOnImage);
  lblWaypoints = new QLabel(tr("Waypoints") + QLatin1Char(':'), pnlBack);
  tvWaypoints = new QTreeWidget(pnlBack);
  tvWaypoints->setObjectName(QStringLiteral("tvWaypoints"));
  tvWaypoints->setHeaderHidden(true);
  // The headings have no expand arrow, so a collapsed one would be hard to open again; the
  // itemCollapsed handler below reopens it at once.
  tvWaypoints->setItemsExpandable(false);
  tvWaypoints->setRootIsDecorated(false);
  tvWaypoints->setFixedHeight(150);
  btnRefreshFromSyncTracks = new QPushButton(tr("Get from Synchronization Track(s)"), pnlBack);
  btnOpenWaypointFile = new QPushButton(tr("Open Waypoint File(s)") + QStringLiteral("..."), pnlBack);
  lblResult = new QLabel(pnlBack);
  lblResult->setObjectName(QStringLiteral("lblResult"));

  auto *previewSide = new QVBoxLayout;
  previewSide->addWidget(tbPreview);
  previewSide->addWidget(pnlPreview, 1);
  previewSide->addWidget(lblImageStatus);
  auto *pickers = new QHBoxLayout;
  pickers->addWidget(edDateOnImage);
  pickers->addWidget(edTimeOnImage);
  pickers->addStretch();
  auto *controls = new QVBoxLayout;
  controls->addWidget(lblCaption);
  controls->addWidget(lblDescription);
  controls->addSpacing(10);
  controls->addWidget(lblDateTime);
  controls->addLayout(pickers);
  controls->addWidget(lblWaypoints);
  controls->addWidget(tvWaypoints);
  controls->addWidget(btnRefreshFromSyncTracks);
  controls->addWidget(btnOpenWaypointFile);
  controls->addSpacing(10);
  controls->addWidget(lblResult);
  controls->addStretch();
  auto *row = new QHBoxLayout;
  row->addLayout(previewSide, 1);
  row->addLayout(controls);
  ContentLayout->addLayout(row);

  connect(edDateOnImage, &QDateEdit::dateChanged, this, [this] { UpdateStates(); });
  connect(edTimeOnImage, &QTimeEdit::timeChanged, this, [this] { UpdateStates(); });
  connect(tvWaypoints, &QTreeWidget::currentItemChanged, this, [this] { UpdateStates(); });
  connect(tvWaypoints, &QTreeWidget::itemDoubleClicked, this, [this] {
    // A double click on a file heading leaves the offset at 0 and OK disabled, so it doesn't close
    // the dialog.
    if (btnOk->isEnabled()) accept();
  });
  connect(tvWaypoints, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
  connect(btnRefreshFromSyncTracks, &QPushButton::clicked, this, [this] { RefreshFromSyncTracks(); });
  connect(btnOpenWaypointFile, &QPushButton::clicked, this, [this] { OpenWaypointFiles(); });
  ChooseFiles = [this](const QString &folder, const QString &filter) {
    return QFileDialog::getOpenFileNames(this, QString(), folder, TrackFileDialogFilter(filter));
  };
  // Comes last because it runs UpdateStates, which uses the preview bar, the pickers, the tree, OK
  // and the result label.
  SetMode(kImageMode);
}

// Defined here because the header only forward-declares TImageView, and the unique_ptr needs the
// complete type to delete it.
TfrmSyncGPSTakenDateOffset::~TfrmSyncGPSTakenDateOffset() = default;

// Returns 0 while no photo is shown, as before the first ShowImage, when FIndex is -1.
double TfrmSyncGPSTakenDateOffset::TakenDate() const {
  if (FIndex < 0 || FIndex >= static_cast<int>(FImages.size())) return 0;
  return TGpsSyncRun::ImageTime(*FImages[static_cast<size_t>(FIndex)]);
}

// Moving to another photo resets the pickers to its own taken date, so an image mode correction
// falls back to about 0. In waypoint mode the selected waypoint stays and is measured against the
// new photo.
void TfrmSyncGPSTakenDateOffset::ShowImage(int index) {
  if (index < 0 || index >= static_cast<int>(FImages.size())) return;
  // Must be set before TakenDate is called, which reads the photo at FIndex.
  FIndex = index;
  const double taken = TakenDate();
  FImageView->LoadImage(FImages[static_cast<size_t>(index)]->GetFileName(), QString(), 0);
  lblImageStatus->setText(
      QStringLiteral("%1/%2 %3").arg(index + 1).arg(FImages.size()).arg(SyncDateTimeText(taken)));
  const QDateTime dateTime = FromDateTimeValue(taken);
  edDateOnImage->setDate(dateTime.date());
  edTimeOnImage->setTime(dateTime.time());
  // The pickers send no signal when the new photo has the same date and time as the last one, so
  // the navigation actions and the result are refreshed explicitly.
  UpdateStates();
}

void TfrmSyncGPSTakenDateOffset::SetMode(int mode) {
  FMode = mode;
  const bool image = mode == kImageMode;
  setWindowTitle(image ? tr("Adjust by Image Content") : tr("Assign Waypoint"));
  lblCaption->setText(windowTitle());
  lblDescription->setText(
      image ? tr("Adjust the date time of the image shown left to a value which is perhaps visible on the image "
                 "itself.\r\n\r\nFor example a good idea is to take a photo of your wristwatch or the display of "
                 "your GPS receiver when starting a track to get the exact time.")
            : tr("Adjust the date time of the image shown left to a track waypoint recorded at the same time as "
                 "the image."));
  for (QWidget *widget : std::initializer_list<QWidget *>{lblDateTime, edDateOnImage, edTimeOnImage})
    widget->setVisible(image);
  for (QWidget *widget :
       std::initializer_list<QWidget *>{lblWaypoints, tvWaypoints, btnRefreshFromSyncTracks, btnOpenWaypointFile})
    widget->setVisible(!image);
  UpdateStates();
}

// Ignored in waypoint mode, where the offset comes from the selected waypoint. Example: a photo
// taken at 14:00 with an offset of 0.5 puts 02:00 of the next day into the pickers.
void TfrmSyncGPSTakenDateOffset::SetOffset(double days) {
  if (FMode != kImageMode) return;
  const QDateTime dateTime = FromDateTimeValue(TakenDate() + days);
  edDateOnImage->setDate(dateTime.date());
  edTimeOnImage->setTime(dateTime.time());
  UpdateStates();
}

void TfrmSyncGPSTakenDateOffset::SetWaypointSource(TGpsTracks *source) {
  FWaypointSource = source;
  // Waypoints from files the user opened here stay listed; the new source is only remembered for
  // the refresh button and for filling in times.
  if (source && FOwnTracks.WaypointPointCount() == 0) FillWaypointTree(*source);
}

// Positive when the camera clock was slow. Example: taken date 14:00:00 and pickers at 14:05:30
// give 330 seconds, or 330 / 86400 = about 0.00382 days.
double TfrmSyncGPSTakenDateOffset::GetOffset() const {
  if (FMode == kImageMode)
    return ToDateTimeValue(QDateTime(edDateOnImage->date(), edTimeOnImage->time())) - TakenDate();
  const QTreeWidgetItem *item = tvWaypoints->currentItem();
  // No selection and a file heading both give 0, which must not be subtracted from as if it were a
  // real time; the result is then 0 and OK stays disabled.
  const double time = item ? item->data(0, kTimeRole).toDouble() : 0;
  return time != 0 ? time - TakenDate() : 0;
}

void TfrmSyncGPSTakenDateOffset::FillWaypointTree(const TGpsTracks &tracks) {
  // Drops the selection too, so in waypoint mode OK stays disabled until a timed waypoint is
  // selected again.
  tvWaypoints->clear();
  for (const auto &track : tracks.Tracks) {
    if (!track->IsWaypointList) continue;
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < track->GetCount(); ++i) {
      const TGpsTrackItem *point = track->GetPoint(i);
      if (!point->HasTime()) continue;
      // The heading is created with the first timed point, so a waypoint list without any times
      // leaves no empty heading behind.
      if (!root) root = new QTreeWidgetItem(tvWaypoints, {QFileInfo(track->FileName).fileName()});
      auto *child = new QTreeWidgetItem(root, {QStringLiteral("%1: %2").arg(point->Name, SyncDateTimeText(point->Time))});
      child->setData(0, kTimeRole, point->Time);
    }
    if (root) root->setExpanded(true);
  }
  UpdateStates();
}

void TfrmSyncGPSTakenDateOffset::RefreshFromSyncTracks() {
  // The reload comes first so that the tree is filled from the source's current tracks.
  FSyncDialog->LoadSyncTracks(true);
  if (!FWaypointSource) return;
  FillWaypointTree(*FWaypointSource);
  if (FWaypointSource->WaypointPointCount() == 0)
    MessageDlgCentered(this, tr("The track/waypoint file(s) don't contain any waypoints."), mtInformation, mbOK);
}

void TfrmSyncGPSTakenDateOffset::OpenWaypointFiles() {
  const QStringList files = ChooseFiles(FSyncDialog->WaypointFolder(), FOwnTracks.GetTrackFileFilter());
  // An empty list means the file dialog was cancelled; the waypoints loaded earlier stay.
  if (files.isEmpty()) return;
  {
    // The scope ends before the message box below, so the wait cursor isn't shown while the user
    // has to answer.
    TWaitCursorScope wait;
    // The newly chosen files replace those opened before instead of adding to them.
    FOwnTracks.Clear();
    for (const QString &file : files) FOwnTracks.LoadFromFile(file, nullptr, false, true);
    // Times have to be filled in before the tree is built, since it leaves out points without one.
    // The opened files are used first, then the synchronisation tracks, which are reloaded
    // beforehand if their source has changed.
    FOwnTracks.FillWaypointTimes(FOwnTracks);
    if (FSyncDialog->IsSyncSourceChanged()) FSyncDialog->LoadSyncTracks(true);
    if (FWaypointSource) FOwnTracks.FillWaypointTimes(*FWaypointSource);
    FillWaypointTree(FOwnTracks);
  }
  // Checks the tree rather than the collection, so files whose waypoints all remain without a time
  // are reported as well.
  if (tvWaypoints->topLevelItemCount() == 0)
    MessageDlgCentered(this, tr("The track/waypoint file(s) don't contain any waypoints."), mtInformation, mbOK);
}

void TfrmSyncGPSTakenDateOffset::UpdateStates() {
  // Without photos this is -1, equal to the initial FIndex, so all four actions are off. With
  // three photos and the first one shown, only next and last are on.
  const int last = static_cast<int>(FImages.size()) - 1;
  PreviewBar->acFirst->setEnabled(FIndex > 0);
  PreviewBar->acPrior->setEnabled(FIndex > 0);
  PreviewBar->acNext->setEnabled(FIndex < last);
  PreviewBar->acLast->setEnabled(FIndex < last);
  const double offset = GetOffset();
  // Image mode accepts an unchanged time as an offset of 0. Waypoint mode needs a difference of at
  // least a millisecond, which also rules out a missing selection.
  btnOk->setEnabled(FMode == kImageMode || std::abs(offset) >= kMillisecond);
  const QString text = FormatSyncOffset(offset);
  lblResult->setText(tr("Adjust Images by %1").arg(text));
  lblResult->setVisible(!text.isEmpty());
}

// Accepting and rejecting a dialog both pass through here, so the preview's fit settings are kept
// even after Cancel.
void TfrmSyncGPSTakenDateOffset::done(int result) {
  FSettings.GpsSyncPreviewFitMode = static_cast<quint8>(FImageView->GetFitMode());
  FSettings.GpsSyncPreviewAutoFit = FImageView->GetAutoFit();
  FSettings.GpsSyncPreviewAutoCenter = FImageView->GetAutoCenter();
  TfrmQuorvelCustomForm::done(result);
}

}  // namespace quorvel
