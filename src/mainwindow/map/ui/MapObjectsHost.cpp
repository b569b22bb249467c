// The window's side of the map objects (the map panel's menu, the opened file, the objects dialog) and
// of the KML/KMZ export of the selected images with the shown tracks.
#include "mainwindow/map/ui/MapObjectsHost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QUrl>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/ProgramIcon.h"
#include "common/ui/ToolBarMenuButton.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationSearch.h"
#include "map/ui/LocationSearchDialog.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "mapobjects/ExportGoogleEarth.h"
#include "mapobjects/ExportGoogleEarthSettings.h"
#include "mapobjects/ExportGoogleEarthThread.h"
#include "mapobjects/MapObjects.h"
#include "mapobjects/MapObjectsOnMap.h"
#include "mapobjects/ui/EditMapObjects.h"
#include "mapobjects/ui/ExportGoogleEarthDialog.h"
#include "mapobjects/ui/SelectExportDir.h"
#include "mapobjects/ui/UnpackProgress.h"
#include "settings/Settings.h"
#include "settings/hints/TipsAndHints.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"

namespace quorvel {

namespace {

// These names are used for lookups: SetCaptions finds the menus by them, and the states listener
// uses the first one as its key, so a renamed menu would lose its title or state.
const QString kObjectsMenu = QStringLiteral("mnusubMapCustomObjects");
const QString kObjectsToolbarMenu = QStringLiteral("tbsubMapAdditionalGeoemtriesMenu");

// Builds five filters separated by ";;". The first takes all three file kinds at once and is the
// one a Qt file dialog starts with.
QString ObjectFileFilter() {
  return SafeWideFormat(QStringLiteral("%s (*.txt *.kml *.kmz);;%s (*.txt);;%s (*.kml);;%s (*.kmz);;%s (*)"),
                        GetCatalogText2(664), GetCatalogText2(665), GetCatalogText2(666), GetCatalogText2(667),
                        GetCatalogText(360));
}

}  // namespace

// FOpened, the object of the opened file, is created before the body runs because FOnMap is given
// a reference to it. FMap refers to the map of the host's view, which has to outlive this object.
TMapObjectsHost::TMapObjectsHost(TPanelContext &context, TMapWindowHost &map)
    : QObject(context.Window().Widget()), FContext(context), FMapHost(map), FMap(map.View().Map()),
      FOpened(std::make_unique<TMapObject>()) {
  TSettings &settings = context.Settings();
  FOnMap = std::make_unique<TMapObjectsOnMap>(FMap, settings.MapObjects(), *FOpened, settings.ShowCustomObjects);
  // The callbacks are in place before Hook(), so whatever it sets going can already report errors
  // and show progress.
  FOnMap->OnError = [this](const QString &text) { FContext.Window().ShowError(text); };
  FOnMap->NewUnpackProgress = [this] { return UnpackProgressDialog(FContext.Window().Widget()); };
  FOnMap->Hook();
  CreateCommands();

  // The objects come last when the page is ready, after what the map panel sends itself.
  FPreviousPageStateChanged = FMap.OnPageStateChanged;
  // The handler found here is kept and called first, and the destructor puts it back. A handler
  // set on top of this one later has to be taken off before that, or it would be overwritten.
  FMap.OnPageStateChanged = [this] {
    if (FPreviousPageStateChanged) FPreviousPageStateChanged();
    PageStateChanged();
  };
  // An export runs on copies, but a new folder ends it as the user expects.
  context.Selection().AddRootListener([host = QPointer<TMapObjectsHost>(this)] {
    // The selection keeps this listener beyond the host's control, so it holds a QPointer and does
    // nothing once the host is gone.
    if (host) host->StopExportThread();
  });

  // The functions set from here on are the default dialogs and desktop calls. The export and the
  // commands call them through these members and don't open the dialogs themselves.
  RunExportDialog = [](TfrmExportGoogleEarth &dialog) { return dialog.exec() == QDialog::Accepted; };
  ChooseKmzFile = [this](const QString &folder, const QString &name) {
    QFileDialog dialog(FContext.Window().Widget(), GetCatalogText(395), folder,
                       SafeWideFormat(QStringLiteral("%s (*.kmz)"), GetCatalogText(400)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kmz"));
    // The overwrite question is the window's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty()) dialog.selectFile(name);
    // An empty path stands for a cancelled dialog; ExportGoogleEarth ends quietly on it.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  // The folder and the name are passed by reference: they come in as proposals and go out as the
  // user's choice.
  ChooseExportFolder = [this](QString &baseFolder, QString &name) {
    return ExecuteSelectExportDir(FContext.Window().Widget(), baseFolder, name);
  };
  ChooseObjectFile = [this](const QString &folder) {
    return QFileDialog::getOpenFileName(FContext.Window().Widget(), GetCatalogText2(668), folder, ObjectFileFilter());
  };
  OpenExport = [this](const QString &target) { OpenWithDesktop(FContext.Window().Widget(), QUrl::fromLocalFile(target)); };
  ShowHint = [this](int number) { ShowNumberedHint(FContext.Window().Widget(), number); };
  // The place search stores a found area as a map object through the objects dialog.
  TfrmLocationSearch::SaveAsCustomObject() = [this](QWidget *owner, const TLocationSearchItem &item) {
    // This function is shared by the place search and captures this host, which is why the
    // destructor empties it. The map is updated only when the dialog reports true.
    if (TfrmEditMapObjects::CreateForSearchResult(owner, FContext.Settings(), item.DisplayName, item))
      FOnMap->AfterDialog();
  };
}

TMapObjectsHost::~TMapObjectsHost() {
  // The callbacks that lead back here are taken away first, so none can arrive while the host is
  // going. The export is stopped while the context is still at hand for ending the busy state.
  // FOnMap goes last and explicitly, while FOpened, which it refers to, still exists.
  TfrmLocationSearch::SaveAsCustomObject() = nullptr;
  FMap.OnPageStateChanged = FPreviousPageStateChanged;
  StopExportThread();
  FOnMap.reset();
}

void TMapObjectsHost::CreateCommands() {
  QWidget *window = FContext.Window().Widget();
  QHash<QString, QAction *> actions;
  // The actions are made without a text; SetCaptions fills it in. Their object names matter,
  // because SetCaptions, RebuildObjectsMenu and ToggleObject find them again in the window by
  // name.
  for (const char *name : {"acMapShowCustomObjects", "acMapOpenCustomObject", "acMapCustomObjectsSelectAll",
                           "acMapCustomObjectsSelectNone", "acMapCustomObjectsEdit"}) {
    auto *action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    window->addAction(action);
    actions.insert(action->objectName(), action);
  }
  QAction *show = actions.value(QStringLiteral("acMapShowCustomObjects"));
  show->setCheckable(true);
  show->setChecked(FOnMap->GetShowCustomObjects());
  // The action has already changed its tick when triggered() arrives, so isChecked() is the new
  // state.
  connect(show, &QAction::triggered, this, [this, show] { FOnMap->SetShowCustomObjects(show->isChecked()); });
  connect(actions.value(QStringLiteral("acMapOpenCustomObject")), &QAction::triggered, this, [this] {
    const QString file = ChooseObjectFile(FContext.Settings().CustomObjectsFolder);
    if (!file.isEmpty()) OpenObjectFile(file);
  });
  connect(actions.value(QStringLiteral("acMapCustomObjectsSelectAll")), &QAction::triggered, this,
          [this] { FOnMap->SetAllVisible(true); });
  connect(actions.value(QStringLiteral("acMapCustomObjectsSelectNone")), &QAction::triggered, this,
          [this] { FOnMap->SetAllVisible(false); });
  connect(actions.value(QStringLiteral("acMapCustomObjectsEdit")), &QAction::triggered, this, [this] { EditObjects(); });

  auto *menu = new QMenu(window);
  menu->setObjectName(kObjectsMenu);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { RebuildObjectsMenu(menu); });
  if (QMenu *mapMenu = FContext.Menu(QStringLiteral("mnuMap"))) {
    mapMenu->addSeparator();
    mapMenu->addAction(show);
    mapMenu->addMenu(menu);
  }
  QToolBar *bar = FMapHost.Panel().tbMapTop();
  auto *toolbarMenu = new QMenu(bar);
  toolbarMenu->setObjectName(kObjectsToolbarMenu);
  connect(toolbarMenu, &QMenu::aboutToShow, this, [this, toolbarMenu] { RebuildObjectsMenu(toolbarMenu); });
  // Both menus are filled as they open; the commands they always hold are known before.
  QList<QAction *> fixed;
  // The opened file and the single objects are not in this list, since their items are made anew
  // at each opening. The show command is missing because it sits beside the menus, not in them.
  for (const char *name : {"acMapOpenCustomObject", "acMapCustomObjectsSelectAll", "acMapCustomObjectsSelectNone",
                           "acMapCustomObjectsEdit"})
    fixed.append(actions.value(QString::fromLatin1(name)));
  FContext.Commands().AddFilledMenu(menu, fixed);
  FContext.Commands().AddFilledMenu(toolbarMenu, fixed);
  bar->addSeparator();
  AddToolBarMenuButton(*bar, QStringLiteral("tbsubMapAdditionalGeoemtries"), show, toolbarMenu);
  // The listener works on its own copy of the actions and does not use the host. Commands the
  // states do not name keep their enabled state.
  FContext.Commands().AddStatesListener([actions, menu](const QHash<QString, bool> &states) {
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
      if (states.contains(it.key())) it.value()->setEnabled(states.value(it.key()));
    if (states.contains(kObjectsMenu)) menu->setEnabled(states.value(kObjectsMenu));
  });

  const auto exportCommand = [this](const char *name, bool folderMode) {
    QAction *action = FContext.Action(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, folderMode] { ExportGoogleEarth(folderMode); });
  };
  // Has to come after the actions and both menus exist, because it finds them by name and passes
  // over those it does not find.
  SetCaptions();
  // false exports to a single KMZ file, true to a folder.
  exportCommand("acFilesExportGoogleEarth", false);
  exportCommand("acFilesExportGoogleMaps", true);
  // Esc ends a running export; the window's own cancel stays for its other work.
  connect(FContext.Action(QStringLiteral("acCancel")), &QAction::triggered, this, [this] {
    // The thread object stays after a run has ended, so a non-null pointer alone does not mean
    // that an export is running.
    if (FExportThread && FExportThread->isRunning()) StopExportThread();
  });
}

// Sets nothing but texts and reads them at each call, so it can be called again to renew them, for
// instance after a change of language.
void TMapObjectsHost::SetCaptions() {
  QWidget *window = FContext.Window().Widget();
  const auto caption = [window](const char *name, const QString &text) {
    if (QAction *action = window->findChild<QAction *>(QString::fromLatin1(name))) action->setText(text);
  };
  caption("acMapShowCustomObjects", TranslateText(QStringLiteral("Show Custom Objects")));
  caption("acMapOpenCustomObject", TranslateText(QStringLiteral("Open KML/KMZ File...")));
  caption("acMapCustomObjectsSelectAll", GetCatalogText(741));
  caption("acMapCustomObjectsSelectNone", TranslateText(QStringLiteral("Select None")));
  caption("acMapCustomObjectsEdit", GetCatalogText2(629) + QStringLiteral("..."));
  for (const QString &name : {kObjectsMenu, kObjectsToolbarMenu})
    if (auto *menu = window->findChild<QMenu *>(name)) menu->setTitle(GetCatalogText2(629));
}

void TMapObjectsHost::PageStateChanged() {
  // The callback comes for other changes of the page's state too; the objects are sent only when
  // the page can take them.
  if (FMap.IsReady()) FOnMap->ShowAllMapObjects();
}

void TMapObjectsHost::RebuildObjectsMenu(QMenu *menu) {
  // clear() deletes only actions the menu itself owns. The shared commands belong to the window,
  // so they survive and are added again below.
  menu->clear();
  QWidget *window = FContext.Window().Widget();
  TMapObjects &objects = FContext.Settings().MapObjects();
  const bool ready = FMap.IsReady();
  const bool idle = !FContext.Busy().IsBusy();
  // An item keeps a plain pointer to its object, so the object has to live until the menu is next
  // filled and the old items are cleared.
  const auto objectItem = [this, menu, ready](TMapObject *object) {
    QAction *item = menu->addAction(object->Name());
    item->setCheckable(true);
    item->setChecked(object->Visible());
    // Objects from the settings need a ready page, while the opened file's object can be switched
    // before that.
    item->setEnabled(ready || object == FOpened.get());
    connect(item, &QAction::triggered, this, [this, object] {
      ToggleObject(object, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
  };
  menu->addAction(window->findChild<QAction *>(QStringLiteral("acMapOpenCustomObject")));
  // An empty name means that no file's object is there to list.
  if (!FOpened->Name().isEmpty()) objectItem(FOpened.get());
  menu->addSeparator();
  int visible = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    objectItem(objects.GetItem(i));
    if (objects.GetItem(i)->Visible()) ++visible;
  }
  menu->addSeparator();
  QAction *all = window->findChild<QAction *>(QStringLiteral("acMapCustomObjectsSelectAll"));
  // Offered while at least one object is still hidden, as the next command is while one is
  // visible. With 5 objects and 2 visible both are enabled; with all 5 visible only the second is.
  // The opened file's object is not counted.
  all->setEnabled(objects.Count() > 0 && visible < objects.Count() && ready && idle);
  menu->addAction(all);
  QAction *none = window->findChild<QAction *>(QStringLiteral("acMapCustomObjectsSelectNone"));
  none->setEnabled(objects.Count() > 0 && visible > 0 && ready && idle);
  menu->addAction(none);
  menu->addSeparator();
  menu->addAction(window->findChild<QAction *>(QStringLiteral("acMapCustomObjectsEdit")));
}

void TMapObjectsHost::ToggleObject(TMapObject *object, bool ctrl) {
  if (FOnMap->Toggle(object, ctrl) && ShowHint) ShowHint(10);
  // Toggle can change whether custom objects are shown at all, so the tick is read back from
  // FOnMap. setChecked() does not emit triggered(), so SetShowCustomObjects is not called again by
  // it.
  FContext.Window().Widget()->findChild<QAction *>(QStringLiteral("acMapShowCustomObjects"))->setChecked(FOnMap->GetShowCustomObjects());
}

void TMapObjectsHost::OpenObjectFile(const QString &fileName) {
  const TWaitCursorScope wait;
  // Stored before the file is opened, so the next file dialog starts in this folder even if the
  // opening fails.
  FContext.Settings().CustomObjectsFolder = QFileInfo(fileName).absolutePath();
  FOnMap->OpenFile(fileName);
}

void TMapObjectsHost::EditObjects() {
  TSettings &settings = FContext.Settings();
  const TGeoCoordinate centre = FMap.GetCenter();
  // The dialog gets a pointer to the local centre, or null when the map has no valid one. The
  // centre is declared first and so outlives the dialog.
  TfrmEditMapObjects dialog(FContext.Window().Widget(), settings, FOpened.get(), centre.IsValid() ? &centre : nullptr);
  dialog.OnAddFavorite = [this](TMapObject *object) {
    // An id of 1234 becomes the text "1234"; an id of 0 or below means there is none and becomes
    // an empty text. The search's favorites below follow the same rule.
    const QString objectId = object->OsmId() > 0 ? QString::number(object->OsmId()) : QString();
    FMapHost.EditPanel().AddFavoriteFromObject(object->Name(), objectId, object->Position());
  };
  // The place search of the dialog looks for areas only, from the dialog map's centre.
  dialog.SearchPlace = [this, &dialog, &settings](const TGeoCoordinate &reference) -> std::optional<TLocationSearchItem> {
    TLocationSearchDialogs dialogs(&dialog, &settings);
    TLocationSearch search(&dialog, &dialogs);
    search.BaseUrl = settings.NominatimWebserviceUrl;
    search.TimeoutMs = settings.InternetTimeout;
    search.PolygonsOnly = true;
    search.Reference = reference;
    search.OnAddFavorite = [this](const TLocationSearchItem &item) {
      const QString objectId = item.OsmId > 0 ? QString::number(item.OsmId) : QString();
      FMapHost.EditPanel().AddFavoriteFromObject(item.DisplayName, objectId, item.Position);
    };
    int zoom = 0;
    const TLocationSearchItem *chosen = dialogs.ChooseInDialog(search, zoom);
    if (!chosen) return std::nullopt;
    // The result is handed back as a copy, because the search and its dialogs are locals that end
    // with this call.
    return *chosen;
  };
  if (dialog.exec() != QDialog::Accepted) return;
  FOnMap->AfterDialog();
}

// Called before a new export, on Esc, on a change of folder and from the destructor; without a
// thread it does nothing.
void TMapObjectsHost::StopExportThread() {
  if (!FExportThread) return;
  // Read before the reset, after which there is no thread left to ask.
  const bool running = FExportThread->isRunning();
  // With the callbacks gone, a stopped run can't reach OnExportThreadTerminate and ask whether to
  // open its result. That also means the busy state of a running export has to be ended below.
  FExportThread->OnTerminate = nullptr;
  FExportThread->OnProgress = nullptr;
  FExportThread.reset();  // stops and waits, then saves the options
  if (running && FExportBusy) {
    FExportBusy = false;
    FContext.Window().EndBusy();
  }
}

// Collects the records, asks for the options and the target, and starts the thread. Each step may
// end the export by a return, and the busy state begins only after the last question, so these
// returns have nothing to undo. An earlier run is stopped first, as there is one thread member for
// both modes.
void TMapObjectsHost::ExportGoogleEarth(bool folderMode) {
  StopExportThread();
  QWidget *owner = FContext.Window().Widget();
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  std::vector<std::shared_ptr<TImageData>> records;
  // Images without a position are left out silently: of 10 selected with 7 positions, 7 are
  // exported and the busy display counts to 7. The shared pointers keep the records alive for the
  // thread.
  for (TMyExplorerItem *item : items)
    if (HasImageData(item) && item->GetImageDataPtr()->HasPosition(0)) records.push_back(item->GetImageDataPtr());
  if (records.empty()) {
    MessageDlgCentered(owner, GetCatalogText(381), mtInformation, mbOK);
    return;
  }
  TSettings &settings = FContext.Settings();
  // Each mode has its own section in the settings file, so the options of one do not overwrite
  // those of the other.
  auto exportSettings = std::make_unique<TExportGoogleEarthSettings>(
      settings.SettingsFile(), folderMode ? QStringLiteral("ExportGoogleMaps") : QStringLiteral("ExportGoogleEarth"));
  exportSettings->LoadTemplate(QString());
  auto *tracksPanel = qobject_cast<TTracksPanel *>(FContext.Window().PanelWidget(QStringLiteral("aqdockTracks")));
  // Without a tracks panel the pointer stays null, and the dialog's tracks option is disabled.
  const TGpsTracks *tracks = tracksPanel ? &tracksPanel->Tracks() : nullptr;
  {
    // The dialog holds a reference to the export settings, so it lives in a block of its own and
    // is gone before they are moved into the run.
    TfrmExportGoogleEarth dialog(owner, records, *exportSettings, settings);
    dialog.SetTracksEnabled(tracks && tracks->GetShownCount() > 0);
    if (!RunExportDialog(dialog)) return;
  }

  QString target;
  if (!folderMode) {
    const QString folder =
        settings.ExportGoogleEarthUseCurrentDir ? FContext.ListFolder() : settings.ExportGoogleEarthDirectory;
    // The last file's name is proposed only while that file still exists; otherwise the dialog
    // opens without a name.
    QString name = QFileInfo::exists(FLastKmzFile) ? QFileInfo(FLastKmzFile).fileName() : QString();
    // Repeats until the target is new or may be overwritten. If trip.kmz exists and the user
    // answers no, the dialog opens again with trip.kmz filled in, and cancelling it leaves the
    // loop and the export.
    for (;;) {
      target = ChooseKmzFile(folder, name);
      if (target.isEmpty()) return;
      if (!QFileInfo::exists(target)) break;
      if (MessageDlgCentered(owner, SafeWideFormat(GetCatalogText(756), QFileInfo(target).fileName()),
                             mtConfirmation, mbYes | mbNo) == mrYes)
        break;
      name = QFileInfo(target).fileName();
    }
    FLastKmzFile = target;
    // When the list's folder is used, the remembered export folder stays untouched, ready for when
    // that setting is turned off.
    if (!settings.ExportGoogleEarthUseCurrentDir) settings.ExportGoogleEarthDirectory = QFileInfo(target).absolutePath();
  } else {
    QString base = settings.ExportGoogleMapsDirectory;
    // The list's folder ends in "/": its name is the last part of the path.
    QString name = FLastFolderName.isEmpty() ? QDir(FContext.ListFolder()).dirName() : FLastFolderName;
    if (!ChooseExportFolder(base, name)) return;
    settings.ExportGoogleMapsDirectory = base;
    FLastFolderName = name;
    target = QDir(base).filePath(name);
  }
  try {
    // Saved after the target is chosen, so a cancel up to here keeps the previous options. If
    // saving fails, the error is shown and the export goes on.
    exportSettings->SaveTemplate(QString());
  } catch (const Error &error) {
    FContext.Window().ShowError(error.Message());
  }
  // Refused while the window is busy with other work. FExportBusy is set only after this succeeds,
  // so the export never ends a busy state that belongs to something else.
  if (!FContext.Window().BeginBusy(static_cast<int>(records.size()), GetCatalogText(402))) {
    MessageDlgCentered(owner, TranslateText(QStringLiteral("Export not possible. Application already working!")),
                       mtWarning, mbOK);
    return;
  }
  FExportBusy = true;
  // The values are copied before the thread starts, so changing the settings during the run does
  // not alter its output.
  TExportDisplayOptions display;
  display.InterfaceLanguage = GetCurrentLanguage();
  display.LengthUnit = static_cast<quint8>(settings.GetLengthUnit());
  display.Imperial = settings.GetLengthUnit() != 0;
  display.SexagesimalSeconds = settings.DisplaySexagesimalSeconds;
  display.TrackDefaultColor = static_cast<quint32>(settings.TracksDefaultColor);
  display.DirectoryTrackDefaultColor = static_cast<quint32>(settings.TracksCurrDirDefaultColor);
  // Takes over the export settings; exportSettings is null from here on.
  auto run = std::make_unique<TExportGoogleEarth>(folderMode, target, records, tracks, std::move(exportSettings),
                                                  ProgramIconImage(settings.ProgramFolder(), 32), display);
  FExportThread = std::make_unique<TExportGoogleEarthThread>(std::move(run));
  // Both callbacks are set before start(), so not even the first step of a quick run is missed.
  FExportThread->OnProgress = [this] { FContext.Window().StepBusy(); };
  FExportThread->OnTerminate = [this] { OnExportThreadTerminate(); };
  FExportThread->start();
}

// Ends the busy state before showing an error or a question, so the window is free again by then.
// The flag is cleared ahead of EndBusy, so a call arriving from inside it can't end the state
// twice.
void TMapObjectsHost::OnExportThreadTerminate() {
  if (FExportBusy) {
    FExportBusy = false;
    FContext.Window().EndBusy();
  }
  if (!FExportThread) return;
  if (!FExportThread->Success()) {
    // Cancelled runs end quietly; a failure says why.
    if (!FExportThread->ErrorText().isEmpty()) FContext.Window().ShowError(FExportThread->ErrorText());
    return;
  }
  // The target is read from the finished run, which the thread object still holds;
  // StopExportThread drops it later.
  if (MessageDlgCentered(FContext.Window().Widget(), GetCatalogText(403), mtConfirmation, mbYes | mbNo) == mrYes)
    OpenExport(FExportThread->Run().Target());
}

}  // namespace quorvel
