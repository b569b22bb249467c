#pragma once

#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/FocusShortcuts.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/context/WindowState.h"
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
class QToolBar;

namespace quorvel {

class TBusyProgressBar;
class TChangesHistory;
class TEditingCommands;
class TExifTool;
class TExifToolCommandSettings;
class TExifToolCommandsHost;
class TFileListCommands;
class TFilesViewModeButton;
class TSearchFilterButtons;
class TDataTemplatesButton;
class TFileListPanel;
class TListStateCache;
class TFilterCommands;
class TFlatModeCommands;
class TImageDataCommands;
class TImageDataQueue;
class TImageView;
class TLayoutCommands;
class TLocationCommands;
class TLocationsHost;
class TMapObjectsHost;
class TMapTrackUpkeep;
class TMapWindowHost;
class TMetadataPanel;
class TMetadataPanelHost;
class TMyExplorerItem;
class TPeripheryCommands;
class TPreviewHost;
class TQelLogger;
class TRecordCommands;
class TRenameCommands;
class TSaveCommands;
class TSearchCommands;
class TSettingsBackupCommands;
class TStartupTasks;
class TThumbnailService;
class TTracksPanel;
class TTracksPanelHost;
class TdmImageLists;
class TfspTaskbarMgr;
class ITaskbarProgress;
struct TSettingsWindowParts;

// The program's main window: the file list in the middle, the other panels docked around it, the
// command set, the deferred commands and the busy state of long operations. It creates the panels'
// hosts and the command classes, hands them the panel context and wires them together; the work of
// each topic is its class's own.
class TfrmQuorvelMain : public QMainWindow, public IPanelWindow {
  Q_OBJECT

 public:
  explicit TfrmQuorvelMain(const TSettingsFolders &folders = TSettingsFolders::Defaults());
  ~TfrmQuorvelMain() override;

  // The docking panels by name: "aqdockPreview", "aqdockMap", "aqdockTracks", "aqdockMetadata",
  // "aqdockMapLog", "aqdockFolderTree"; the file list "aqdockFiles" is the central widget.
  static const QStringList &PanelNames();
  QDockWidget *Dock(const QString &name) const override { return FDocks.value(name); }
  QWidget *PanelWidget(const QString &name) const override;
  // Puts a panel's widget into its place, replacing the placeholder; the window owns it.
  void SetPanelWidget(const QString &name, QWidget *panel) override;
  void AddIdleCheck(const QString &name, std::function<bool()> isIdle) override {
    FIdleChecks.push_back({name, std::move(isIdle)});
  }
  QWidget *Widget() override { return this; }

  // What the panel hosts are handed in place of the window.
  TPanelContext &Context() const { return *FContext; }
  QAction *Action(const QString &name) const;
  QMenu *Menu(const QString &name) const;
  const QList<QToolBar *> &Toolbars() const { return FToolbars; }

  // The panels and the classes that hold the window's topics.
  TFileListPanel &FileList() const { return *FFileList; }
  // The preview panel's image view.
  TImageView *ImageView() const;
  // The metadata panel; null when ExifTool's front end could not be created.
  TMetadataPanel *MetadataPanel() const { return FMetadataPanel; }
  TMapWindowHost *MapHost() const { return FMapHost; }
  TSaveCommands &Saving() const { return *FSaving; }
  TImageDataCommands &ImageData() const { return *FImageData; }
  TSettingsBackupCommands &SettingsBackup() const { return *FBackup; }
  TFileListCommands &FileListCommands() const { return *FFileListCommands; }
  TRenameCommands &Rename() const { return *FRename; }
  // The docking layouts, the toolbar's groups and the shortcut table.
  TLayoutCommands &Layouts() const { return *FLayouts; }

