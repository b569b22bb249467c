// The options dialog's choices: reading and storing them, what the run is told, the track source and
// the control states.
#include "common/interaction/WaitCursor.h"
#include "common/values/DateTimeValue.h"
#include "locations/TimeZoneList.h"
#include "preview/ui/ImageView.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/SyncOffsetFields.h"
#include "tracks/sync/SyncTexts.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncGpsTakenDateOffset.h"
#include "tracks/ui/SyncOffsetGroup.h"
#include "tracks/ui/SyncPreviewBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>

namespace quorvel {

namespace {

// These numbers are the item data of coTimeAdjustment, not its row numbers. They are also written
// to the settings, so giving them new values would change what a stored choice means.
constexpr int kLocalMode = 0;
constexpr int kZoneMode = 1;
constexpr int kWaypointMode = 2;
constexpr int kTrackpointMode = 3;
const QColor kMissingColour(192, 0, 75);
const QString kDefaultZone = QStringLiteral("Europe/Dublin");

// An existing path takes its colour from the parent, because the edit's own palette may still hold
// the missing colour from an earlier call.
void PaintExisting(QLineEdit *edit, bool exists) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, exists ? edit->parentWidget()->palette().color(QPalette::Text) : kMissingColour);
  edit->setPalette(palette);
}

}  // namespace

// Fills the controls from the settings and from what the setup offers. Order matters: the zone
// list must be filled before the stored zone is looked up in it, and the time mode comes last
// because setting it refreshes all dependent controls from the values loaded before.
void TfrmSyncGps::LoadSettings() {
  FImageView->SetFitMode(FSettings.GpsSyncPreviewFitMode);
  FImageView->SetAutoFit(FSettings.GpsSyncPreviewAutoFit);
  FImageView->SetAutoCenter(FSettings.GpsSyncPreviewAutoCenter);
  PreviewBar->UpdateChecks();

  (FSettings.GpsSyncUseDirectory ? rbtnSyncWithDir : rbtnSyncWithFile)->setChecked(true);
  edSyncFile->setText(FSettings.GpsSyncFile);
  edSyncDir->setText(FSettings.GpsSyncDirectory);
  const TGpsTracks *main = FSetup.MainTracks;
  const bool hasTracks = main && main->GetCount() > 0;
  const bool hasShown = hasTracks && main->GetShownCount() > 0;
  rbtnSyncWithCurrentDirTracks->setEnabled(hasTracks);
  rbtnSyncWithShownTracks->setEnabled(hasShown);
  // Shown tracks win over the folder's tracks, and both win over the file or folder choice
  // restored from the settings above. The result of this early load is not checked here, since
  // accept() loads again and stops if that fails.
  if (hasShown) {
    rbtnSyncWithShownTracks->setChecked(true);
    LoadSyncTracks(false);
  } else if (hasTracks) {
    rbtnSyncWithCurrentDirTracks->setChecked(true);
  }
  // The photos' own positions are offered only when their number differs from the number of
  // photos. With 5 photos, 3 positions enable the choice and 5 disable it.
  rbtnSyncWithImages->setEnabled(FSetup.ImagesTrack &&
                                 FSetup.ImagesTrack->GetCount() != static_cast<int>(FImages.size()));

  const QList<double> dates = [this] {
    QList<double> list;
    for (const TImageDataPtr &image : FImages) list.append(TGpsSyncRun::ImageTime(*image));
    return list;
  }();
  // The zone text is made from the times of all photos, as one computer zone can have different
  // offsets in summer and winter.
  const QString localZones = SyncLocalZoneTexts(std::vector<double>(dates.begin(), dates.end()),
                                                FSettings.TimeZoneConsiderDst);
  lblTALocalTimeInfo->setText(
      tr("Use this option when your images were taken in the same time zone as set in your system's settings "
         "(%1).")
          .arg(localZones));
  cbtnTALocalTimeTimeZoneAddToTakenDate->setText(tr("Take Time Zone \"%1\" over to EXIF Taken Date").arg(localZones));
  lblTATZDSTInfo->setText(
      tr("Use this option when your images were taken in a time zone other than the one set in your system's "
         "settings (%1).")
          .arg(localZones));
  std::vector<double> zones;
  for (const TImageDataPtr &image : FImages) zones.push_back(image->TakenDateZone());
  lblTimeZoneInfo->setText(SyncImageZonesInfo(zones));
  lblTimeZoneInfo->setVisible(FZonedImages > 0);
  cbtnTATZDSTIgnoreImageZones->setVisible(FZonedImages > 0);
  FillZoneList();

  (FSettings.GpsSyncInterpolate ? rbtnPositionInterpolation : rbtnPositionExact)->setChecked(true);
  cbtnSyncHeading->setChecked(FSettings.GpsSyncHeading);
  FOffsetLink->SetOffset(FSettings.GpsSyncTimeAdjustCameraCorrection);
  FOffsetLink->SetAddOffsetToTakenDate(FSettings.GpsSyncTimeAdjustAddTimeOffsetToTakenDate);
  cbtnTALocalTimeTimeZoneAddToTakenDate->setChecked(FSettings.GpsSyncTimeAdjustAddTimeZoneToTakenDate);
  cbtnTATZDSTTimeZoneAddToTakenDate->setChecked(FSettings.GpsSyncTimeAdjustAddTimeZoneToTakenDate);
  cbtnTATZDSTTimeZoneUseWebservice->setChecked(FSettings.GpsSyncTimeAdjustGetTimezoneFromWeb);
  // The ids are gathered row by row, so the index found among them is also the row to select in
  // the box.
  QStringList ids;
  for (int i = 0; i < coTATZDSTTimeZone->count(); ++i) ids.append(coTATZDSTTimeZone->itemData(i).toString());
  coTATZDSTTimeZone->setCurrentIndex(SyncZoneIndex(ids, FSettings.GpsSyncTimeAdjustTimeZoneID));
  edMaxTimeDifference->setValue(FSettings.GpsSyncMaxDiffSeconds);
  cbtnDoNotUseFuturePoints->setChecked(FSettings.GpsSyncUseOnlyPastPoints);
  // This also picks the page, loads the preview if the mode needs it and ends in RefreshControls,
  // so it has to follow every other value.
  SetTimeAdjustMode(FSettings.GpsSyncTimeAdjustMode);
}

