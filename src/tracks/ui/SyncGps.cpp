/*
 * Builds the options form of the synchronisation and wires its controls together. The constructor
 * creates the source box, the assignment options and four time adjustment pages, then links the
 * offset groups, sets up the helper dialogs, connects the signals and finally loads the settings.
 * Most changes end in RefreshControls, which is how dependent controls follow. The page functions
 * fill member pointers that later steps use, so the order of construction matters. While the form
 * is visible, a timer keeps the camera time current.
 */
#include "tracks/ui/SyncGps.h"

#include "common/files/Paths.h"
#include "common/ui/NumberBoxes.h"
#include "geo/GeoValues.h"
#include "preview/ui/ImageView.h"
#include "settings/Settings.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/SyncOffsetFields.h"
#include "tracks/ui/AddTracksFromDirProgress.h"
#include "tracks/ui/SyncGpsTakenDateOffset.h"
#include "tracks/ui/SyncOffsetGroup.h"
#include "tracks/ui/SyncPreviewBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QLabel *WrappedLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QString WithColon(const QString &text) { return text + QLatin1Char(':'); }

}  // namespace

TfrmSyncGps::TfrmSyncGps(QWidget *owner, TSettings &settings, const TSyncGpsSetup &setup,
                         const std::vector<TImageDataPtr> &images)
    : TfrmQuorvelCustomForm(owner), FSettings(settings), FSetup(setup), FImages(images) {
  setWindowTitle(tr("Synchronize with GPS Data Files"));
  btnOk->setText(tr("Ok"));
  btnCancel->setText(tr("Cancel"));
  btnHelp->hide();
  // Counts the images whose taken date already carries a valid zone offset. The images must not be
  // null; TGpsSyncCommand::Execute has dropped such records before.
  for (const TImageDataPtr &image : FImages)
    if (IsValidTimeZoneOffset(image->TakenDateZone())) ++FZonedImages;
  // An index outside the list falls back to the first image: with 3 images, both -1 and 5 give 0.
  FPreviewIndex = FSetup.FocusedIndex >= 0 && FSetup.FocusedIndex < static_cast<int>(FImages.size())
                      ? FSetup.FocusedIndex
                      : 0;

  auto *top = new QHBoxLayout;
  top->addWidget(CreateSourceBox(), 1);
  auto *options = new QVBoxLayout;
  auto *assignment = new QGroupBox(tr("Assignment of Found Positions"), pnlBack);
  // Both radio buttons have the group box as parent, which makes them exclude each other without a
  // button group.
  rbtnPositionExact = new QRadioButton(tr("Assign Exactly to Found Position"), assignment);
  rbtnPositionInterpolation =
      new QRadioButton(tr("Interpolate Regarding Shoot Time With Last or Next Position"), assignment);
  auto *assignmentLayout = new QVBoxLayout(assignment);
  assignmentLayout->addWidget(rbtnPositionExact);
  assignmentLayout->addWidget(rbtnPositionInterpolation);
  options->addWidget(assignment);
  cbtnSyncHeading = new QCheckBox(tr("Synchronize Heading Data if Available"), pnlBack);
  options->addWidget(cbtnSyncHeading);
  options->addWidget(
      WrappedLabel(WithColon(tr("Maximum Time Difference between Taken Dates and Trackpoints [seconds]")), pnlBack));
  edMaxTimeDifference = new TWholeNumberSpinBox(pnlBack);
  edMaxTimeDifference->setObjectName(QStringLiteral("edMaxTimeDifference"));
  // In seconds; the upper end is a little over 115 days.
  edMaxTimeDifference->setRange(0, 9999999);
  options->addWidget(edMaxTimeDifference, 0, Qt::AlignLeft);
  cbtnDoNotUseFuturePoints = new QCheckBox(tr("Do not use Track Points in Future"), pnlBack);
  options->addWidget(cbtnDoNotUseFuturePoints);
  options->addStretch();
  top->addLayout(options, 1);
  ContentLayout->addLayout(top);

  auto *adjustment = new QGroupBox(tr("Time Adjustment"), pnlBack);
  auto *adjustmentLayout = new QVBoxLayout(adjustment);
  adjustmentLayout->addWidget(WrappedLabel(
      tr("Since track files recorded by GPS receivers contain the date and time in UTC format (nearly Greenwich "
         "Mean Time, GMT), possibly the date time of your images have to be adjusted by adding or subtracting a "
         "time value depending for example on the time zone in which the images were taken. Furthermore the "
         "images maybe were taken while daylight saving time which you have considered when adjusting the clock "
         "of your camera. \r\n\r\nPlease use 1 of the following 4 options below to adjust the date time of your "
         "images:"),
      adjustment));
  coTimeAdjustment = new QComboBox(adjustment);
  coTimeAdjustment->setObjectName(QStringLiteral("coTimeAdjustment"));
  // The combo's order differs from the mode numbers: each item carries its mode.
  coTimeAdjustment->addItem(tr("Use the System's Settings"), 0);
  // From here on position and mode differ: the item at index 2 carries mode 3 and the one at index
  // 3 carries mode 2. Read the item's data, not its index, to get the mode.
  coTimeAdjustment->addItem(tr("Use Time Zone"), 1);
  coTimeAdjustment->addItem(tr("Use Track Point From Map"), 3);
  coTimeAdjustment->addItem(tr("Use Waypoint"), 2);
  adjustmentLayout->addWidget(coTimeAdjustment, 0, Qt::AlignLeft);
  pcTimeAdjust = new QStackedWidget(adjustment);
  // The pages are added in the combo's order, not by mode: stack index 2 is the track point page,
  // whose mode is 3. Inserting a page or an item in only one of the two breaks that match.
  pcTimeAdjust->addWidget(CreateLocalPage());
  pcTimeAdjust->addWidget(CreateZonePage());
  pcTimeAdjust->addWidget(CreateTrackpointPage());
  pcTimeAdjust->addWidget(CreateWaypointPage());
  adjustmentLayout->addWidget(pcTimeAdjust);
  ContentLayout->addWidget(adjustment);

  // The three groups are created by the page functions above, so the link can't be set up earlier.
  // A change it reports refreshes the whole form.
  FOffsetLink = new TSyncOffsetLink({grpTALocalTimeCamera, grpTATZDSTAdditional, grpTAWaypoint}, this);
  connect(FOffsetLink, &TSyncOffsetLink::OffsetChanged, this, [this] { RefreshControls(); });
  // Created once and kept with the form instead of being built for each use. It receives this
  // form, whose controls exist by now, and starts with the same image as the preview.
  FOffsetDialog = std::make_unique<TfrmSyncGPSTakenDateOffset>(this, *this, FSettings, FSetup.CurrentFolder, FImages);
  FOffsetDialog->ShowImage(FPreviewIndex);
  // This and the next three members hold the steps that open further windows. Code in this class
  // calls them through the members, so another function can be assigned after construction to run
  // without those windows.
  ExecOffsetDialog = [](TfrmSyncGPSTakenDateOffset &dialog) { return dialog.exec(); };
  LoadFolder = [this](const QString &folder, TGpsTracks &tracks) {
    TfrmAddTracksFromDirProgress progress(this, folder, tracks);
    // True only when the folder was read to its end; a cancelled or failed reading gives false. As
    // this form is the owner, the progress appears in the title of the topmost window above it.
    return progress.exec() == QDialog::Accepted;
  };
  ChooseFile = [this](const QString &folder, const QString &filter) {
    return QFileDialog::getOpenFileName(this, QString(), folder, filter);
  };
  ChooseFolder = [this](const QString &folder) {
    return QFileDialog::getExistingDirectory(this, tr("Select Directory"), folder);
  };

  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // setting the combo in code doesn't run this handler.
  connect(coTimeAdjustment, &QComboBox::activated, this, [this] { SetTimeAdjustMode(GetTimeAdjustMode()); });
  // The toggled signal comes from the button switched off as well as from the one switched on, and
  // also from setChecked in code, so a change of source refreshes the form twice.
  for (QRadioButton *radio : {rbtnSyncWithCurrentDirTracks, rbtnSyncWithShownTracks, rbtnSyncWithFile, rbtnSyncWithDir,
                              rbtnSyncWithImages})
    connect(radio, &QRadioButton::toggled, this, [this] { RefreshControls(); });
  // textChanged also fires for setText, so a path picked with the "..." buttons refreshes the form
  // like a typed one.
  for (QLineEdit *edit : {edSyncFile, edSyncDir})
    connect(edit, &QLineEdit::textChanged, this, [this] { RefreshControls(); });
  connect(btnSyncFile, &QPushButton::clicked, this, [this] {
    // Starts in the stored directory if it exists, otherwise in the home folder. A cancelled
    // dialog returns an empty string, and the field keeps its text.
    const QString file = ChooseFile(FirstExistingFolder({FSettings.GpsSyncDirectory, QDir::homePath()}),
                                    tr("All known GPS Files") + QStringLiteral(" (*.gpx *.nmea);;") + tr("GPX Files") +
                                        QStringLiteral(" (*.gpx);;") + tr("NMEA Files") +
                                        QStringLiteral(" (*.nmea);;") + tr("All Files") + QStringLiteral(" (*)"));
    if (!file.isEmpty()) edSyncFile->setText(file);
  });
  connect(btnSyncDir, &QPushButton::clicked, this, [this] {
    // Unlike the file button, this one starts from the folder typed in the field.
    const QString folder = ChooseFolder(FirstExistingFolder({edSyncDir->text(), QDir::homePath()}));
    if (!folder.isEmpty()) edSyncDir->setText(folder);
  });
  // Two boxes on different pages stand for one choice, so each click is copied to both. It has to
  // be clicked, which setChecked doesn't emit; the copying therefore can't trigger itself.
  for (QCheckBox *box : {cbtnTALocalTimeTimeZoneAddToTakenDate, cbtnTATZDSTTimeZoneAddToTakenDate})
    connect(box, &QCheckBox::clicked, this, [this](bool on) {
      cbtnTALocalTimeTimeZoneAddToTakenDate->setChecked(on);
      cbtnTATZDSTTimeZoneAddToTakenDate->setChecked(on);
    });
  for (QCheckBox *box : {cbtnTATZDSTIgnoreImageZones, cbtnTATZDSTTimeZoneUseWebservice})
    connect(box, &QCheckBox::toggled, this, [this] { RefreshControls(); });
  // Both buttons lead to the same method; the argument tells it whether the waypoint page asked.
  connect(btnTATZDSTAdjustByImageContent, &QPushButton::clicked, this, [this] { AdjustOffset(false); });
  connect(btnTAWaypointAssign, &QPushButton::clicked, this, [this] { AdjustOffset(true); });
  connect(btnTATrackpointSelect, &QPushButton::clicked, this, [this] {
    // Stored before closing, because mrRetry makes TGpsSyncCommand::Execute send the user to the
    // map and return, which destroys this form. Without it the entries would be gone when the
    // command is started again.
    StoreSettings();
    done(mrRetry);
  });
  // The index is passed on unclamped: from image 0, Prior would ask for -1, and from the last of 5
  // images, Next would ask for 5.
  connect(PreviewBar->acFirst, &QAction::triggered, this, [this] { ShowPreview(0); });
  connect(PreviewBar->acPrior, &QAction::triggered, this, [this] { ShowPreview(FPreviewIndex - 1); });
  connect(PreviewBar->acNext, &QAction::triggered, this, [this] { ShowPreview(FPreviewIndex + 1); });
  connect(PreviewBar->acLast, &QAction::triggered, this,
          [this] { ShowPreview(static_cast<int>(FImages.size()) - 1); });
  // Five updates a second keep the shown seconds close to the clock. The timer is only prepared
  // here; showEvent starts it.
  FCameraTimer.setInterval(200);
  connect(&FCameraTimer, &QTimer::timeout, this, [this] { UpdateCameraTime(); });

  // Must stay last: by now the controls, the offset link and the signal handlers exist, so values
  // set from the settings take effect through them.
  LoadSettings();
}

