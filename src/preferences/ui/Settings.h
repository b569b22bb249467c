#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "map/layers/MapLayers.h"
#include "preferences/CameraCropFactorRows.h"
#include "preferences/FileOptionsEditor.h"
#include "preferences/SettingsValues.h"
#include "preferences/ShortcutEditor.h"
#include "settings/actions/ToolbarGroups.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QMenu;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QAbstractTableModel;
class QTableView;
class QTimer;
class QVBoxLayout;

namespace quorvel {

class TGpsTrackCache;
class TLocationHistory;
class TOlsonTZData;
class TQelColorButton;
class TSettings;

// What the Shortcuts/Toolbar page edits of the main window: the commands in its menu bar with their
// shortcuts, and the arrangement of its toolbar, which follows the page at once.
struct TSettingsWindowParts {
  QMenuBar *MainMenu = nullptr;
  QList<QAction *> Actions;
  TActionShortcuts DefaultShortcuts;  // as built
  TToolbarGroups DefaultToolbar;      // as built
  TToolbarGroups Toolbar;             // as the toolbar shows it now
  // Shows the arrangement on the toolbar.
  std::function<void(const TToolbarGroups &)> ApplyToolbar;
};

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
  const TMapLayers &WorkingMapLayers() const { return FMapLayers; }

  std::function<void(int dark)> OnThemeChange;
  std::function<void(int large)> OnToolbarIconSizeChange;

  // The values the controls hold now.
  TSettingsValues GetValues() const;
  TFileOptionsEditor &FileOptions() { return *FFileOptions; }
  TCameraCropFactorRows &CameraRows() { return *FCameraRows; }
  // Valid after OK: the crop factors of the dialog differed from the program's.
  bool CropFactorsChanged = false;
  // Valid after OK: the store's custom file types differ from those at opening.
  bool HasCustomFileTypesChanged() const;
  // Asks for a custom file extension; no value when cancelled. Tests answer in its place.
  static std::function<std::optional<QString>(QWidget *owner, const QString &title, const QString &prompt,
                                              const QString &text)>
      InputExtension;

