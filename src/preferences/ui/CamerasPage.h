#pragma once

#include "imagedata/cameras/QelCameraCropFactors.h"
#include "preferences/CameraCropFactorRows.h"
#include "preferences/ui/SettingsPage.h"

#include <memory>

class QAction;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace quorvel {

class TCameraCropFactorModel;
class TCameraGrid;

// The Cameras page: the crop factors of the cameras, filtered by what the list shows. It edits a
// working copy of the program's factors.
class TCamerasPage : public TSettingsPage {
  Q_OBJECT

 public:
  // cameras: name and crop factor of the cameras of the images selected in the main window.
  TCamerasPage(int tag, const QList<QPair<QString, double>> &cameras);
  ~TCamerasPage() override;
  void Fill(const TSettingsValues &values) override;
  TCameraCropFactorRows &Rows() { return *FCameraRows; }
  // Ends a running factor edit keeping its value and hands the factors to the program; true when they differed.
  bool ApplyCropFactors();

  TCameraGrid *vtCameras;
  QRadioButton *btnCamerasShowAll;
  QRadioButton *btnCamerasShowCustom;
  QRadioButton *btnCamerasShowSelection;
  QLineEdit *edCamerasFilter;
  QTimer *timCameraFilter;
  QAction *acCamerasResetToDefault;
  QAction *acCamerasCopy2Clipboard;

 private:
  void SetCamerasFilterMode(TCameraCropFactorRows::TMode mode);
  void FillCameraList();
  // Starts editing the row's factor once the event that chose the row is done.
  void EditCropFactorLater(int row);
  // Ends a running factor edit, keeping its value: before the factors are read or reset.
  void EndCropFactorEdit();

  TQelCameraCropFactors FCropFactors;  // the working copy
  std::unique_ptr<TCameraCropFactorRows> FCameraRows;
  TCameraCropFactorModel *FCameraModel;
};

}  // namespace quorvel
