#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/record/ImageData.h"
#include "tracks/sync/GpsSyncRun.h"
#include "tracks/sync/SyncTrackSource.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolBar;

namespace quorvel {

class TGpsTrack;
class TGpsTracks;
class TImageView;
class TOlsonTZData;
class TSettings;
class TSyncOffsetGroup;
class TSyncOffsetLink;
class TSyncPreviewBar;
class TfrmSyncGPSTakenDateOffset;

// What the options dialog is given for one synchronisation.
struct TSyncGpsSetup {
  QString CurrentFolder;
  double TrackPointTime = 0;        // the point at the map's position marker; 0 for none
  TGpsTrack *ImagesTrack = nullptr; // the photos' own positions, or none
  TGpsTracks *SyncTracks = nullptr; // filled by the dialog
  TGpsTracks *MainTracks = nullptr;
  int FocusedIndex = -1;
  const TOlsonTZData *ZoneData = nullptr;
};

// The options of a synchronisation: where the tracks come from, how positions are assigned, the
// largest time difference and how the photos' taken times become UTC (this computer's zone, a chosen
// zone, a track point picked on the map, or a waypoint), with the camera clock's error.
class TfrmSyncGps : public TfrmQuorvelCustomForm, public ISyncTrackSourceHost {
  Q_OBJECT

 public:
  static constexpr int mrRetry = 4;  // "Go Back and Select Track Point"

  TfrmSyncGps(QWidget *owner, TSettings &settings, const TSyncGpsSetup &setup,
              const std::vector<TImageDataPtr> &images);
  ~TfrmSyncGps() override;

  int GetTimeAdjustMode() const;
  double GetTimeOffset() const;
  QString GetTimeZoneText() const;
  bool GetUseWebService() const;
  bool GetIgnoreImageZones() const;
  bool IsLocalTimeMode() const { return GetTimeAdjustMode() == 0; }
  double GetMaxTimeDifference() const;
  bool GetOnlyPastPoints() const;
  bool GetInterpolate() const;
  bool GetAddOffsetToTakenDate() const;
  bool GetAddTimeZoneToTakenDate() const;
  bool GetSyncWithImages() const;
  bool GetHeading() const;
  // All of the above as the run takes them.
  TGpsSyncChoices GetChoices() const;

  bool LoadSyncTracks(bool assignWaypointTimes) override;
  bool IsSyncSourceChanged() const override;
  QString GetSyncSourcePath() const;
  // Where the offset dialog's file dialog starts.
  QString WaypointFolder() const override;
  void SetTimeAdjustMode(int mode);
  TfrmSyncGPSTakenDateOffset &OffsetDialog() { return *FOffsetDialog; }
  TSyncOffsetLink &OffsetLink() { return *FOffsetLink; }
  void RefreshControls();

  // The folder load (the progress window) and the file and folder choosers; tests put in their own.
  TSyncTrackSource::TFolderLoader LoadFolder;
  std::function<QString(const QString &folder, const QString &filter)> ChooseFile;
  std::function<QString(const QString &folder)> ChooseFolder;
  // Shows the offset dialog; tests put in their own.
  std::function<int(TfrmSyncGPSTakenDateOffset &)> ExecOffsetDialog;

  QRadioButton *rbtnSyncWithCurrentDirTracks;
  QRadioButton *rbtnSyncWithShownTracks;
  QRadioButton *rbtnSyncWithFile;
  QLineEdit *edSyncFile;
  QPushButton *btnSyncFile;
  QRadioButton *rbtnSyncWithDir;
  QLineEdit *edSyncDir;
  QPushButton *btnSyncDir;
  QRadioButton *rbtnSyncWithImages;
  QRadioButton *rbtnPositionExact;
  QRadioButton *rbtnPositionInterpolation;
  QCheckBox *cbtnSyncHeading;
  QSpinBox *edMaxTimeDifference;
  QCheckBox *cbtnDoNotUseFuturePoints;
  QComboBox *coTimeAdjustment;
  QStackedWidget *pcTimeAdjust;
  QWidget *tabTALocalTime;
  QWidget *tabTATZDST;
  QWidget *tabTATrackpoint;
  QWidget *tabTAWaypoint;
  // Local page.
  QLabel *lblTALocalTimeInfo;
  TSyncOffsetGroup *grpTALocalTimeCamera;
  QLabel *stTALocalTimeCameraTime;
  QCheckBox *cbtnTALocalTimeTimeZoneAddToTakenDate;
  // Zone page.
  QLabel *lblTATZDSTInfo;
  QLabel *lblTimeZoneInfo;
  QCheckBox *cbtnTATZDSTIgnoreImageZones;
  QCheckBox *cbtnTATZDSTTimeZoneUseWebservice;
  QLabel *lblTATZDSTTimeZone;
  QComboBox *coTATZDSTTimeZone;
  QCheckBox *cbtnTATZDSTTimeZoneAddToTakenDate;
  TSyncOffsetGroup *grpTATZDSTAdditional;
  QPushButton *btnTATZDSTAdjustByImageContent;
  QLabel *stTATZDSTAdditionalTimeOffsetResult;
  // Track-point page.
  QWidget *pnlPreview;
  QToolBar *tbPreview;
  TSyncPreviewBar *PreviewBar;
  QLabel *lblTATrackpointStatus;
  QLabel *lblTATrackpointInfo2;
  QLabel *lblTATrackpointInfo3;
  QLabel *lblTATrackpointNoTime;
  QPushButton *btnTATrackpointSelect;
  // Waypoint page.
  QPushButton *btnTAWaypointAssign;
  TSyncOffsetGroup *grpTAWaypoint;
  QLabel *stTAWaypointTimeOffsetResult;

 public Q_SLOTS:
  void accept() override;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  QWidget *CreateSourceBox();
  QWidget *CreateLocalPage();
  QWidget *CreateZonePage();
  QWidget *CreateTrackpointPage();
  QWidget *CreateWaypointPage();
  void LoadSettings();
  void StoreSettings();
  void FillZoneList();
  void ShowPreview(int index);
  double PreviewTakenDate() const;
  void AdjustOffset(bool waypoint);
  void ChosenSource(TSyncTrackSource &source) const;
  void UpdateCameraTime();

  TSettings &FSettings;
  TSyncGpsSetup FSetup;
  const std::vector<TImageDataPtr> &FImages;
  TSyncTrackSource FSource;
  int FPreviewIndex = 0;
  int FZonedImages = 0;
  std::unique_ptr<TImageView> FImageView;
  TSyncOffsetLink *FOffsetLink;
  std::unique_ptr<TfrmSyncGPSTakenDateOffset> FOffsetDialog;
  QTimer FCameraTimer;
};

}  // namespace quorvel
