#include "mainwindow/window/ui/MainWindow.h"

#include "common/base/Errors.h"
#include "common/storage/IniFile.h"
#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/ui/ColorButton.h"
#include "common/ui/ImageListIcon.h"
#include "common/ui/ImageLists.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/QuorvelCustomForm.h"
#include "common/text/Translation.h"
#include "common/base/Version.h"
#include "common/interaction/WaitCursor.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageDataRefreshThread.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "map/page/GoogleMap.h"
#include "map/ui/LocationsHost.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapView.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/commands/ui/DataTemplatesButton.h"
#include "mainwindow/commands/ui/EditingCommands.h"
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/commands/ui/FileListMenu.h"
#include "mainwindow/commands/ui/FilesViewModeButton.h"
#include "mainwindow/commands/ui/FileShellCommands.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/RecordCommands.h"
#include "mainwindow/commands/ui/RenameCommands.h"
#include "mainwindow/commands/ui/SearchCommands.h"
#include "mainwindow/commands/ui/SearchFilterButtons.h"
#include "mainwindow/commands/ui/SettingsBackupCommands.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/map/ui/LocationCommands.h"
#include "mainwindow/map/ui/MapObjectsHost.h"
#include "mainwindow/map/ui/MapTrackUpkeep.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/map/ui/TracksPanelHost.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/metadata/ui/MetadataPanelHost.h"
#include "mainwindow/metadata/ui/SaveBatchCommand.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/filelist/ThumbnailService.h"
#include "mainwindow/window/FirstWindow.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "mainwindow/window/TaskbarMgr.h"
#include "mainwindow/window/ThemeColours.h"
#include "mainwindow/window/ui/BusyProgressBar.h"
#include "mainwindow/window/ui/CommandPlaces.h"
#include "mainwindow/window/ui/ListStateCache.h"
#include "mainwindow/window/ui/PeripheryCommands.h"
#include "mainwindow/window/ui/PreviewHost.h"
#include "mainwindow/window/ui/SettingsOnOk.h"
#include "mainwindow/window/ui/StartupTasks.h"
#include "mainwindow/window/ui/Themes.h"
#include "platform/TaskbarProgress.h"
#include "settings/hints/TipsAndHints.h"
#include "settings/ui/AssignImageLists.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

// An empty panel until its own widget is put in.
QWidget *Placeholder(const QString &name) {
  auto *widget = new QWidget;
  widget->setObjectName(name + QStringLiteral("Placeholder"));
  widget->setAutoFillBackground(true);
  widget->setMinimumSize(80, 60);
  return widget;
}

}  // namespace

const QStringList &TfrmQuorvelMain::PanelNames() {
  static const QStringList names = {QStringLiteral("aqdockPreview"),  QStringLiteral("aqdockMap"),
                                    QStringLiteral("aqdockTracks"),   QStringLiteral("aqdockMetadata"),
                                    QStringLiteral("aqdockMapLog"),   QStringLiteral("aqdockFolderTree")};
  return names;
}