// Defined here, where the types held by the owning pointers are complete; their headers are
// included above.
TfrmSyncGps::~TfrmSyncGps() = default;

// Creates the choice of where positions come from. The five radio buttons share the box as parent,
// so only one can be on; a button placed in another parent would drop out of that exclusion.
QWidget *TfrmSyncGps::CreateSourceBox() {
  auto *box = new QGroupBox(pnlBack);
  auto *layout = new QGridLayout(box);
  rbtnSyncWithCurrentDirTracks = new QRadioButton(tr("Synchronize with Tracks in Current Directory"), box);
  rbtnSyncWithShownTracks = new QRadioButton(tr("Synchronize with Visible Tracks"), box);
  rbtnSyncWithFile = new QRadioButton(WithColon(tr("Synchronize with Data File")), box);
  edSyncFile = new QLineEdit(box);
  edSyncFile->setObjectName(QStringLiteral("edSyncFile"));
  btnSyncFile = new QPushButton(QStringLiteral("..."), box);
  rbtnSyncWithDir = new QRadioButton(WithColon(tr("Synchronize with a Directory containing Data Files")), box);
  edSyncDir = new QLineEdit(box);
  edSyncDir->setObjectName(QStringLiteral("edSyncDir"));
  btnSyncDir = new QPushButton(QStringLiteral("..."), box);
  rbtnSyncWithImages = new QRadioButton(tr("Synchronize with selected Images containing coordinates already"), box);
  for (QPushButton *button : {btnSyncFile, btnSyncDir}) button->setFixedWidth(32);
  layout->addWidget(rbtnSyncWithCurrentDirTracks, 0, 0, 1, 2);
  layout->addWidget(rbtnSyncWithShownTracks, 1, 0, 1, 2);
  layout->addWidget(rbtnSyncWithFile, 2, 0, 1, 2);
  layout->addWidget(edSyncFile, 3, 0);
  layout->addWidget(btnSyncFile, 3, 1);
  layout->addWidget(rbtnSyncWithDir, 4, 0, 1, 2);
  layout->addWidget(edSyncDir, 5, 0);
  layout->addWidget(btnSyncDir, 5, 1);
  layout->addWidget(rbtnSyncWithImages, 6, 0, 1, 2);
  // The empty row 7 takes the spare height, so rows 0 to 6 stay together at the top.
  layout->setRowStretch(7, 1);
  return box;
}

