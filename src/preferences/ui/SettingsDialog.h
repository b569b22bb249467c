#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/ShortcutsToolbarPage.h"

#include <functional>
#include <vector>

class QTabWidget;

namespace quorvel {

class TCameraCropFactorRows;
class TCamerasPage;
class TDataPreferencesPage;
class TExifToolPage;
class TFileOptionsEditor;
class TFileOptionsPage;
class TGpsTrackCache;
class TInternetPage;
class TLocationHistory;
class TMapLayers;
class TMapSettingsPage;
class TMiscPage;
class TOlsonTZData;
class TSettings;
class TSettingsPage;
class TStartupPage;

// The program's settings dialog: its pages show a plain record of the store's values and OK writes
// the changed ones back; the theme and the toolbar icon size act at once and Cancel reverts them.
class TfrmSettings : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The time-zone database fills the default-zone list; without one it holds the stored zone only.
  // cameras: name and crop factor of the cameras of the images selected in the main window.
  TfrmSettings(QWidget *owner, TSettings *settings, const QString &browseFolder, const TOlsonTZData *zones = nullptr,
               const QList<QPair<QString, double>> &cameras = {});
  ~TfrmSettings() override;

  int GetActivePageTag() const;
  void ShowPageByTag(int tag);
  void SelectFileFormatOfFile(const QString &fileName);
  void FocusGpsBabelPath();
  // The program's track cache and map position history, which two page commands empty at once.
  void SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory);
  // The window's menus, commands and toolbar for the Shortcuts/Toolbar page; without them the page
  // edits nothing.
  void SetWindowParts(TSettingsWindowParts parts);
  // The map layers as edited; the store takes them on OK.
  const TMapLayers &WorkingMapLayers() const;

  std::function<void(int dark)> OnThemeChange;
  std::function<void(int large)> OnToolbarIconSizeChange;

  // The values the controls hold now.
  TSettingsValues GetValues() const;
  TFileOptionsEditor &FileOptions();
  TCameraCropFactorRows &CameraRows();
  // Valid after OK: the crop factors of the dialog differed from the program's.
  bool CropFactorsChanged = false;
  // Valid after OK: the store's custom file types differ from those at opening.
  bool HasCustomFileTypesChanged() const;

  TFileOptionsPage &FileOptionsPage() const { return *FFileOptionsPage; }
  TStartupPage &StartupPage() const { return *FStartupPage; }
  TDataPreferencesPage &DataPage() const { return *FDataPage; }
  TMapSettingsPage &MapPage() const { return *FMapPage; }
  TMiscPage &MiscPage() const { return *FMiscPage; }
  TCamerasPage &CamerasPage() const { return *FCamerasPage; }
  TShortcutsToolbarPage &ShortcutsPage() const { return *FShortcutsPage; }
  TInternetPage &InternetPage() const { return *FInternetPage; }
  TExifToolPage &ExifToolPage() const { return *FExifToolPage; }

  QTabWidget *pcMain;

 protected:
  void showEvent(QShowEvent *event) override;

 public Q_SLOTS:
  void accept() override;
  void reject() override;

 private:
  void AddPageKeys();
  TSettings *FSettings;
  TSettingsValues FOpened;
  QString FOpenedCustomTypes;
  bool FOptionsMessageShown = false;
  TFileOptionsPage *FFileOptionsPage;
  TStartupPage *FStartupPage;
  TDataPreferencesPage *FDataPage;
  TMapSettingsPage *FMapPage;
  TMiscPage *FMiscPage;
  TCamerasPage *FCamerasPage;
  TShortcutsToolbarPage *FShortcutsPage;
  TInternetPage *FInternetPage;
  TExifToolPage *FExifToolPage;
  std::vector<TSettingsPage *> FPages;  // in the order of the tabs
};

}  // namespace quorvel