  QTabWidget *pcMain;
  QTabWidget *pcMap;
  // File Options
  QListWidget *lbFileOptions;
  std::array<QCheckBox *, kFileFormatOptionCount> cbtnFileOptions;
  QPushButton *btnFileOptionsSelectAll;
  QPushButton *btnFileOptionsSetDefaults;
  QPushButton *btnFileOptionsAddCustom = nullptr;
  QPushButton *btnFileOptionsEditCustom = nullptr;
  QPushButton *btnFileOptionsDeleteCustom = nullptr;
  QLabel *lblFileOptionsCustomNote = nullptr;
  // The link labels to the web pages of the services and programs the pages name.
  QLabel *lblElevationNasa = nullptr;
  QLabel *lblElevationGtopo30 = nullptr;
  QLabel *lblGpsBabelLink = nullptr;
  QLabel *lblGeonamesRegister = nullptr;
  QLabel *lblGeonamesMoreInfo = nullptr;
  // Startup
  QLineEdit *edFilesInitialDir;
  QCheckBox *cbtnUseLastSortingOnStartup;
  QRadioButton *rbtnStartupNoFilter;
  QRadioButton *rbtnStartupLastFilter;
  QRadioButton *rbtnStartupFilterTemplate;
  QComboBox *coStartupFilterTemplate;
  QCheckBox *cbtnInitialMapPositionUseLast;
  QComboBox *coInitialMapPositionFavorite;
  // Data
  QCheckBox *cbtnFilesAutoAddLocationInfo;
  QCheckBox *cbtnFilesAutoAddLocationInfoAskForOverwrite;
  QCheckBox *cbtnFilesAutoAddLocationInfoShowSelection;
  QCheckBox *cbtnFilesAutoAddAltitude;
  QCheckBox *cbtnFilesAutoAddAltitudeAskForOverwrite;
  QCheckBox *cbtnFilesAutoAddTimezone;
  QCheckBox *cbtnAutoAddCountryIsoToKeywords;
  QCheckBox *cbtnAutoAddCountryToKeywords;
  QCheckBox *cbtnAutoAddStateToKeywords;
  QCheckBox *cbtnAutoAddCityToKeywords;
  QCheckBox *cbtnAutoAddSublocationToKeywords;
  QCheckBox *cbtnAutoInsertFlickrKeywords;
  QCheckBox *cbtnSetCreatedDateByTakenDateByDefault;
  QCheckBox *cbtnGetImageDirectionFromTrackDirectionIfEmpty;
  QCheckBox *cbtnSetAutoFieldsAfterFileRead;
  QComboBox *coDefaultTimezoneID;
  QCheckBox *cbtnCopyTakenDateToAllExifDates;
  QCheckBox *cbtnTimezoneConsiderDst;
  QCheckBox *cbtnTimeZoneSaveToExif;
  QCheckBox *cbtnSaveGPSDestCoordinates;
  QCheckBox *cbtnUseCurrentLanguageForCountries;
  // Map
  QLineEdit *edMapFile;
  QPushButton *btnMapFileSetToDefault;
  QCheckBox *cbtnLoadDirTracks;
  QSpinBox *edTracksMaxAutoLoadDirTracksCount;
  QCheckBox *cbtnTracksAutoZoomDirTracks;
  QSpinBox *edTrackWidth;
  QSpinBox *edTracksOpacity;
  QSpinBox *edTracksMaxVisiblePoints;
  TQelColorButton *btnTracksDefaultColor;
  TQelColorButton *btnTracksCurrDirDefaultColor;
  QCheckBox *cbtnTracksUseSplitting;
  QSpinBox *edTracksSplitSeconds;
  QLabel *lblTracksSplitMeters;
  QSpinBox *edTracksSplitMeters;
  QCheckBox *cbtnAutoShowFilesOnMap;
  QPushButton *btnTracksClearCache;
  QPushButton *btnMapClearHistory;
  // Misc
  QComboBox *coTheme;
  QRadioButton *rbtnCoordinateFormatHexagesimal;
  QRadioButton *rbtnCoordinateFormatDecimal;
  QRadioButton *rbtnSexagesimalWithSeconds;
  QRadioButton *rbtnSexagesimalWithoutSeconds;
  QRadioButton *rbtnLengthUnitMetric;
  QRadioButton *rbtnLengthUnitImperial;
  QCheckBox *cbtnAutoCheckForUpdate;
  QCheckBox *cbtnAutoCheckForBetaUpdate;
  QCheckBox *cbtnUseCurrentDirectoryForExport;
  QRadioButton *rbtnElevationServiceSRTM;
  QRadioButton *rbtnElevationServiceGTOPO30;
  QRadioButton *rbtnElevationServiceSRTM_GTOPO30;
  QCheckBox *cbtnPreviewUseTransition;
  QLineEdit *edGpsBabelPath;
  // Cameras
  QTableView *vtCameras;
  QAbstractTableModel *FCameraModel;
  QRadioButton *btnCamerasShowAll;
  QRadioButton *btnCamerasShowCustom;
  QRadioButton *btnCamerasShowSelection;
  QLineEdit *edCamerasFilter;
  QTimer *timCameraFilter;
  QAction *acCamerasResetToDefault;
  QAction *acCamerasCopy2Clipboard;
  // Shortcuts/Toolbar
  QTreeWidget *tvMainMenu;
  QLabel *lblMainMenuStatus;
  QLabel *lblMenuHotkey;
  QKeySequenceEdit *edMenuHotkey;
  QPushButton *btnMenuHotkeyAssign;
  QPushButton *btnMenuHotkeyToDefault;
  QPushButton *btnMenuShortcutsDefault;
  QLabel *lblMenuHotkeyExisting;
  QLabel *lblMenuHotkeyExistingCommand;
  QListWidget *lbToolbarGroups;
  QListWidget *lbToolbarGroupItems;
  QPushButton *btnToolbarControlsCheckAll;
  QPushButton *btnToolbarControlsCheckNone;
  QPushButton *btnToolbarResetToDefault;
  QPushButton *btnToolbarGroupUp;
  QPushButton *btnToolbarGroupDown;
  QPushButton *btnToolbarControlUp;
  QPushButton *btnToolbarControlDown;
  QCheckBox *cbtnToolbarLargeIcons;
  // Map layers
  QListWidget *lbMapLayers;
  QPushButton *btnMapLayersAdd;
  QPushButton *btnMapLayersDelete;
  QPushButton *btnMapLayersAddDefaults;
  QWidget *pnlMapLayerFields;
  QLineEdit *edMapLayerName;
  QLineEdit *edMapLayerUrl;
  QCheckBox *cbtnMapLayerIsWms;
  QLineEdit *edMapLayerOptions;
  QListWidget *lbCustomLayers;
  QPushButton *btnCustomLayersAdd;
  QPushButton *btnCustomLayersDelete;
  QWidget *pnlCustomLayerFields;
  QLineEdit *edCustomLayerName;
  QLineEdit *edCustomLayerUrl;
  QCheckBox *cbtnCustomLayerShowFeatureDataOnClick;
  // Internet
  QCheckBox *cbtnProxyFromInternetExplorer;
  QLineEdit *edProxyServer;
  QLineEdit *edProxyPort;
  QSpinBox *edTimeout;
  QRadioButton *rbtnGeonamesUseFree;
  QLineEdit *edGeonamesUrl;
  QLineEdit *edGeonamesFreeUser;
  QRadioButton *rbtnGeonamesUseCommercial;
  QLineEdit *edGeonamesCommercialUser;
  QLineEdit *edGeonamesCommercialToken;
  QLineEdit *edGeonamesCommercialUrl;
  QPushButton *btnGeoNamesCommercialTest;
  // ExifTool
  QCheckBox *cbtnUseAdditionalExifToolCommandsBefore;
  QPlainTextEdit *edAdditionalExifToolCommandsBefore;
  QCheckBox *cbtnUseAdditionalExifToolCommandsAfter;
  QPlainTextEdit *edAdditionalExifToolCommandsAfter;