QWidget *TfrmSyncGps::CreateLocalPage() {
  // Made without a parent, as the other pages are; adding it to the stacked widget gives it one,
  // and with that its owner.
  tabTALocalTime = new QWidget;
  auto *layout = new QVBoxLayout(tabTALocalTime);
  lblTALocalTimeInfo = WrappedLabel(QString(), tabTALocalTime);
  layout->addWidget(lblTALocalTimeInfo);
  cbtnTALocalTimeTimeZoneAddToTakenDate = new QCheckBox(tabTALocalTime);
  layout->addWidget(cbtnTALocalTimeTimeZoneAddToTakenDate);
  layout->addWidget(WrappedLabel(
      WithColon(tr("Take a look at your camera's date time settings and adjust the following values until the same "
                   "date and time is shown below as it is set on your camera (this requires a properly adjusted "
                   "system clock)")),
      tabTALocalTime));
  // The group for this page, one of the three that TSyncOffsetLink joins. It has no title because
  // the text above already explains it.
  grpTALocalTimeCamera = new TSyncOffsetGroup(QString(), -99999, 999999, tabTALocalTime);
  layout->addWidget(grpTALocalTimeCamera);
  auto *camera = new QHBoxLayout;
  camera->addWidget(new QLabel(WithColon(tr("Camera Date Time")), tabTALocalTime));
  stTALocalTimeCameraTime = new QLabel(tabTALocalTime);
  camera->addWidget(stTALocalTimeCameraTime, 1);
  layout->addLayout(camera);
  layout->addStretch();
  return tabTALocalTime;
}

