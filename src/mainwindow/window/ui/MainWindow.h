#pragma once

#include "mainwindow/window/ActionRules.h"
#include "mainwindow/window/ActionTimer.h"
#include "mainwindow/window/BusyState.h"
#include "mainwindow/window/ImageDataReads.h"
#include "mainwindow/window/WindowState.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace quorvel {

class TChangesHistory;
class TExifTool;
class TExifToolCommandSettings;
class TFileListPanel;
class TFolderTreePanel;
class TMetadataPanel;
class TMyExplorerItem;
class TdmImageLists;
class TfspTaskbarMgr;
class TImageView;
class TThumbnailService;
class TImageDataQueue;
class TImageDataLogItems;
class TOlsonTZData;
class TLocationsHost;
class TMapWindowHost;
class TMapTrackUpkeep;
class TMainWindowMapObjects;
class TQelLogger;
struct TDataCommandsState;
struct TNamedSearch;
class IRenameDialogs;
class IColumnsAndCaptionsDialog;
struct TImageSearchReferencePoints;
struct TRestoreChoice;
struct TSettingsWindowParts;
class TImageData;
class TTracksPanel;
class TSaveProgressBar;
struct TSaveProgress;

// The program's main window: the file list in the middle, the other panels docked around it, the
// command set, the deferred commands and the busy state of long operations.
class TfrmQuorvelMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmQuorvelMain(const TSettingsFolders &folders = TSettingsFolders::Defaults());
  ~TfrmQuorvelMain() override;

  // The docking panels by name: "aqdockPreview", "aqdockMap", "aqdockTracks", "aqdockMetadata",
  // "aqdockMapLog", "aqdockFolderTree"; the file list "aqdockFiles" is the central widget.
  static const QStringList &PanelNames();
  QDockWidget *Dock(const QString &name) const { return FDocks.value(name); }
  // The preview panel's image view.
  TImageView *ImageView() const { return FImageView.get(); }
  // The metadata panel; null when ExifTool's front end could not be created.
  TMetadataPanel *MetadataPanel() const { return FMetadataPanel; }
  // The map dock's side of the window.
  TMapWindowHost *MapHost() const { return FMapHost; }
  // Puts a panel's widget into its place, replacing the placeholder; the window owns it.
  void SetPanelWidget(const QString &name, QWidget *panel);
  QWidget *PanelWidget(const QString &name) const;
  // A panel that loads in the background says here whether it is idle; the window counts as
  // settled only while every such panel is. The name tells what a window that never settles waits for.
  void AddIdleCheck(const QString &name, std::function<bool()> isIdle) {
    FIdleChecks.push_back({name, std::move(isIdle)});
  }

  // A panel fills in the counters and flags the command rules read of it, and applies the states
  // of its own controls (those the rules name that are no command of the window).
  void AddRuleInput(std::function<void(TActionRuleInput &)> fill) { FRuleInputs.push_back(std::move(fill)); }
  void AddStatesListener(std::function<void(const QHash<QString, bool> &)> apply) {
    FStatesListeners.push_back(std::move(apply));
  }

  QAction *Action(const QString &name) const { return FActions.value(name); }
  QMenu *Menu(const QString &name) const { return FMenus.value(name); }
  const QList<QToolBar *> &Toolbars() const { return FToolbars; }

  TSettings &Settings() const { return *FSettings; }
  // The user's ExifTool commands, loaded and saved with the settings.
  TExifToolCommandSettings &ExifToolCommands() const { return *FExifToolCommands; }
  TActionTimer &ActionTimer() { return *FActionTimer; }
  TBusyState &BusyState() { return FBusy; }
  TChangesHistory &ChangesHistory() { return *FChangesHistory; }
  TImageDataQueue *SaveQueue() const { return FSaveQueue.get(); }
  TfspTaskbarMgr &TaskbarMgr() { return *FTaskbarMgr; }
  TFileListPanel &FileList() const { return *FFileList; }
  TStartupOptions &StartupOptions() { return FStartupOptions; }
  // The program's own arguments (without our --state and --screenshot), parsed before the start.
  void SetStartupArguments(const QByteArrayList &arguments);
  // The arguments a second start handed over: parsed afresh and acted on once nothing blocks.
  void HandOver(const QByteArray &arguments);

  bool Created() const { return FCreated; }
  bool Started() const { return FStarted; }
  bool Ready() const { return FReady; }
  bool Closing() const { return FClosing; }
  bool ModalActive() const;

  // Long operations: false while another one runs (the caller parks its command).
  bool BeginBusy(int progressMax, const QString &text);
  void EndBusy();
  // One step of the running operation's progress.
  void StepBusy();

  void UpdateActionStates();
  void SetAllCaptions();
  void SetPanelCaptions();
  // Switches the interface language ("" for the system's) and sets every caption again.
  void SetLanguage(const QString &code);

  // "Light" or "Dark" (a skin name: any other keeps the colours and counts as dark).
  void SetTheme(const QString &skinName);
  // 1: 16-pixel icons, 2: 24-pixel icons.
  void SetToolbarIconSize(int size);
  void ApplyThemeColours();

  // The state file's content, read from the window as it is now.
  TWindowState CurrentState() const;
  // The after-start command ran, no deferred command waits, nothing is busy and every panel that
  // loads in the background is idle.
  bool IsSettled() const;
  // What keeps the window from settling, for a run that gave up waiting.
  QStringList Unsettled() const;
  // Writes the state each time the window settles in a new state.
  void SetStateFile(const QString &fileName) { FStateFile = fileName; }
  // Writes the state file when the window has settled in a state not written yet.
  void CheckSettled();

  // Saves the settings (light: only the histories and favourites); a file that cannot be written is
  // reported while the window is ready and not closing.
  void SaveSettings(bool light = false);

  // Restores a settings backup: extracts it into a private folder, asks choose which parts to take
  // (none: cancelled), takes them and removes the folder in every case. Errors are shown.
  void RestoreSettingsBackup(const QString &zipFile,
                             const std::function<std::optional<TRestoreChoice>(const QString &folder)> &choose);
  // The columns-and-captions dialog; its command stays hidden without it.
  void SetColumnsDialog(std::shared_ptr<IColumnsAndCaptionsDialog> dialog);
  // The rename command's dialogs; the command stays hidden without them.
  void SetRenameDialogs(std::shared_ptr<IRenameDialogs> dialogs);
  // /SHOWPOSITION: put the map's position marker on the focused image (the map panel sets it).
  std::function<void()> OnShowFocusedPosition;

  // Shows an error that reached the window (a deferred command that raised, a settings file that
  // could not be read or written).
  void ShowError(const QString &text);

  // Saving changes (MainWindowSaving.cpp).
  // Asks whether to save unsaved changes before they are discarded; true: the caller may go on.
  bool AskSaveChanges(bool offerNo, bool deferSave);
  // Checks zones and IPTC code pages, then hands the changed records to the save queue; always false.
  bool SaveChanges(bool selectedOnly);
  // The IPTC dry run over every changed record: mrOk when nothing was found, else the warning's result.
  int CheckIptcCodePages();
  void ShowSaveLog(bool errorsOnly);
  // After a command changed records: counts, command states and the panel's changed-data label.
  void RefreshAfterImagesChanged();
  TSaveProgressBar *SaveBar() const { return tbSave; }
  bool SaveRunning() const { return FSaveRunning; }
  // The map's data links: the record becomes the copied data, or is pasted onto the selection.
  void CopyDataFromMap(TImageData &record);
  void PasteDataFromMap(TImageData &record);
  // The missing-zone question for a date; false when cancelled.
  bool AskTimeZoneFromMap(double date, double &offset, QString &zoneId);

  // The records' data (MainWindowImageData.cpp): the IPTC code page every record and the metadata
  // panel decode with, and the source whose values the file list shows (0 all, 1 EXIF, 2 IPTC, 3 XMP,
  // 4 sidecar).
  int IptcCodePage() const { return FIptcCodePage; }
  void ApplyIptcCodePage(int codePage);
  // A code page chosen in the menu: the system's at once, another after its preview.
  void ChooseIptcCodePage(int codePage);
  int ShownDataSource() const { return FShownDataSource; }
  void SetShownDataSource(int source);
  const TImageDataReads &ImageDataReads() const { return FImageDataReads; }

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void CreateCommands();
  // Hints, the about box, the update check and the proxy.
  void CreatePeripheryCommands();
  void CreateLocationCommands();
  // Gives the map panel and the tracks panel the favourites and the place search.
  void ConnectLocationsToMap();
  void SearchNearbyImages();
  void UseStartupFavoritesFile();
  void ApplyProxy();
  // Shows the update dialog (or, when nothing is new, the translations on offer); true when shown.
  bool CheckForUpdates(bool manual, bool silent);
  void CreateMenus();
  void CreateToolbars();
  void CreatePanels();
  void SizePanels();
  void CreateStatusBar();
  void CreateMetadataPanel();
  // The tracks panel in aqdockTracks, with the main track collection (MainWindowTracks.cpp).
  void CreateTracksPanel();
  void GoToTrackPointSelection();
  friend class TWindowGpsSyncHost;
  friend class TMainWindowMapObjects;
  bool FTrackProgressBusy = false;  // the tracks panel's long work made the window busy
  // The tracks tree, its status line and the map page following the track collection (MainWindowMapTracks.cpp).
  void CreateMapTracks();
  void FillMapFeaturesState(TMapFeaturesState &state) const;
  std::unique_ptr<TMapTrackUpkeep> FMapTrackUpkeep;
  void CreateExifToolCommands();
  // The user's ExifTool commands in the menus, and ExifTool's release notice (MainWindowExifToolCommands.cpp).
  void CreateExifToolCommandMenus();
  void SetExifToolCommandCaptions();
  void RebuildExifToolCommandsMenu(QMenu *menu);
  bool CheckExifToolExists();
  void RunUserExifToolCommand(const QString &name);
  void ExifToolUpdateCommand();
  void ExifToolReady();
  // The file list's focus has settled: the metadata panel and the preview follow it.
  void FocusSettled(TMyExplorerItem *item);
  void ShowFocusedInPreview(TMyExplorerItem *item);
  bool PanelShown(const QString &name) const;
  // The preview panel: its view, toolbar, submenu, settings and the person regions it draws.
  void CreatePreviewPanel();
  void OnPreviewFitModeClick(int mode);
  void RebuildPreviewZoomMenu(QMenu *menu);
  void SetPreviewMenuCaptions();
  void ApplyPreviewSettings();
  void StorePreviewSettings();
  void SetPreviewBackground(const QColor &colour);
  void PreviewImageShown();
  void PreviewImagePoint(double x, double y);
  void ExecuteDeferred(QObject *action);
  void AfterStart();
  void OpenFirstFolder();
  void ProcessStartupOptions();
  void ApplySettingsToUI();
  void StoreUIStateToSettings();
  void UpdateFocusShortcuts();
  // Gives the edit-sensitive commands back the shortcuts an edit box took for the moment, so that
  // they are read or stored as the commands' own.
  static constexpr const char *kOwnShortcut = "ownShortcut";
  static constexpr const char *kShortcutParked = "shortcutParked";
  void RestoreOwnShortcuts();
  void RebuildLanguageMenu();
  bool CloseQuery();
  // The file list's commands, folder tree, favourites and sort menu (MainWindowFileList.cpp).
  QAction *FileListAction(const QString &name, const QString &caption = {}, const QString &menu = {},
                          bool checkable = false);
  void CreateFileListCommands();
  void BuildSortMenu(QMenu *menu);
  void BuildFavoritesMenu(QMenu *menu);
  void GoToNeighbourFolder(bool next);
  // The previous or next folder holding images, found once per folder ("X": none).
  QString NeighbourFolder(bool next);
  void ShowFileListMenu(const QPoint &globalPosition);
  // The start-up options that act on the shown files; false ends this run (the map is not ready).
  bool ProcessStartupActions();
  void StoreFileListSettings();
  void UpdateRatingShortcuts();
  // Captions of the commands and menus the file list adds.
  void SetFileListCaptions();
  TFolderTreePanel *FFolderTree = nullptr;
  QString FPreviousTreeFolder;
  QString FNextTreeFolder;

  // The data commands, layouts, flat mode, backup and shortcuts (MainWindowDataCommands.cpp).
  void CreateDataCommands();
  void LoadDataCommandsSettings();
  // The shortcuts as built and as stored, once every command exists.
  void LoadShortcuts();
  void ApplyLayoutSettings();
  void StoreDataCommandsState();
  void SaveDataCommandsFiles();
  // Rebuilds the toolbar from the user's arrangement of its groups.
  void ApplyToolbarGroups();
  void AfterRecordsChanged();
  void UndoOrRedo(bool undo);
  void TakenDateToGpsDateCommand();
  void TakenDateToFileDateCommand();
  void RatingCommand(int rating);
  void RefreshSelectedFilesCommand();
  void CopyDataCommand();
  void PasteDataCommand(TImageData &source, const QString &templateName);
  void RebuildTemplateItems();
  void RebuildLayoutCommands();
  void ApplyNamedLayout(int index);
  void ApplyDefaultLayout();
  void AddLayoutCommand();
  void EditLayoutsCommand();
  void FlatModeCommand();
  void SetFlatMode(bool on, const QStringList &folders);
  void BuildFlatList(const QStringList &folders);
  void BackupSettingsCommand();
  void RestoreSettingsCommand();
  void RebuildCollectionsMenu();
  void RestoreSettingsParts(const QString &folder, const TRestoreChoice &choice);
  void CreateFilterCommands();
  void ApplyFilter();
  void SetFilterOn(bool on);
  void AfterFilterChange(bool onlyWhenOn);
  void ShowChangedCommand(bool changed, bool unchanged);
  void RebuildFileTypeMenu();
  void RebuildRatingMenu();
  void UpdateModeLabels();
  std::shared_ptr<TDataCommandsState> FDataCommands;
  // The search, the custom filter's dialog and the named searches (MainWindowSearch.cpp).
  void CreateSearchCommands();
  QList<TNamedSearch> NamedSearches() const;
  void RebuildTemplateMenus();
  void BuildNamedSearchMenu(bool filters);
  void UpdateNamedSearchChecks();
  void TakeReferencePosition();
  TImageSearchReferencePoints SearchReferencePoints() const;
  void NamedFilterClick(QAction *action);
  void NamedSearchClick(QAction *action);
  void FindNext(bool fromStart);
  void SearchOrFilterDialog(bool filterEdit, bool flatMode);
  void CreateSaving();
  bool AskCloseQuestions();
  void CancelSaves();
  void OnImageSaved(const TImageDataPtr &copy, TImageDataLogItems *log);
  void OnSaveQueueStarted();
  void OnSaveQueueRemoved(const TImageDataPtr &record);
  void OnSaveQueueFinished();
  void FillSavingState(TWindowState &state) const;
  void SizeSaveBar();
  std::vector<TImageDataPtr> ChangedRecords(bool selectedOnly);
  const TOlsonTZData &TimeZoneData();

  void CreateImageDataCommands();
  void SetImageDataCaptions();
  void FillIptcCodingMenu(QMenu *menu);
  // A record was read: it gets the code page and write options, then the all-read check may follow.
  void OnImageDataRefreshed(TMyExplorerItem &item);
  // A record read again by the window itself (after its save) gets what a reported read gets.
  void PrepareReadRecord(TImageData &record);
  void ProcessAllDataRead();
  void ShowPendingMarkers();
  int FIptcCodePage = 1252;
  int FShownDataSource = 0;
  TImageDataReads FImageDataReads;

  // The columns command and the column header's menu (MainWindowColumns.cpp).
  void CreateColumnsCommands();
  void SetColumnsAndCaptionsCommand();
  std::shared_ptr<IColumnsAndCaptionsDialog> FColumnsDialog;

  // Renaming files (MainWindowRename.cpp).
  void CreateRenameCommands();
  void SetRenameCaptions();
  void RenameFilesCommand();
  std::shared_ptr<IRenameDialogs> FRenameDialogs;

  // The settings dialog's commands (MainWindowSettings.cpp).
  void CreateSettingsCommands();
  void SetSettingsCaptions();
  TSettingsWindowParts SettingsWindowParts();
  void SettingsCommand(const QString &sender);

  // The edit dialog's command (MainWindowEditing.cpp).
  void CreateEditingCommands();
  void EditDataCommand();

  bool FCreated = false;
  bool FClosing = false;
  // Files the shut-down could not write, told once the window has written all it can.
  QStringList FClosingErrors;
  bool FStarted = false;
  bool FReady = false;
  bool FCloseAfterBusy = false;
  bool FUpdateChecked = false;
  quint32 FLastRefreshTick = 0;

  std::unique_ptr<TQelLogger> FLogger;
  std::unique_ptr<TdmImageLists> FImageLists;
  std::unique_ptr<TActionTimer> FActionTimer;
  std::unique_ptr<TChangesHistory> FChangesHistory;
  std::unique_ptr<TSettings> FSettings;
  std::unique_ptr<TExifToolCommandSettings> FExifToolCommands;
  std::unique_ptr<TImageView> FImageView;
  std::unique_ptr<TThumbnailService> FThumbnailService;  // the file list's thumbnails
  std::unique_ptr<TExifTool> FExifTool;
  TMetadataPanel *FMetadataPanel = nullptr;  // owned by its dock, deleted before FExifTool
  TTracksPanel *FTracksPanel = nullptr;      // owned by its dock
  TMapWindowHost *FMapHost = nullptr;         // a child of the window
  std::unique_ptr<TMainWindowMapObjects> FMapObjectsSide;  // the map objects and the KMZ export
  int FLastFocusRow = -1;
  int FScrollDirection = 1;
  std::unique_ptr<TImageDataQueue> FSaveQueue;
  std::unique_ptr<TLocationsHost> FLocationsHost;
  TfspTaskbarMgr *FTaskbarMgr = nullptr;
  // Saving: the log of the saves since the last save road, the bar below the list and its flags.
  std::unique_ptr<TImageDataLogItems> FSaveLog;
  std::unique_ptr<TSaveProgress> FSaveProgress;
  std::unique_ptr<TOlsonTZData> FTimeZoneData;
  TSaveProgressBar *tbSave = nullptr;
  bool FAskBeforeDiscard = true;
  bool FSaveRunning = false;
  TBusyState FBusy;

  QHash<QString, QAction *> FActions;
  QHash<QString, QMenu *> FMenus;
  QHash<QString, QDockWidget *> FDocks;
  QList<QToolBar *> FToolbars;
  QWidget *FFilesPanel = nullptr;
  TFileListPanel *FFileList = nullptr;
  TStartupOptions FStartupOptions;
  QLabel *lblFilesStatus = nullptr;
  QProgressBar *pbFiles = nullptr;
  QString FApplicationTitle;
  QString FTheme;
  int FThemeNumber = 0;
  std::vector<std::pair<QString, std::function<bool()>>> FIdleChecks;
  std::vector<std::function<void(TActionRuleInput &)>> FRuleInputs;
  std::vector<std::function<void(const QHash<QString, bool> &)>> FStatesListeners;

  QMetaObject::Connection FFocusConnection;
  QTimer FIdleTimer;  // the idle refresh of the command states, at most once per 300 ms
  QString FStateFile;
  std::optional<TWindowState> FLastWrittenState;
  bool FWasSettled = false;
};

}  // namespace quorvel