// Each row shows a readable text and keeps the zone's id as item data, which GetTimeZoneText and
// StoreSettings read back. Without zone data the list stays empty and the id reads as an empty
// string.
void TfrmSyncGps::FillZoneList() {
  coTATZDSTTimeZone->clear();
  if (!FSetup.ZoneData) return;
  QList<double> dates;
  for (const TImageDataPtr &image : FImages) dates.append(TGpsSyncRun::ImageTime(*image));
  for (const TTimeZoneListEntry &entry : FillTimeZoneListForDates(*FSetup.ZoneData, dates, true))
    coTATZDSTTimeZone->addItem(SyncZoneListText(entry.Item), entry.Zone);
}

void TfrmSyncGps::StoreSettings() {
  FSettings.GpsSyncFile = edSyncFile->text();
  const QString path = GetSyncSourcePath();
  FSettings.GpsSyncDirectory = rbtnSyncWithDir->isChecked() ? path : QFileInfo(path).path();
  FSettings.GpsSyncInterpolate = GetInterpolate();
  FSettings.GpsSyncUseDirectory = rbtnSyncWithDir->isChecked();
  FSettings.GpsSyncHeading = cbtnSyncHeading->isChecked();
  FSettings.GpsSyncTimeAdjustMode = static_cast<quint8>(GetTimeAdjustMode());
  FSettings.GpsSyncTimeAdjustCameraCorrection = FOffsetLink->Offset();
  FSettings.GpsSyncTimeAdjustAddTimeOffsetToTakenDate = FOffsetLink->AddOffsetToTakenDate();
  FSettings.GpsSyncTimeAdjustAddTimeZoneToTakenDate = cbtnTALocalTimeTimeZoneAddToTakenDate->isChecked();
  // The zone choices are stored only while FZonedImages is below the number of photos. With 5 of 5
  // the test 5 < 5 fails, and the web service and zone id kept from an earlier run stay untouched.
  if (FZonedImages < static_cast<int>(FImages.size())) {
    FSettings.GpsSyncTimeAdjustGetTimezoneFromWeb = cbtnTATZDSTTimeZoneUseWebservice->isChecked();
    FSettings.GpsSyncTimeAdjustTimeZoneID = coTATZDSTTimeZone->currentData().toString();
    FSettings.GpsSyncTimeAdjustAddTimeZoneToTakenDate = cbtnTATZDSTTimeZoneAddToTakenDate->isChecked();
  }
  FSettings.GpsSyncMaxDiffSeconds = edMaxTimeDifference->value();
  FSettings.GpsSyncUseOnlyPastPoints = cbtnDoNotUseFuturePoints->isChecked();
  FSettings.GpsSyncPreviewFitMode = static_cast<quint8>(FImageView->GetFitMode());
  FSettings.GpsSyncPreviewAutoFit = FImageView->GetAutoFit();
  FSettings.GpsSyncPreviewAutoCenter = FImageView->GetAutoCenter();
}