TfrmQuorvelMain::TfrmQuorvelMain(const TSettingsFolders &folders) {
  setObjectName(QStringLiteral("frmQuorvelMain"));
  FCreated = true;
  FBusy.OnChanged = [this] { UpdateActionStates(); };
  FBusy.OnScheduleParked = [this](QObject *action) { FActionTimer->Schedule(action); };
  FBusy.OnProgressShown = [this](bool shown, int max, const QString &text) {
    if (!pbFiles) return;
    if (shown) {
      lblFilesStatus->hide();
      pbFiles->setFixedWidth(std::max(0, statusBar()->width() - 2));
      // The operation's text tells what runs and that Esc ends it.
      pbFiles->SetOperationText(text);
      pbFiles->setMaximum(max);
      pbFiles->setValue(0);
      pbFiles->show();
      FTaskbarMgr->SetProgressValue(0);
      FTaskbarMgr->SetProgressValueMax(max);
      FTaskbarMgr->SetActive(true);
    } else {
      pbFiles->hide();
      // A command's hint on show in the status bar covers the status text until the hint goes: shown now,
      // both texts would be drawn over each other.
      if (statusBar()->currentMessage().isEmpty()) {
        lblFilesStatus->show();
      } else {
        lblFilesStatus->hide();
        // The status bar shows again what it did not hide on purpose when the hint goes.
        lblFilesStatus->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
      }
      pbFiles->setValue(0);
      FTaskbarMgr->SetActive(false);
      FTaskbarMgr->SetProgressValue(0);
    }
  };

  BeginBusy(0, QString());
  // The start ends its busy state also when a step raises.
  struct TEndStart {
    TfrmQuorvelMain *Form;
    ~TEndStart() { Form->EndBusy(); }
  } endStart{this};

  FImageLists = std::make_unique<TdmImageLists>();
  if (!GLogger) {
    FLogger = CreateProgramLogger();
    GLogger = FLogger.get();
  }
  FTaskbarMgr = new TfspTaskbarMgr;
  // The desktop's launcher shows the progress; without a session bus nothing is sent.
  UseTaskbarProgress(CreateLauncherEntryProgress(QGuiApplication::desktopFileName() + QStringLiteral(".desktop")));
  if (GRefreshThreads().empty()) GRefreshThreads().push_back(std::make_shared<TImageDataRefreshThread>());
  FApplicationTitle = QStringLiteral("Quorvel");
  QApplication::setApplicationDisplayName(QString());

  FActionTimer = std::make_unique<TActionTimer>();
  FActionTimer->OnExecute = [this](QObject *action) { ExecuteDeferred(action); };
  FActionTimer->OnError = [this](QObject *action, const std::exception &error) {
    GLog(lcError, action->objectName() + QStringLiteral(": ") + QString::fromUtf8(error.what()), &error);
    ShowError(QString::fromUtf8(error.what()));
  };
  FChangesHistory = std::make_unique<TChangesHistory>();
  FSettings = std::make_unique<TSettings>(folders, MakeSettingsLists);
  // The dialogs' screenshot command reads the size and language at each use, so a changed setting counts.
  TfrmQuorvelCustomForm::SetScreenshotOptions([this] {
    return TScreenshotOptions{FSettings->ScreenshotSizeX, FSettings->ScreenshotSizeY,
                              FSettings->Language.isEmpty() ? GetCurrentLanguage() : FSettings->Language};
  });
  FContext = new TPanelContext(*this, *FSettings, *FChangesHistory, FBusy, *FActionTimer, this);
  // The user's ExifTool commands are kept with the settings, beside the settings file.
  FExifToolCommands = std::make_unique<TExifToolCommandSettings>(QFileInfo(FSettings->SettingsFile()).absolutePath());
  FExifToolCommands->SetFileName(FSettings->SettingsFile());
  FSettings->OnLoadKeys = [this](TIniFile &ini) { FExifToolCommands->LoadFromIni(ini); };
  FSettings->OnSaveKeys = [this](TIniFile &ini) { FExifToolCommands->SaveToIni(ini); };

  CreateCommands();
  FPeriphery = new TPeripheryCommands(*FContext);
  CreateMenus();
  CreateToolbars();
  CreatePanels();
  // The view's split button and the size control join the file toolbar before its groups are taken,
  // the search, filter and template buttons' drop-downs before the commands fill them.
  FViewModeButton =
      new TFilesViewModeButton(*FContext, *FToolbars.first(), [images = FImageLists.get()](int index, int pixels) {
        return images->ToolbarImage(index, pixels);
      });
  FSearchFilterButtons = new TSearchFilterButtons(*FContext, *FToolbars.first());
  FTemplatesButton = new TDataTemplatesButton(*FContext, *FToolbars.first());
  CreateStatusBar();
  CreateCommandClasses();
  SetPanelCaptions();

  // The shortcuts and the toolbar are read with the settings file, before an older one is set aside.
  FSettings->OnLoadWindowKeys = [this](const TIniFile &ini) { FLayouts->ReadStoredKeys(ini); };
  try {
    FSettings->Load();
    if (!FSettings->SetAsideFile().isEmpty() && GetPrompter() != nullptr)
      MessageDlgCentered(this, FSettings->SetAsideMessage(), mtWarning, mbOK);
  } catch (const std::exception &error) {
    // A settings file that cannot be read keeps the defaults and is left as it is.
    GLog(lcError, QStringLiteral("TSettings.Load"), &error);
    ShowError(QString::fromUtf8(error.what()));
  }
  FLayouts->LoadSettings();
  setWindowTitle(FApplicationTitle + u' ' + GetAppVersionString(QStringLiteral(" - beta"), true));

  try {
    FSaveQueue = std::make_unique<TImageDataQueue>(*FSettings);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TImageDataQueue"), &error);
  }
  FContext->SetSaveQueue(FSaveQueue.get());

  FLocationsHost = std::make_unique<TLocationsHost>(*FSettings, this);
  CreateHosts();
  ConnectTopics();
  FLayouts->LoadShortcuts();
  // A settings file set aside kept its shortcuts and toolbar: the one written in its place holds them.
  if (!FSettings->SetAsideFile().isEmpty()) FLayouts->SaveFiles();
  ApplySettingsToUI();

  // The idle refresh: a focus change, and a timer; the full refresh runs at most once per 300 ms.
  FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this] {
    const quint32 now = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
    if (now - FLastRefreshTick > 300) {
      UpdateActionStates();
    } else {
      UpdateFocusShortcuts();
    }
  });
  FIdleTimer.setInterval(300);
  connect(&FIdleTimer, &QTimer::timeout, this, [this] {
    UpdateActionStates();
    CheckSettled();
  });
  FIdleTimer.start();
  FActionTimer->Schedule(Action(QStringLiteral("acTimerAfterStart")));
  new TSettingsOnOk(this, [this] { SaveAllSettings(); }, [this] { return FReady && !FClosing; });
  // The last child goes last: the hosts keep their context while the panels go.
  FContext->setParent(nullptr);
  FContext->setParent(this);
}