  TSettings &Settings() const { return *FSettings; }
  // The user's ExifTool commands, loaded and saved with the settings.
  TExifToolCommandSettings &ExifToolCommands() const { return *FExifToolCommands; }
  TActionTimer &ActionTimer() { return *FActionTimer; }
  TBusyState &BusyState() { return FBusy; }
  TChangesHistory &ChangesHistory() { return *FChangesHistory; }
  TImageDataQueue *SaveQueue() const { return FSaveQueue.get(); }
  TfspTaskbarMgr &TaskbarMgr() { return *FTaskbarMgr; }
  // Where the taskbar progress is shown: the desktop's launcher, or none.
  void UseTaskbarProgress(std::shared_ptr<ITaskbarProgress> progress);
  TStartupOptions &StartupOptions() override { return FStartupOptions; }
  // The program's own arguments (without our --state and --screenshot), parsed before the start.
  void SetStartupArguments(const QByteArrayList &arguments);
  // The arguments a second start handed over (TStartupOptions::HandOverPayload): parsed afresh and
  // acted on once nothing blocks.
  void HandOver(const QByteArray &payload);
  // The about box, the settings dialog and the notice that ExifTool does not run at start; off unless
  // the program runs for a user.
  void SetShowStartDialogs(bool show);

  bool Created() const { return FCreated; }
  bool Started() const override { return FStarted; }
  bool Ready() const override { return FReady; }
  bool Closing() const override { return FClosing; }
  bool ModalActive() const;

  // Long operations: false while another one runs (the caller parks its command).
  bool BeginBusy(int progressMax, const QString &text) override;
  void EndBusy() override;
  // One step of the running operation's progress.
  void StepBusy() override;

  void UpdateActionStates() override;
  void SetAllCaptions();
  void SetPanelCaptions();
  // Switches the interface language ("" for the system's) and sets every caption again.
  void SetLanguage(const QString &code);
  // The catalogues and the language names of the settings' interface language.
  void UseSettingsLanguage();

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
  // The window's state into the settings, then the settings, the lists and the layouts to their files,
  // as the window's end writes them.
  void SaveAllSettings();
  // The questions of the close about data not saved: the changed images (Yes saves them, at once or
  // deferred), then the changed tracks. False when the user chose to stay.
  bool AskAboutUnsavedData(bool deferSave);
  // The program is to end without asking anything (the system or the session asks it to): a close from
  // now on keeps the unsaved changes for the next start instead of asking about them, and the errors of
  // the end go to the log only. false: the program goes on after all, and asks again.
  void EndWithoutQuestions(bool without = true) { FEndWithoutQuestions = without; }
  // Shows an error that reached the window (a deferred command that raised, a settings file that
  // could not be read or written).
  void ShowError(const QString &text) override;

 protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  TCommandRegistry &Commands() const;
  void CreateCommands();
  void CreateMenus();
  void CreateToolbars();
  void CreatePanels();
  void SizePanels();
  void CreateStatusBar();
  // The classes of the window's topics: the commands on the list and its records before the settings
  // are read, the panels' hosts after; then how they reach each other and the window.
  void CreateCommandClasses();
  void CreateHosts();
  void ConnectTopics();
  // The file list's focus has settled: the metadata panel and the preview follow it.
  void FocusSettled(TMyExplorerItem *item);
  void ExecuteDeferred(QObject *action);
  void AfterStart();
  // The earlier run's changed files when the user chose to see them, else the first folder.
  void OpenFirstFolder(const QStringList &earlierChanged);
  void ProcessStartupOptions();
  // Runs the start-up options on the next turn when any wait.
  void ScheduleStartupOptions();
  // The start-up options that act on the shown files; false ends this run (the map is not ready).
  bool ProcessStartupActions();
  // A comparison handed over has been shown (or refused): the next hand-over starts a new one.
  void EndComparison();
  bool PanelShown(const QString &name) const;
  void ApplySettingsToUI();
  void ApplyWebSettings();
  void ApplyTracksSettings();
  // Through its command, so that the View menu's checks follow.
  void ApplyViewModeSetting();
  void StoreUIStateToSettings();
  // The commands hold the shortcuts the focused control and the open Edit menu give them.
  void UpdateFocusShortcuts();
  TShortcutFocus ShortcutFocus() const;
  // Gives the commands back the shortcuts the focus took or lent for the moment, so that they are read
  // or stored as the commands' own.
  static constexpr const char *kOwnShortcut = "ownShortcut";
  static constexpr const char *kHeldShortcut = "heldShortcut";
  void RestoreOwnShortcuts();
  void RebuildLanguageMenu();
  bool CloseQuery();