int TfrmSyncGps::GetTimeAdjustMode() const { return coTimeAdjustment->currentData().toInt(); }

// An unknown mode falls back to the first row, as findData gives -1 for it. The page is chosen by
// the row and not by the mode number, so the pages must stand in the same order as the rows of the
// box. The preview image is loaded only when the track-point page is first needed and there is a
// track point with a time.
void TfrmSyncGps::SetTimeAdjustMode(int mode) {
  const int index = coTimeAdjustment->findData(mode);
  coTimeAdjustment->setCurrentIndex(index < 0 ? 0 : index);
  pcTimeAdjust->setCurrentIndex(coTimeAdjustment->currentIndex());
  if (GetTimeAdjustMode() == kTrackpointMode && FSetup.TrackPointTime != 0 && FImageView->IsEmpty())
    ShowPreview(FPreviewIndex);
  RefreshControls();
}

// Returns 0 when there is no photo at the preview index, which covers an empty list.
double TfrmSyncGps::PreviewTakenDate() const {
  if (FPreviewIndex < 0 || FPreviewIndex >= static_cast<int>(FImages.size())) return 0;
  return TGpsSyncRun::ImageTime(*FImages[static_cast<size_t>(FPreviewIndex)]);
}

// In track-point mode the offset is the point's time minus the taken time of the photo in the
// preview, so paging to another photo changes the result. A point at 10:00:00 and a photo at
// 12:00:30 give minus 2:00:30, which holds the zone and the camera's error in one number. The
// other modes use the offset shared through FOffsetLink.
double TfrmSyncGps::GetTimeOffset() const {
  if (GetTimeAdjustMode() == kTrackpointMode) return FSetup.TrackPointTime - PreviewTakenDate();
  return FOffsetLink->Offset();
}

// The waypoint and track-point modes give no zone, because their offset alone leads from the taken
// time to UTC.
QString TfrmSyncGps::GetTimeZoneText() const {
  switch (GetTimeAdjustMode()) {
    case kLocalMode:
      return QLatin1String(kLocalZoneText);
    case kZoneMode:
      return coTATZDSTTimeZone->currentData().toString();
    default:
      return {};
  }
}

bool TfrmSyncGps::GetUseWebService() const {
  return GetTimeAdjustMode() == kZoneMode && cbtnTATZDSTTimeZoneUseWebservice->isChecked();
}

// Zones stored in the photos can count only in zone mode with the box unchecked; every other mode
// ignores them, whatever the box says.
bool TfrmSyncGps::GetIgnoreImageZones() const {
  return GetTimeAdjustMode() != kZoneMode || cbtnTATZDSTIgnoreImageZones->isChecked();
}

// Times are counted in days, so the seconds are divided by 86400: 300 seconds become about
// 0.00347.
double TfrmSyncGps::GetMaxTimeDifference() const { return edMaxTimeDifference->value() / 86400.0; }
bool TfrmSyncGps::GetOnlyPastPoints() const { return cbtnDoNotUseFuturePoints->isChecked(); }
bool TfrmSyncGps::GetInterpolate() const { return rbtnPositionInterpolation->isChecked(); }
bool TfrmSyncGps::GetSyncWithImages() const { return rbtnSyncWithImages->isChecked(); }
bool TfrmSyncGps::GetHeading() const { return cbtnSyncHeading->isChecked(); }

// The difference worked out from a track point is not passed on as a correction of the taken date,
// even if the shared check box is set.
bool TfrmSyncGps::GetAddOffsetToTakenDate() const {
  return GetTimeAdjustMode() != kTrackpointMode && FOffsetLink->AddOffsetToTakenDate();
}

bool TfrmSyncGps::GetAddTimeZoneToTakenDate() const {
  switch (GetTimeAdjustMode()) {
    case kLocalMode:
      return cbtnTALocalTimeTimeZoneAddToTakenDate->isChecked();
    case kZoneMode:
      return cbtnTATZDSTTimeZoneAddToTakenDate->isChecked();
    default:
      return false;
  }
}