TfrmQuorvelMain::~TfrmQuorvelMain() {
  FClosing = true;
  // The widgets still close after this body; focus changes then find no commands.
  disconnect(FFocusConnection);
  FIdleTimer.stop();
  // The file list outlives the thumbnail service it asks.
  if (FFileList) FFileList->SetThumbnailSource(nullptr);
  for (const auto &thread : GRefreshThreads()) {
    thread->Terminate();
    thread->WaitFor();
  }
  GRefreshThreads().clear();
  FContext->SetSaveQueue(nullptr);
  FSaveQueue.reset();
  FMapObjects.reset();
  SaveAllSettings();
  DoneTipsAndHints();
  if (!FClosingErrors.isEmpty() && FEndWithoutQuestions) {
    // Nobody is there to read a box: the end must not wait for one.
    GLog(lcError, FClosingErrors.join(QStringLiteral("\r\n\r\n")));
  } else if (!FClosingErrors.isEmpty()) {
    // The window goes whatever the answer: a prompter that refuses it must not end the program here.
    try {
      ShowError(FClosingErrors.join(QStringLiteral("\r\n\r\n")));
    } catch (const std::exception &error) {
      GLog(lcError, QStringLiteral("The errors of the shut-down could not be shown"), &error);
    }
  }
  FMetadataPanel = nullptr;
  FExifTool = nullptr;
  FMetadataHost.reset();
  FActionTimer.reset();
  FChangesHistory.reset();
  FLocationsHost.reset();
  TfrmQuorvelCustomForm::SetScreenshotOptions(nullptr);
  FSettings.reset();
  delete FTaskbarMgr;
  if (FLogger) {
    GLogger = nullptr;
    FLogger.reset();
  }
  FContext->WindowGone();
}

// The order of creation is the order in which the classes add to the menus, the toolbar, the status
// bar and the rules' input.
void TfrmQuorvelMain::CreateCommandClasses() {
  FFilters = new TFilterCommands(*FContext);
  FLayouts = new TLayoutCommands(*FContext, *this, FToolbars.isEmpty() ? nullptr : FToolbars.first(), PanelNames());
  // Before the stored arrangement is applied: the toolbar's buttons made anew get their drop-downs.
  FLayouts->OnToolbarGroupsChanged = [this] {
    FViewModeButton->ToolbarGroupsChanged();
    FSearchFilterButtons->ToolbarGroupsChanged();
    FTemplatesButton->ToolbarGroupsChanged();
  };
  FFlatMode = new TFlatModeCommands(*FContext, *FFilters, *statusBar(), *lblFilesStatus);
  FSearch = new TSearchCommands(*FContext, *FFilters, *FFlatMode, *FLayouts);
  FRecords = new TRecordCommands(*FContext);
  FBackup = new TSettingsBackupCommands(*FContext, *FLayouts, *FSearch);
  FEditing = new TEditingCommands(*FContext);
  FSearchFilterButtons->UseFilter(*FFilters);
}

void TfrmQuorvelMain::CreateHosts() {
  FLocationCommands = new TLocationCommands(*FContext, *FLocationsHost);
  FMetadataHost = std::make_unique<TMetadataPanelHost>(*FContext);
  FMetadataPanel = FMetadataHost->Panel();
  FExifTool = FMetadataHost->ExifTool();
  FTracksHost = new TTracksPanelHost(*FContext);
  FTracksPanel = &FTracksHost->Panel();
  FFileListCommands = new TFileListCommands(*FContext, *FFilters, *FFlatMode);
  FViewModeButton->AddSortMenu(Menu(QStringLiteral("msubFilesSort")));
  // The list's steps are pictures on the metadata panel's narrow toolbar.
  const std::pair<const char *, int> steps[] = {
      {"acFilesFirst", 34}, {"acFilesPrev", 36}, {"acFilesNext", 37}, {"acFilesLast", 35}};
  const auto toolbarImage = [images = FImageLists.get()](int index, int pixels) {
    return images->ToolbarImage(index, pixels);
  };
  for (const auto &[name, image] : steps) Action(QString::fromLatin1(name))->setIcon(ImageListIcon(toolbarImage, image));
  // The file toolbar's commands take their pictures from the list of the chosen icon size.
  const std::pair<const char *, int> toolbarCommands[] = {
      {"acFilesRefresh", 39},      {"acFilesSearch", 68},       {"acFilesFilterEnabled", 23},
      {"acFilesRename", 59},       {"acSynchronizeGPS", 33},    {"acFilesEditLocation", 77},
      {"acFilesUndo", 61},         {"acSaveChanges", 18},       {"acFilesExportGoogleEarth", 16}};
  for (const auto &[name, image] : toolbarCommands)
    if (QAction *action = Action(QString::fromLatin1(name)); action && action->icon().isNull())
      action->setIcon(ImageListIcon(toolbarImage, image));
  FExifToolHost = new TExifToolCommandsHost(*FContext, *FExifToolCommands, *FFilters, FExifTool);
  FRename = new TRenameCommands(*FContext);
  CreateSettingsCommands();
  FSaving = new TSaveCommands(*FContext, *statusBar());
  new TSaveBatchCommand(*FContext, [this] { return FSaving->ChangedRecords(false); });
  FImageData = new TImageDataCommands(*FContext, *FToolbars.front(), FMetadataHost.get());
  FRecords->OnRecordsReset = [this](const std::vector<TImageDataPtr> &records) { FImageData->AwaitRereads(records); };
  FMapHost = new TMapWindowHost(*FContext);
  FTracksHost->UseMap(FMapHost);
  const auto image16 = [images = FImageLists.get()](int index) { return images->GetImages16(true)->Image(index); };
  FTracksPanel->TreeModel().SharedImage = image16;
  FSearch->MenuImage = image16;
  FLocationCommands->ConnectMap(FMapHost, FTracksPanel);
  FMapTrackUpkeep = std::make_unique<TMapTrackUpkeep>(*FContext, *FTracksPanel, *FMapHost);
  FMapObjects = std::make_unique<TMapObjectsHost>(*FContext, *FMapHost);
  FStartupTasks = new TStartupTasks(*FContext);
  new TFileShellCommands(*FContext);
  // The file list's menu last: it holds the other topics' commands and submenus.
  auto *fileListMenu =
      new TFileListMenu(*FContext, FMapHost->HasPanel() ? FMapHost->EditPanel().CreateImagePositionMenu(this) : nullptr,
                        [this](int favoriteId) { FMapHost->AssignFavoriteToSelected(favoriteId); });
  fileListMenu->ToolbarImage = image16;
}