 protected:
  void showEvent(QShowEvent *event) override;

 public Q_SLOTS:
  void accept() override;
  void reject() override;

 private:
  QWidget *BuildFileOptionsPage();
  QWidget *BuildStartupPage();
  QWidget *BuildDataPage();
  QWidget *BuildMapPage();
  QWidget *BuildMiscPage();
  QWidget *BuildMenuPage();
  QWidget *BuildCamerasPage();
  void SetCamerasFilterMode(TCameraCropFactorRows::TMode mode);
  void FillCameraList();
  QWidget *BuildNetworkPage();
  QWidget *BuildExifToolPage();
  void FillControls();
  void UpdateControls();
  void ShowFileFormatOptions();
  void ShowSplitDistanceUnit();
  void SetProxyControls();
  // The custom file types of the File Options page (SettingsCustomTypes.cpp).
  void BuildCustomTypeControls(QVBoxLayout *buttons, QVBoxLayout *notes);
  void AddOrEditCustomType(bool edit);
  void FillFileOptionsList();
  void UpdateCustomTypeControls();
  QString FOpenedCustomTypes;
  // The Shortcuts/Toolbar page (SettingsShortcuts.cpp).
  void FillMenuTree();
  void AddMenuNodes(QTreeWidgetItem *parent, QMenu *menu, const QStringList &path);
  bool HasActionItems(const QMenu *menu) const;
  QString GetFocusedAction() const;
  QString GetActionMenuPath(const QString &name) const;
  QString GetShortCutCommandText(quint16 shortcut) const;
  void ShowAssignedCommand(const QString &text);
  void ShowShortcutColumn();
  void MenuFocusChanged();
  void MenuHotkeyChanged();
  void AssignShortCut(quint16 shortcut);
  void ResetAllShortcuts();
  void UpdateShortcutControls();
  void FillToolbarGroups();
  void FillToolbarGroupItems();
  void ApplyToolbarGroups();
  void MoveToolbarRow(QListWidget *list, int step);
  void UpdateToolbarControls();
  std::optional<TSettingsWindowParts> FWindow;
  std::unique_ptr<TShortcutEditor> FShortcuts;
  TToolbarGroups FToolbarOpened;
  QHash<QString, QString> FMenuPaths;
  // The map layers, the map file and the account query (SettingsMapLayers.cpp).
  QWidget *BuildMapLayerGroups();
  void FillMapLayerLists();
  void ShowMapLayerFields();
  void ShowCustomLayerFields();
  void UpdateMapLayerControls();
  TMapLayer *SelectedLayer(const QListWidget *list) const;
  void SelectLayerRow(QListWidget *list, int id);
  void RenameSelectedLayer(QListWidget *list, const QString &name);
  void RemoveMapLayer();
  void RemoveCustomLayer();
  void BrowseMapFile();
  void QueryAccount();
  TMapLayers FMapLayers;
  // The link labels (SettingsLinks.cpp).
  void AddLinkLabels();
  void UpdateLinkLabels();

  TSettings *FSettings;
  QString FBrowseFolder;
  TSettingsValues FOpened;
  std::unique_ptr<TFileOptionsEditor> FFileOptions;
  TQelCameraCropFactors FCropFactors;  // the working copy
  std::unique_ptr<TCameraCropFactorRows> FCameraRows;
  bool FFilling = false;
  bool FSplitInFeet = false;
  QString FProxyServer;  // the configured proxy, apart from what the fields show
  int FProxyPort = 0;
  int FOpenedThemeIndex = 0;
  bool FOpenedLargeIcons = true;
  bool FOptionsMessageShown = false;
  TGpsTrackCache *FTrackCache = nullptr;
  TLocationHistory *FMapHistory = nullptr;
};

}  // namespace quorvel