// Takes a snapshot for the run. The getters already allow for the time mode, so a box left checked
// on another page has no effect; the summer time and keyword options come straight from the
// settings.
TGpsSyncChoices TfrmSyncGps::GetChoices() const {
  TGpsSyncChoices choices;
  choices.ZoneText = GetTimeZoneText();
  choices.UseWebService = GetUseWebService();
  choices.IgnoreImageZones = GetIgnoreImageZones();
  choices.TimeOffset = GetTimeOffset();
  choices.WithDst = FSettings.TimeZoneConsiderDst;
  choices.MaxDiff = GetMaxTimeDifference();
  choices.OnlyPast = GetOnlyPastPoints();
  choices.Interpolate = GetInterpolate();
  choices.Heading = GetHeading();
  choices.AddOffsetToTakenDate = GetAddOffsetToTakenDate();
  choices.AddZoneToTakenDate = GetAddTimeZoneToTakenDate();
  choices.SyncWithImages = GetSyncWithImages();
  choices.AutoAddFlickrKeywords = FSettings.AutoAddFlickrKeywords;
  return choices;
}

// Sets only the kind and the path, so whatever else the source holds is kept. File is the fallback
// when none of the other buttons is checked.
void TfrmSyncGps::ChosenSource(TSyncTrackSource &source) const {
  if (rbtnSyncWithCurrentDirTracks->isChecked()) source.Kind = TSyncSourceKind::CurrentDirTracks;
  else if (rbtnSyncWithShownTracks->isChecked()) source.Kind = TSyncSourceKind::ShownTracks;
  else if (rbtnSyncWithDir->isChecked()) source.Kind = TSyncSourceKind::Directory;
  else if (rbtnSyncWithImages->isChecked()) source.Kind = TSyncSourceKind::Images;
  else source.Kind = TSyncSourceKind::File;
  source.Path = GetSyncSourcePath();
}

QString TfrmSyncGps::GetSyncSourcePath() const {
  return rbtnSyncWithFile->isChecked() ? edSyncFile->text() : edSyncDir->text();
}

// A folder is returned as it is and any other path gives its parent, so "/gps/day1.gpx" leads to
// "/gps".
QString TfrmSyncGps::WaypointFolder() const {
  if (rbtnSyncWithCurrentDirTracks->isChecked()) return FSetup.CurrentFolder;
  const QString path = GetSyncSourcePath();
  return QFileInfo(path).isDir() ? path : QFileInfo(path).path();
}

// FSource takes the current choice before the track lists are tested, so it is up to date even
// when this returns false.
bool TfrmSyncGps::LoadSyncTracks(bool assignWaypointTimes) {
  ChosenSource(FSource);
  if (!FSetup.SyncTracks || !FSetup.MainTracks) return false;
  TWaitCursorScope wait;
  return FSource.Load(*FSetup.MainTracks, *FSetup.SyncTracks, assignWaypointTimes, LoadFolder);
}

// The choice is put into a copy, so asking leaves FSource as it was.
bool TfrmSyncGps::IsSyncSourceChanged() const {
  TSyncTrackSource source = FSource;
  ChosenSource(source);
  return source.IsChanged();
}

// Loading comes first: if it fails, the dialog stays open and no setting is stored. Moving the
// focus to the button ends the input in the field being edited, so that the offset is complete
// before it is normalised and then stored.
void TfrmSyncGps::accept() {
  if (!LoadSyncTracks(false)) return;
  btnOk->setFocus();
  FOffsetLink->Normalise();
  StoreSettings();
  TfrmQuorvelCustomForm::accept();
}

// Waypoints come from the main tracks when one of the first two sources is chosen, otherwise from
// the tracks loaded for this synchronisation. Only the image mode hands the present offset to the
// dialog. Unless the dialog is accepted, the offset stays as it is.
void TfrmSyncGps::AdjustOffset(bool waypoint) {
  TfrmSyncGPSTakenDateOffset &dialog = *FOffsetDialog;
  if (waypoint) {
    dialog.SetMode(TfrmSyncGPSTakenDateOffset::kWaypointMode);
    const bool fromMain = rbtnSyncWithCurrentDirTracks->isChecked() || rbtnSyncWithShownTracks->isChecked();
    dialog.SetWaypointSource(fromMain ? FSetup.MainTracks : FSetup.SyncTracks);
  } else {
    dialog.SetMode(TfrmSyncGPSTakenDateOffset::kImageMode);
    dialog.SetOffset(FOffsetLink->Offset());
  }
  if (ExecOffsetDialog(dialog) != QDialog::Accepted) return;
  FOffsetLink->SetOffset(dialog.GetOffset());
  RefreshControls();
}

void TfrmSyncGps::ShowPreview(int index) {
  if (index < 0 || index >= static_cast<int>(FImages.size())) return;
  // The index must be set before the status text and the refresh, as both read the taken date of
  // the photo it points to.
  FPreviewIndex = index;
  FImageView->LoadImage(FImages[static_cast<size_t>(index)]->GetFileName(), QString(), 0);
  lblTATrackpointStatus->setText(
      QStringLiteral("%1/%2 %3").arg(index + 1).arg(FImages.size()).arg(SyncDateTimeText(PreviewTakenDate())));
  RefreshControls();
}