// What one topic asks of another or of the window.
void TfrmQuorvelMain::ConnectTopics() {
  FPeriphery->SetAllCaptions = [this] { SetAllCaptions(); };
  FLayouts->RestoreOwnShortcuts = [this] { RestoreOwnShortcuts(); };
  FLayouts->SetPanelCaptions = [this] { SetPanelCaptions(); };
  FLayouts->MapEditPanel = [this]() -> TMapEditPanel * {
    return FMapHost && FMapHost->HasPanel() ? &FMapHost->EditPanel() : nullptr;
  };
  FLayouts->MarkFolderTreeFollowUp = [this] {
    if (TFolderTreePanel *tree = FFileListCommands ? FFileListCommands->FolderTree() : nullptr) tree->SetSyncPending();
  };
  FBackup->StoreAndSaveSettings = [this] {
    StoreUIStateToSettings();
    SaveSettings();
  };
  FBackup->ApplySettingsToUI = [this] { ApplySettingsToUI(); };
  FBackup->FavoritesChanged = [this] {
    if (FMapHost && FMapHost->HasPanel()) FMapHost->EditPanel().FavoritesChanged();
  };
  FEditing->MapEditPanel = [this]() -> TMapEditPanel * { return FMapHost ? &FMapHost->EditPanel() : nullptr; };
  FMetadataHost->OnExifToolReady = [this] { FExifToolHost->ExifToolReady(); };
  FFileListCommands->AskSaveChanges = [this](bool offerNo, bool deferSave, bool *declined) {
    return FSaving->AskSaveChanges(offerNo, deferSave, declined);
  };
  FFileListCommands->OnRecordsReset = [this](const std::vector<TImageDataPtr> &records) {
    FImageData->AwaitRereads(records);
  };
  FFileListCommands->AskAgainBeforeDiscard = [this] { FSaving->AskAgainBeforeDiscard(); };
  FFlatMode->AskSaveChanges = [this](bool offerNo, bool deferSave) { return FSaving->AskSaveChanges(offerNo, deferSave); };
  FFilters->AskSaveChanges = FFlatMode->AskSaveChanges;
  FFilters->OnVisibilityChanged = [this](const QList<int> &hidden, const QList<int> &shownAgain) {
    FMapHost->FilterVisibilityChanged(hidden, shownAgain);
  };
  FFileListCommands->AfterFilesRebuild = [this](bool startupOptionsWait) {
    FMapTrackUpkeep->AfterFilesRebuild(startupOptionsWait);
    if (FStarted) ScheduleStartupOptions();
  };
  FFileList->OnListed = [this, listed = FFileList->OnListed] {
    if (listed) listed();
    if (FStarted) ScheduleStartupOptions();
  };
  FFileListCommands->SaveSettings = [this](bool light) { SaveSettings(light); };
  FExifToolHost->AskSaveChanges = [this] { return FSaving->AskSaveChanges(true, false); };
  FExifToolHost->AfterSaves = [this](std::function<void()> step) { FSaving->AfterSaves(std::move(step)); };
  FExifToolHost->ReadFilesAgain = [this](const QStringList &files) { FRecords->ReadFilesAgain(files); };
  FExifToolHost->SaveSettings = [this] { SaveSettings(); };
  FSaving->PrepareReadRecord = [this](TImageData &record) { FImageData->PrepareReadRecord(record); };
  FSaving->EditImages = [this](const std::vector<TImageDataPtr> &records) { FEditing->EditImages(records, 0, 4); };
  FSaving->ShowUnsavedFiles = [this](const QStringList &files) { FFlatMode->ShowFilesLater(files); };
  FSaving->ShowChangedAndUnchanged = [this] { FFilters->ShowChangedCommand(true, true); };
  FImageData->OnAllDataRead = [this] { FMapHost->ShowPendingMarkers(FImageData->ImageDataReads()); };
  FMapHost->CommandTarget().CopyData = [this](TImageData &record) { FRecords->CopyData(record); };
  FMapHost->CommandTarget().PasteData = [this](TImageData &record) { FRecords->PasteData(record, QString()); };
  FMapHost->AskTimeZone = [this](double date, double &offset, QString &zoneId) {
    return ExecuteTimeZoneSelection(this, offset, zoneId, *FSettings, FContext->TimeZoneData(), date);
  };
  FMapHost->SetImageLists(FImageLists.get());
  FSearch->MapPosition = [this] {
    return FMapHost && FMapHost->HasPanel() ? FMapHost->View().Map().GetCenter() : TGeoCoordinate();
  };
  FSearch->MapFavoriteName = [this] {
    return FMapHost ? FMapHost->EditPanel().coMapFavorites()->currentText() : QString();
  };
  FMapHost->OnPageReady = [this] {
    if (FStarted) ScheduleStartupOptions();
  };
  FStartupTasks->SaveSettings = [this] { SaveSettings(); };
  FStartupTasks->CheckForUpdates = [this](bool manual, bool silent) { return FPeriphery->CheckForUpdates(manual, silent); };
  connect(Action(QStringLiteral("acTimerProcessStartupOptions")), &QAction::triggered, this,
          [this] { ProcessStartupOptions(); });
}