QWidget *TfrmSyncGps::CreateZonePage() {
  tabTATZDST = new QWidget;
  auto *layout = new QVBoxLayout(tabTATZDST);
  lblTATZDSTInfo = WrappedLabel(QString(), tabTATZDST);
  layout->addWidget(lblTATZDSTInfo);
  auto *zone = new QGroupBox(tr("Time Zone"), tabTATZDST);
  auto *zoneLayout = new QVBoxLayout(zone);
  lblTimeZoneInfo = WrappedLabel(QString(), zone);
  cbtnTATZDSTIgnoreImageZones = new QCheckBox(tr("Ignore Existing Time Zone in Taken Date"), zone);
  cbtnTATZDSTTimeZoneUseWebservice = new QCheckBox(zone);
  lblTATZDSTTimeZone = new QLabel(zone);
  coTATZDSTTimeZone = new QComboBox(zone);
  coTATZDSTTimeZone->setObjectName(QStringLiteral("coTATZDSTTimeZone"));
  coTATZDSTTimeZone->setMaxVisibleItems(20);
  cbtnTATZDSTTimeZoneAddToTakenDate = new QCheckBox(tr("Add Time Zone(s) to EXIF Taken Date"), zone);
  // The list type is written out because the widgets have different classes, and a plain braced
  // list can't settle on a common pointer type. The order given is the order on the page.
  for (QWidget *widget : std::initializer_list<QWidget *>{lblTimeZoneInfo, cbtnTATZDSTIgnoreImageZones,
                                                         cbtnTATZDSTTimeZoneUseWebservice, lblTATZDSTTimeZone,
                                                         coTATZDSTTimeZone, cbtnTATZDSTTimeZoneAddToTakenDate})
    zoneLayout->addWidget(widget);
  layout->addWidget(zone);
  // Joined with the groups of the local and waypoint pages through TSyncOffsetLink; the label
  // below is separate and shows the resulting offset.
  grpTATZDSTAdditional = new TSyncOffsetGroup(tr("Additional Time Adjustment"), -99999, 99999, tabTATZDST);
  layout->addWidget(grpTATZDSTAdditional);
  btnTATZDSTAdjustByImageContent =
      new QPushButton(tr("Adjust by Image Content...") + QLatin1Char(' ') + tr("(Result see below)"), tabTATZDST);
  layout->addWidget(btnTATZDSTAdjustByImageContent, 0, Qt::AlignLeft);
  auto *result = new QHBoxLayout;
  result->addWidget(new QLabel(WithColon(tr("Time will be adjusted by")), tabTATZDST));
  stTATZDSTAdditionalTimeOffsetResult = new QLabel(tabTATZDST);
  result->addWidget(stTATZDSTAdditionalTimeOffsetResult, 1);
  layout->addLayout(result);
  layout->addStretch();
  return tabTATZDST;
}