// The offset is what is added to a taken time, so subtracting it from the computer's clock gives
// what the camera should show. With an offset of 2 minutes at 12:00 the label reads 11:58.
void TfrmSyncGps::UpdateCameraTime() {
  const double now = ToDateTimeValue(QDateTime::currentDateTime());
  stTALocalTimeCameraTime->setText(SyncDateTimeText(now - FOffsetLink->Offset()));
}

// Works out every dependent state again from the present choices, so it can be called after any
// change and as often as needed. FSource is updated first because the test for the OK button at
// the end goes by its kind.
void TfrmSyncGps::RefreshControls() {
  ChosenSource(FSource);
  const bool fileExists = QFileInfo(edSyncFile->text()).isFile();
  const bool folderExists = QFileInfo(edSyncDir->text()).isDir();
  edSyncFile->setEnabled(rbtnSyncWithFile->isChecked());
  btnSyncFile->setEnabled(rbtnSyncWithFile->isChecked());
  edSyncDir->setEnabled(rbtnSyncWithDir->isChecked());
  btnSyncDir->setEnabled(rbtnSyncWithDir->isChecked());
  PaintExisting(edSyncFile, fileExists);
  PaintExisting(edSyncDir, folderExists);

  TSyncZoneState zones;
  zones.ZonedImages = FZonedImages;
  zones.Images = static_cast<int>(FImages.size());
  zones.IgnoreImageZones = cbtnTATZDSTIgnoreImageZones->isChecked();
  zones.UseWebService = cbtnTATZDSTTimeZoneUseWebservice->isChecked();
  cbtnTATZDSTTimeZoneUseWebservice->setText(SyncWebServiceCaption(zones));
  lblTATZDSTTimeZone->setText(SyncZoneLabelCaption(zones) + QLatin1Char(':'));
  // These four controls go together: they are hidden when the zone state leaves no zone to choose.
  const bool zoneChoice = !zones.ZoneChoiceHidden();
  for (QWidget *widget : std::initializer_list<QWidget *>{cbtnTATZDSTTimeZoneUseWebservice, lblTATZDSTTimeZone,
                                                         coTATZDSTTimeZone, cbtnTATZDSTTimeZoneAddToTakenDate})
    widget->setVisible(zoneChoice);

  const QString offset = FormatSyncOffset(FOffsetLink->Offset());
  stTATZDSTAdditionalTimeOffsetResult->setText(offset);
  stTAWaypointTimeOffsetResult->setText(offset);
  UpdateCameraTime();

  // A time of 0 means that no track point was picked; then the note and the select button replace
  // the preview.
  const bool hasTime = FSetup.TrackPointTime != 0;
  for (QWidget *widget : std::initializer_list<QWidget *>{tbPreview, pnlPreview, lblTATrackpointStatus,
                                                         lblTATrackpointInfo2, lblTATrackpointInfo3})
    widget->setVisible(hasTime);
  lblTATrackpointNoTime->setVisible(!hasTime);
  btnTATrackpointSelect->setVisible(!hasTime);
  if (hasTime) {
    lblTATrackpointInfo2->setText(
        tr("By using the date time value %1 selected by setting the red marker nearby a track in the main window, "
           "time offset for synchronization will be calculated with the image shown left as follows")
            .arg(SyncDateTimeText(FSetup.TrackPointTime)) +
        QLatin1Char(':'));
    lblTATrackpointInfo3->setText(FormatSyncOffset(FSetup.TrackPointTime - PreviewTakenDate(), true));
    // Without photos this is -1, so the buttons for next and last stay disabled at index 0. With 3
    // photos it is 2, and they go off at the third one.
    const int last = static_cast<int>(FImages.size()) - 1;
    PreviewBar->acFirst->setEnabled(FPreviewIndex > 0);
    PreviewBar->acPrior->setEnabled(FPreviewIndex > 0);
    PreviewBar->acNext->setEnabled(FPreviewIndex < last);
    PreviewBar->acLast->setEnabled(FPreviewIndex < last);
  }

  // Only a file or folder that does not exist blocks the OK button; the other sources have no path
  // to test.
  bool ok = true;
  switch (FSource.Kind) {
    case TSyncSourceKind::File:
      ok = fileExists;
      break;
    case TSyncSourceKind::Directory:
      ok = folderExists;
      break;
    default:
      break;
  }
  btnOk->setEnabled(ok);
}

}  // namespace quorvel