void TfrmQuorvelMain::CreatePanels() {
  FFileList = new TFileListPanel(FSettings->FileFormatGroups(), this);
  FFileList->setObjectName(QStringLiteral("aqdockFiles"));
  FFileList->StatusLabel()->hide();
  FFileList->SetImageLists(FImageLists.get());
  FFileList->OnStatusText = [this](const QString &text) {
    if (lblFilesStatus) lblFilesStatus->setText(text);
  };
  FFileList->OnFocusSettled = [this](TMyExplorerItem *item) { FocusSettled(item); };
  FFilesPanel = FFileList;
  setCentralWidget(FFilesPanel);
  // The keys come back to the file list when the control that had them is gone (or none had them yet).
  TKeyboardReturn::SetFallback(*this, [this] { return FFileList->CurrentView(); });
  FContext->SetFileList(FFileList);
  FListState = new TListStateCache(*FFileList);
  // The list shows the changed records' new values and counts its files again.
  FContext->AddRecordsListener([this](const TRecordsChange &change) {
    if (!FFileList) return;
    TFileListModel &model = FFileList->Model();
    // A change of every record is one notice, not one a row.
    if (change.Records.empty()) {
      model.AllItemsChanged();
    } else {
      for (TMyExplorerItem *item : model.ItemsOfRecords(change.Records)) model.ItemChanged(item);
    }
    FFileList->RecountFiles();
  });
  // The window settles only once the list has read its records, counted its selection and passed its
  // focus on.
  AddIdleCheck(QStringLiteral("file list"), [this] {
    return FFileList->AllRecordsRead() && !FFileList->SelectionTimer().isActive() &&
           !FFileList->ScrollTimer().isActive();
  });
  setDockNestingEnabled(true);
  for (const QString &name : PanelNames()) {
    auto *dock = new QDockWidget(this);
    dock->setObjectName(name);
    dock->setWidget(Placeholder(name));
    FDocks.insert(name, dock);
    // A panel that floats, docks or shows again is repainted by the window system: it takes the theme's
    // colours again.
    const auto refreshSkinning = [this] {
      if (FReady) FActionTimer->Schedule(Action(QStringLiteral("acTimerRefreshSkinning")));
    };
    connect(dock, &QDockWidget::topLevelChanged, this, refreshSkinning);
    connect(dock, &QDockWidget::dockLocationChanged, this, refreshSkinning);
    connect(dock, &QDockWidget::visibilityChanged, this, [refreshSkinning](bool visible) {
      if (visible) refreshSkinning();
    });
  }
  FPreviewHost = new TPreviewHost(*FContext);
  FPreviewHost->ShowMessage = [this](const QString &text) {
    if (text.isEmpty()) statusBar()->clearMessage();
    else statusBar()->showMessage(text);
  };
  // The file list's thumbnails.
  FThumbnailService = std::make_unique<TThumbnailService>();
  FFileList->SetThumbnailSource(FThumbnailService.get());
  // Preview and metadata on the right, map beside the file list, tracks and map log below the map,
  // folders on the left.
  addDockWidget(Qt::LeftDockWidgetArea, FDocks.value(QStringLiteral("aqdockFolderTree")));
  addDockWidget(Qt::RightDockWidgetArea, FDocks.value(QStringLiteral("aqdockMap")));
  addDockWidget(Qt::RightDockWidgetArea, FDocks.value(QStringLiteral("aqdockPreview")));
  splitDockWidget(FDocks.value(QStringLiteral("aqdockMap")), FDocks.value(QStringLiteral("aqdockPreview")),
                  Qt::Horizontal);
  splitDockWidget(FDocks.value(QStringLiteral("aqdockPreview")), FDocks.value(QStringLiteral("aqdockMetadata")),
                  Qt::Vertical);
  addDockWidget(Qt::BottomDockWidgetArea, FDocks.value(QStringLiteral("aqdockTracks")));
  tabifyDockWidget(FDocks.value(QStringLiteral("aqdockTracks")), FDocks.value(QStringLiteral("aqdockMapLog")));
  FDocks.value(QStringLiteral("aqdockTracks"))->hide();
  FDocks.value(QStringLiteral("aqdockMapLog"))->hide();
}

bool TfrmQuorvelMain::PanelShown(const QString &name) const {
  const QDockWidget *dock = FDocks.value(name);
  return dock && dock->isVisible();
}

void TfrmQuorvelMain::FocusSettled(TMyExplorerItem *item) {
  if (FClosing) return;
  if (FMetadataHost) FMetadataHost->ShowFocused();
  if (FPreviewHost) FPreviewHost->ShowFocused(item);
}