  // The settings dialog's commands: the dialog's result is applied to every part of the window
  // (MainWindowSettings.cpp).
  void CreateSettingsCommands();
  void SetSettingsCaptions();
  TSettingsWindowParts SettingsWindowParts();
  void SettingsCommand(const QString &sender);

  bool FCreated = false;
  bool FClosing = false;
  bool FEndWithoutQuestions = false;
  // Files the shut-down could not write, told once the window has written all it can.
  QStringList FClosingErrors;
  bool FStarted = false;
  bool FReady = false;
  bool FCloseAfterBusy = false;
  quint32 FLastRefreshTick = 0;
  bool FEditMenuOpen = false;

  std::unique_ptr<TQelLogger> FLogger;
  std::unique_ptr<TdmImageLists> FImageLists;
  std::unique_ptr<TActionTimer> FActionTimer;
  std::unique_ptr<TChangesHistory> FChangesHistory;
  std::unique_ptr<TSettings> FSettings;
  TPanelContext *FContext = nullptr;  // a child of the window, deleted after the panels and hosts
  std::unique_ptr<TExifToolCommandSettings> FExifToolCommands;
  std::unique_ptr<TThumbnailService> FThumbnailService;  // the file list's thumbnails
  std::unique_ptr<TImageDataQueue> FSaveQueue;
  std::unique_ptr<TLocationsHost> FLocationsHost;
  TfspTaskbarMgr *FTaskbarMgr = nullptr;
  TBusyState FBusy;

  // The panels' hosts. The metadata panel's goes before its front end; the others are children of
  // the window, as are the command classes below.
  std::unique_ptr<TMetadataPanelHost> FMetadataHost;
  TExifTool *FExifTool = nullptr;            // the metadata panel's front end
  TMetadataPanel *FMetadataPanel = nullptr;  // owned by its dock
  TPreviewHost *FPreviewHost = nullptr;
  TTracksPanelHost *FTracksHost = nullptr;
  TTracksPanel *FTracksPanel = nullptr;  // owned by its dock
  TMapWindowHost *FMapHost = nullptr;
  std::unique_ptr<TMapTrackUpkeep> FMapTrackUpkeep;
  std::unique_ptr<TMapObjectsHost> FMapObjects;  // the map objects and the KMZ export
  TLocationCommands *FLocationCommands = nullptr;

  TPeripheryCommands *FPeriphery = nullptr;
  TFilterCommands *FFilters = nullptr;
  TLayoutCommands *FLayouts = nullptr;
  TFlatModeCommands *FFlatMode = nullptr;
  TSearchCommands *FSearch = nullptr;
  TRecordCommands *FRecords = nullptr;
  TSettingsBackupCommands *FBackup = nullptr;
  TEditingCommands *FEditing = nullptr;
  TFileListCommands *FFileListCommands = nullptr;
  TFilesViewModeButton *FViewModeButton = nullptr;
  TSearchFilterButtons *FSearchFilterButtons = nullptr;
  TDataTemplatesButton *FTemplatesButton = nullptr;
  TExifToolCommandsHost *FExifToolHost = nullptr;
  TRenameCommands *FRename = nullptr;
  TSaveCommands *FSaving = nullptr;
  TImageDataCommands *FImageData = nullptr;
  TStartupTasks *FStartupTasks = nullptr;

  QHash<QString, QDockWidget *> FDocks;
  QList<QToolBar *> FToolbars;
  QWidget *FFilesPanel = nullptr;
  TFileListPanel *FFileList = nullptr;
  TListStateCache *FListState = nullptr;
  TStartupOptions FStartupOptions;
  QLabel *lblFilesStatus = nullptr;
  TBusyProgressBar *pbFiles = nullptr;
  QString FApplicationTitle;
  QString FTheme;
  int FThemeNumber = 0;
  std::vector<std::pair<QString, std::function<bool()>>> FIdleChecks;

  QMetaObject::Connection FFocusConnection;
  QTimer FIdleTimer;  // the idle refresh of the command states, at most once per 300 ms
  QString FStateFile;
  std::optional<TWindowState> FLastWrittenState;
  bool FWasSettled = false;
};

}  // namespace quorvel
