#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/record/ImageData.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/SyncTrackSource.h"

#include <functional>
#include <memory>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QToolBar;
class QTreeWidget;

namespace quorvel {

class TImageView;
class TSettings;
class TSyncPreviewBar;

// Works out the camera clock's error, either from a photo whose true time the user reads off it
// (image mode) or from a waypoint recorded when the photo was taken (waypoint mode). The offset is
// the true time minus the photo's taken date.
class TfrmSyncGPSTakenDateOffset : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  static constexpr int kImageMode = 0;
  static constexpr int kWaypointMode = 1;

  // The dialog sits over the owner and reloads the tracks of the owner's synchronisation source.
  TfrmSyncGPSTakenDateOffset(QWidget *owner, ISyncTrackSourceHost &source, TSettings &settings,
                             const QString &currentFolder, const std::vector<TImageDataPtr> &images);
  ~TfrmSyncGPSTakenDateOffset() override;

  void ShowImage(int index);
  void SetMode(int mode);
  int GetMode() const { return FMode; }
  // Image mode: the pickers show the photo's taken date plus the offset.
  void SetOffset(double days);
  void SetWaypointSource(TGpsTracks *source);
  double GetOffset() const;
  // Lists the waypoint lists of the collection that hold timed waypoints.
  void FillWaypointTree(const TGpsTracks &tracks);
  TGpsTracks &OwnTracks() { return FOwnTracks; }

  // The file dialog of "Open Waypoint File(s)"; tests put in their own.
  std::function<QStringList(const QString &folder, const QString &filter)> ChooseFiles;

  QLabel *lblCaption;
  QLabel *lblDescription;
  QWidget *pnlPreview;
  QToolBar *tbPreview;
  QLabel *lblImageStatus;
  QLabel *lblDateTime;
  QDateEdit *edDateOnImage;
  QTimeEdit *edTimeOnImage;
  QLabel *lblWaypoints;
  QTreeWidget *tvWaypoints;
  QPushButton *btnRefreshFromSyncTracks;
  QPushButton *btnOpenWaypointFile;
  QLabel *lblResult;
  TSyncPreviewBar *PreviewBar;

 protected:
  void done(int result) override;

 private:
  double TakenDate() const;
  void UpdateStates();
  void RefreshFromSyncTracks();
  void OpenWaypointFiles();

  ISyncTrackSourceHost *FSyncDialog;
  TSettings &FSettings;
  QString FCurrentFolder;
  const std::vector<TImageDataPtr> &FImages;
  int FIndex = -1;
  int FMode = kImageMode;
  TGpsTracks FOwnTracks;
  TGpsTracks *FWaypointSource = nullptr;
  std::unique_ptr<TImageView> FImageView;
};

}  // namespace quorvel