void TfrmQuorvelMain::SizePanels() {
  const QList<QDockWidget *> columns{FDocks.value(QStringLiteral("aqdockFolderTree")),
                                     FDocks.value(QStringLiteral("aqdockMap")),
                                     FDocks.value(QStringLiteral("aqdockPreview"))};
  QList<int> widths{220, FSettings->MapWidthNormal / 2, FSettings->PreviewHeightNormal};
  // A panel narrower than its contents would take the missing width from its neighbour in the dock
  // area; asking for it here takes it from the file list in the middle instead.
  for (qsizetype i = 0; i < columns.size(); ++i)
    widths[i] = std::max(widths[i], columns[i]->minimumSizeHint().width());
  resizeDocks(columns, widths, Qt::Horizontal);
  resizeDocks({FDocks.value(QStringLiteral("aqdockPreview"))}, {FSettings->PreviewHeightNormal}, Qt::Vertical);
}

void TfrmQuorvelMain::SetPanelWidget(const QString &name, QWidget *panel) {
  if (name == QLatin1String("aqdockFiles")) {
    FFilesPanel = panel;
    FFileList = nullptr;
    FContext->SetFileList(nullptr);
    setCentralWidget(panel);
    return;
  }
  QDockWidget *dock = FDocks.value(name);
  if (!dock) throw Error(QStringLiteral("No panel named ") + name);
  QWidget *old = dock->widget();
  dock->setWidget(panel);
  delete old;
}

QWidget *TfrmQuorvelMain::PanelWidget(const QString &name) const {
  if (name == QLatin1String("aqdockFiles")) return FFilesPanel;
  QDockWidget *dock = FDocks.value(name);
  return dock ? dock->widget() : nullptr;
}

void TfrmQuorvelMain::CreateStatusBar() {
  lblFilesStatus = new QLabel(statusBar());
  lblFilesStatus->setObjectName(QStringLiteral("lblFilesStatus"));
  pbFiles = new TBusyProgressBar(statusBar());
  pbFiles->setObjectName(QStringLiteral("pbFiles"));
  pbFiles->setTextVisible(true);
  pbFiles->hide();
  statusBar()->addWidget(lblFilesStatus, 1);
  statusBar()->addWidget(pbFiles);
}

void TfrmQuorvelMain::UseTaskbarProgress(std::shared_ptr<ITaskbarProgress> progress) {
  if (!progress) {
    FTaskbarMgr->OnShowValue = nullptr;
    FTaskbarMgr->OnShowState = nullptr;
    return;
  }
  FTaskbarMgr->OnShowValue = [progress](qint64 value, qint64 max) { progress->SetProgressValue(value, max); };
  FTaskbarMgr->OnShowState = [progress](int flag) { progress->SetProgressState(flag); };
}

TImageView *TfrmQuorvelMain::ImageView() const { return FPreviewHost ? &FPreviewHost->View() : nullptr; }

QAction *TfrmQuorvelMain::Action(const QString &name) const { return FContext->Action(name); }

QMenu *TfrmQuorvelMain::Menu(const QString &name) const { return FContext->Menu(name); }

TCommandRegistry &TfrmQuorvelMain::Commands() const { return FContext->Commands(); }

bool TfrmQuorvelMain::ModalActive() const { return QApplication::activeModalWidget() != nullptr; }

bool TfrmQuorvelMain::BeginBusy(int progressMax, const QString &text) {
  if (FBusy.IsBusy()) return false;
  SetWaitCursor(true);
  return FBusy.BeginBusy(progressMax, text);
}