QWidget *TfrmSyncGps::CreateTrackpointPage() {
  tabTATrackpoint = new QWidget;
  auto *layout = new QVBoxLayout(tabTATrackpoint);
  layout->addWidget(WrappedLabel(
      tr("Use this option if you already selected a location in the map by using the red position marker which "
         "refers to a point of a visible track. The time offset between track point time values and all selected "
         "images will then be calculated by selecting one image below."),
      tabTATrackpoint));
  // Created before the bar, which takes a reference to it. The view is held by the form's own
  // pointer and not by the page, unlike the widgets around it.
  FImageView = std::make_unique<TImageView>();
  tbPreview = new QToolBar(tabTATrackpoint);
  PreviewBar = new TSyncPreviewBar(tbPreview, *FImageView, false);
  pnlPreview = new QWidget(tabTATrackpoint);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setMinimumSize(240, 180);
  // The panel has to exist by now, as the view is attached to it.
  FImageView->SetParentPanel(pnlPreview);
  FImageView->SetLoadMode(3);
  FImageView->SetTransitionEffect(0);
  lblTATrackpointStatus = new QLabel(tabTATrackpoint);
  auto *previewSide = new QVBoxLayout;
  previewSide->addWidget(tbPreview);
  previewSide->addWidget(pnlPreview, 1);
  previewSide->addWidget(lblTATrackpointStatus);
  auto *texts = new QVBoxLayout;
  lblTATrackpointInfo2 = WrappedLabel(QString(), tabTATrackpoint);
  lblTATrackpointInfo3 = new QLabel(tabTATrackpoint);
  QFont bold = lblTATrackpointInfo3->font();
  bold.setBold(true);
  lblTATrackpointInfo3->setFont(bold);
  lblTATrackpointNoTime = WrappedLabel(
      tr("You didn't select a time value by setting the red position marker in the main window nearby a track "
         "containing time values by now."),
      tabTATrackpoint);
  // This button leaves the form with mrRetry, so that a point can be marked on the map before the
  // command is started again.
  btnTATrackpointSelect = new QPushButton(tr("Go Back and Select Track Point"), tabTATrackpoint);
  texts->addWidget(lblTATrackpointInfo2);
  texts->addWidget(lblTATrackpointInfo3);
  texts->addWidget(lblTATrackpointNoTime);
  texts->addWidget(btnTATrackpointSelect, 0, Qt::AlignLeft);
  texts->addStretch();
  auto *row = new QHBoxLayout;
  row->addLayout(previewSide, 1);
  row->addLayout(texts, 1);
  layout->addLayout(row, 1);
  return tabTATrackpoint;
}