void TfrmQuorvelMain::EndBusy() {
  if (!FBusy.IsBusy()) return;
  FBusy.EndBusy();
  setWindowTitle(FApplicationTitle + u' ' + GetAppVersionString(QStringLiteral(" - beta"), true));
  SetWaitCursor(false);
  // Options handed over while busy waited for this.
  if (FStarted) ScheduleStartupOptions();
  // A close asked for while busy goes on now that nothing long runs.
  if (FCloseAfterBusy) {
    FCloseAfterBusy = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TfrmQuorvelMain::StepBusy() {
  if (!pbFiles->isVisible()) return;
  pbFiles->setValue(pbFiles->value() + 1);
  // The title carries the share done, for a window that is covered or minimised; EndBusy restores it.
  setWindowTitle(QStringLiteral("%1 %2%").arg(FApplicationTitle).arg(RoundedPercent(pbFiles->value(), pbFiles->maximum())));
  FTaskbarMgr->SetProgressValue(FTaskbarMgr->ProgressValue() + 1);
}

void TfrmQuorvelMain::ExecuteDeferred(QObject *action) {
  if (auto *qaction = qobject_cast<QAction *>(action)) qaction->trigger();
}

void TfrmQuorvelMain::ApplySettingsToUI() {
  const bool firstStart = FSettings->WindowGeometry.isEmpty();
  if (const QScreen *screen = this->screen(); firstStart && screen)
    setGeometry(FirstWindowGeometry(screen->availableGeometry()));
  SizePanels();
  SetTheme(FSettings->Theme);
  SetToolbarIconSize(FSettings->ToolbarsIconSize == 1 ? 1 : 2);
  UseSettingsLanguage();
  SetAllCaptions();
  FLayouts->ApplyLastLayout();
  // The placement after the panels' arrangement: an arrangement restored into a hidden maximised
  // window is kept aside by Qt for its first resizes, and a toolbar item shown during them (the
  // thumbnail size control) lays the window out again from that copy while the first layout runs.
  if (!firstStart) restoreGeometry(FSettings->WindowGeometry);
  // The default arrangement was taken before the panels had their contents; a first start sizes them
  // for the window it opens, the preview and metadata column a quarter of it, so values show whole.
  if (firstStart) {
    SizePanels();
    resizeDocks({FDocks.value(QStringLiteral("aqdockPreview"))},
                {std::max(FSettings->PreviewHeightNormal, width() / 4)}, Qt::Horizontal);
    if (FMetadataPanel) FMetadataPanel->FitNameColumnToNames();
  }
  // At start the panels were made before the settings were read; after a restore they show what it holds.
  ApplyWebSettings();
  if (FMapHost) FMapHost->ApplyOptionSettings();
  ApplyTracksSettings();
  if (FMetadataPanel) FMetadataPanel->ApplySettings();
  if (FImageData && FImageData->IptcCodePage() != FSettings->GetIptcCodePage())
    FImageData->ApplyIptcCodePage(FSettings->GetIptcCodePage());
  FFilters->LoadSettings();
  // The start opens its first folder in the stored view with the filter in effect.
  if (FReady) {
    ApplyViewModeSetting();
    FFilters->ApplyFilter();
    if (FMetadataPanel) FMetadataPanel->ShowImageData(nullptr, true);
  }
  FPreviewHost->ApplySettings();
  FSearch->RebuildTemplateMenus();
}

void TfrmQuorvelMain::ApplyViewModeSetting() {
  Action(FSettings->ViewMode == 1 ? QStringLiteral("acFilesViewThumbnails") : QStringLiteral("acFilesViewReport"))->trigger();
}

void TfrmQuorvelMain::StoreUIStateToSettings() {
  // A closed window's placement was taken as it closed.
  if (isVisible()) FSettings->WindowGeometry = saveGeometry();
  if (FMapHost) FMapHost->StoreOptionSettings();
  if (FLayouts) FLayouts->RememberLastLayout();
  if (FPreviewHost) FPreviewHost->StoreSettings();
  if (FFilters) FFilters->StoreSettings();
  if (!FFileList) return;
  FFileListCommands->StoreSettings();
  FSettings->ViewMode = static_cast<quint8>(FFileList->ViewMode());
  FSettings->ThumbnailSize = FFileList->ThumbnailSize();
}

void TfrmQuorvelMain::SaveSettings(bool light) {
  try {
    FSettings->Save(light);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TSettings.Save"), &error);
    const QString text = QStringLiteral("Saving settings to configuration file was\r\n not possible with the following "
                                        "message:") +
                         QStringLiteral("\r\n\r\n\"") + QString::fromUtf8(error.what()) + u'"';
    if (FClosing) {
      FClosingErrors << text;
    } else if (FReady && !FEndWithoutQuestions) {
      ShowError(text);
    }
  }
}

void TfrmQuorvelMain::ShowError(const QString &text) {
  if (GetPrompter() == nullptr) return;
  TPromptRequest request;
  request.Owner = this;
  request.Text = text;
  request.Kind = mtError;
  request.Buttons = mbOK;
  GetPrompter()->Show(request);
}

void TfrmQuorvelMain::SetTheme(const QString &skinName) {
  const int theme = ThemeOf(skinName);
  if (QAction *light = Action(QStringLiteral("acSettingsThemeLight"))) light->setChecked(theme == thLight);
  if (QAction *dark = Action(QStringLiteral("acSettingsThemeDark"))) dark->setChecked(theme == thDark);
  FSettings->Theme = theme == thLight ? QStringLiteral("Light") : QStringLiteral("Dark");
  FTheme = FSettings->Theme;
  FThemeNumber = theme;
  FImageLists->SetTheme(theme);
  // The folder trees look their images up as they paint: drawn again, they show the new theme's.
  if (TFolderTreePanel *tree = FFileListCommands ? FFileListCommands->FolderTree() : nullptr)
    tree->SetImageLists(FImageLists.get());
  if (FFileList) FFileList->SetImageLists(FImageLists.get());
  ApplyTheme(*this, theme);
  ApplyThemeColours();
}

void TfrmQuorvelMain::ApplyThemeColours() {
  if (!FSettings) return;
  // Another skin keeps the colours of the theme before it.
  const TThemeColours colours = ThemeColoursFor(FThemeNumber);
  if (!colours.DockBackground.isValid()) return;
  // Only the background is the panels' own; their boxes inherit the rest (else a light search box
  // in the dark theme).
  QPalette background;
  background.setColor(QPalette::Window, colours.DockBackground);
  QList<QWidget *> panels{FFilesPanel};
  for (QDockWidget *dock : std::as_const(FDocks)) panels << dock->widget();
  for (QWidget *panel : std::as_const(panels)) {
    panel->setPalette(background);
    InheritPalettes(*panel);
  }
  if (FPreviewHost) FPreviewHost->SetBackground(colours.DockBackground);
  // The page's body shows before its tiles do; it takes the panels' colour at its next load.
  if (FMapHost) FMapHost->View().Map().SetBackgroundColor(QColorToTColor(colours.DockBackground));
  // The list paints its own rows and background; it follows the theme after the panels have theirs.
  if (FFileList) FFileList->SetDarkScheme(FThemeNumber == thDark);
}

void TfrmQuorvelMain::SetToolbarIconSize(int size) {
  FSettings->ToolbarsIconSize = static_cast<quint8>(size);
  Action(QStringLiteral("acSettingsToolbarSize16"))->setChecked(size == 1);
  Action(QStringLiteral("acSettingsToolbarSize24"))->setChecked(size == 2);
  AssignImageLists(*this, *FSettings, 0);
  // The docked panels' toolbars follow the window's.
  if (FMetadataPanel) AssignImageLists(*FMetadataPanel, *FSettings, 0);
  if (FSaving) FSaving->SizeSaveBar();
  if (QWidget *preview = PanelWidget(QStringLiteral("aqdockPreview"))) AssignImageLists(*preview, *FSettings, 0);
  if (FMapHost && FMapHost->HasPanel()) AssignImageLists(FMapHost->Panel(), *FSettings, 0);
  if (FTracksPanel) {
    AssignImageLists(*FTracksPanel, *FSettings, 0);
    AssignImageLists(*FTracksPanel->pnlTrackPoints, *FSettings, 0);
  }
  if (QWidget *mapLog = PanelWidget(QStringLiteral("aqdockMapLog"))) AssignImageLists(*mapLog, *FSettings, 0);
  if (FFileList) FFileList->SetSmallIcons(size == 1);
}

TWindowState TfrmQuorvelMain::CurrentState() const {
  TWindowState state;
  state.Title = windowTitle();
  state.Theme = FTheme;
  state.IconSize = FSettings->ToolbarsIconSize == 1 ? 16 : 24;
  state.Ready = FReady;
  state.Busy = FBusy.IsBusy();
  auto rectOf = [this](const QWidget *widget) {
    return QRect(widget->mapTo(this, QPoint(0, 0)), widget->size());
  };
  state.Panels.append({QStringLiteral("aqdockFiles"), FFilesPanel->isVisible(), rectOf(FFilesPanel)});
  if (FFileList) {
    state.Folder = FFileList->Model().RootFolder();
    state.Status = FFileList->StatusText();
    state.View = FFileList->ViewMode() == 1 ? QStringLiteral("thumbnails") : QStringLiteral("report");
    FListState->Fill(state);
  }
  for (const QString &name : PanelNames()) {
    const QDockWidget *dock = FDocks.value(name);
    state.Panels.append({name, dock->isVisible(), rectOf(dock)});
  }
  if (FPreviewHost) FPreviewHost->FillState(state);
  if (FSaving) FSaving->FillState(state);
  if (FMetadataHost) FMetadataHost->FillState(state);
  if (FMapHost) FMapHost->FillState(state.Map);
  if (FMapHost) FMapHost->FillFeaturesState(state.MapFeatures);
  state.Commands = CollectCommandStates(*this, Commands());
  return state;
}

bool TfrmQuorvelMain::IsSettled() const {
  if (!FStarted || FBusy.IsBusy() || !FActionTimer->IsEmpty()) return false;
  for (const auto &check : FIdleChecks) {
    if (!check.second()) return false;
  }
  return true;
}

QStringList TfrmQuorvelMain::Unsettled() const {
  QStringList waiting;
  if (!FStarted) waiting.append(QStringLiteral("start-up"));
  if (FBusy.IsBusy()) waiting.append(QStringLiteral("busy"));
  if (!FActionTimer->IsEmpty()) waiting.append(QStringLiteral("deferred commands"));
  for (const auto &[name, isIdle] : FIdleChecks) {
    if (!isIdle()) waiting.append(name);
  }
  return waiting;
}

void TfrmQuorvelMain::CheckSettled() {
  const bool settled = IsSettled() && isVisible();
  if (settled && !FStateFile.isEmpty()) {
    const TWindowState state = CurrentState();
    if (!FWasSettled || !FLastWrittenState || !(*FLastWrittenState == state)) {
      if (WriteWindowState(state, FStateFile)) FLastWrittenState = state;
    }
  }
  FWasSettled = settled;
}

void TfrmQuorvelMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  // A running operation's progress keeps filling the status bar.
  if (pbFiles && pbFiles->isVisible()) pbFiles->setFixedWidth(std::max(0, statusBar()->width() - 2));
}

void TfrmQuorvelMain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  FActionTimer->Schedule(Action(QStringLiteral("acTimerSetSplitters")));
}

bool TfrmQuorvelMain::CloseQuery() {
  // A running long operation stops first; the close goes on when it has ended.
  FBusy.Cancel();
  if (FBusy.IsBusy()) {
    FCloseAfterBusy = true;
    return false;
  }
  if (FEndWithoutQuestions) {
    FSaving->KeepChangesForNextRun();
    return true;
  }
  return AskAboutUnsavedData(true) && FSaving->ConfirmCloseWhileSaving();
}

bool TfrmQuorvelMain::AskAboutUnsavedData(bool deferSave) {
  if (!FSaving->AskSaveChanges(true, deferSave)) return false;
  return !FTracksPanel || FTracksPanel->ConfirmDiscardTrackChanges(false);
}

void TfrmQuorvelMain::closeEvent(QCloseEvent *event) {
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  // The placement while the window still shows: a window manager takes the maximised state from a
  // window it no longer shows.
  FSettings->WindowGeometry = saveGeometry();
  event->accept();
}

}  // namespace quorvel