QWidget *TfrmSyncGps::CreateWaypointPage() {
  tabTAWaypoint = new QWidget;
  auto *layout = new QVBoxLayout(tabTAWaypoint);
  layout->addWidget(
      WrappedLabel(tr("Use this option if you have recorded a waypoint together with taking an image."), tabTAWaypoint));
  btnTAWaypointAssign =
      new QPushButton(tr("Assign Waypoint...") + QLatin1Char(' ') + tr("(Result see below)"), tabTAWaypoint);
  layout->addWidget(btnTAWaypointAssign, 0, Qt::AlignLeft);
  // Has the same limits as the group on the zone page, from -99999 to 99999.
  grpTAWaypoint = new TSyncOffsetGroup(tr("Additional Time Adjustment"), -99999, 99999, tabTAWaypoint);
  layout->addWidget(grpTAWaypoint);
  auto *result = new QHBoxLayout;
  result->addWidget(new QLabel(WithColon(tr("Time will be adjusted by")), tabTAWaypoint));
  stTAWaypointTimeOffsetResult = new QLabel(tabTAWaypoint);
  result->addWidget(stTAWaypointTimeOffsetResult, 1);
  layout->addLayout(result);
  layout->addStretch();
  return tabTAWaypoint;
}

void TfrmSyncGps::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // Filled at once; otherwise the label would be empty or out of date until the first tick, 200 ms
  // later.
  UpdateCameraTime();
  FCameraTimer.start();
}

void TfrmSyncGps::hideEvent(QHideEvent *event) {
  // The form is hidden, not destroyed, while a trial runs and its result is asked about. The timer
  // rests meanwhile, and showEvent starts it again if the dialog returns.
  FCameraTimer.stop();
  TfrmQuorvelCustomForm::hideEvent(event);
}

}  // namespace quorvel
