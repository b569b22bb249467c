/*
 * Builds the map panel inside the main window and carries events between the page, the file list,
 * the image records and the tracks panel. The constructor creates adapters first, then commands,
 * panels and the dispatcher, because later objects take references to earlier ones. Page events
 * arrive as callbacks on the map object; a page that becomes ready gets its options, markers and
 * tracks again in PageStateChanged. Changes in the list or the records come back through
 * FollowListWidget and RecordsChanged and end in marker updates. Most paths test that the panel
 * exists and the page is ready before they send something.
 */
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/map/InitialMapPosition.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTreeView>
#include <QDockWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolBar>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

#include "common/base/Version.h"
#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/ui/ImageLists.h"
#include "common/ui/ToolBarMenuButton.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoDistance.h"
#include "imagedata/record/ImageDataFields.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapImageChanges.h"
#include "mainwindow/map/ui/MapLayerCommands.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ImageDataReads.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/commands/MapCommandDispatcher.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/markers/MapStatusText.h"
#include "map/page/MapDockState.h"
#include "map/page/MapVersion.h"
#include "map/places/MapEditServices.h"
#include "map/places/MapLocationServices.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapLogPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "settings/hints/TipsAndHints.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"

namespace quorvel {

namespace {

// Thirty seconds, the time TilesFailed gives its message in the panel's status line.
constexpr int kTilesFailedMessageMs = 30000;

// The list puts the marker on the point it focuses; the page's report of that move finds the list's
// own point, and focusing it again would drop the run of points selected with it.
bool MarkerOnFocusedTrackpoint(const TTracksPanel &tracks, const TGeoCoordinate &marker) {
  // Without a focused point the answer is false, so UpdateMapStatusText is free to focus the
  // nearest one. Otherwise both coordinates must agree within the tolerance, since the position
  // comes back from the page and need not be bit for bit the same.
  const TGpsTrackItem *focused = tracks.GetFocusedTrackpoint();
  return focused &&
         SameCoordinate(focused->Latitude, marker.Latitude, focused->Longitude, marker.Longitude, kCoordinateTolerance);
}

}  // namespace

// The window's widget is the Qt parent, so this host is deleted with it at the latest. Several
// lambdas set up here use members that are filled further down; they read them through this when
// called, not when created, so no page command may arrive before the constructor has finished.
TMapWindowHost::TMapWindowHost(TPanelContext &context)
    : QObject(context.Window().Widget()), FContext(context), FWindow(context.Window()) {
  TSettings &settings = context.Settings();
  const TInitialMapPosition start = InitialMapPosition(settings);
  auto *view = new TMapView(GetAppVersionString(QString(), true), start.Latitude, start.Longitude, start.Zoom,
                            settings.GetDefaultMapFile());
  FPanel = new TMapPanel(view);
  FWindow.SetPanelWidget(MapDockName(), FPanel);

  TGoogleMap &map = view->Map();
  CreateAdapters(map);
  FLocationServices = std::make_unique<TMapLocationServices>(settings, settings.LocationFavorites());
  TLocationInfoOptions &placeNames = FLocationServices->PlaceNameOptions;
  placeNames.Owner = FWindow.Widget();
  placeNames.History = &context.History();
  placeNames.IsCancelled = [this] { return FContext.Busy().IsCancelled(); };
  // Handling events between two steps lets the ESC key press arrive, which IsCancelled can then
  // report. Without it the window would also stand still until the last place name is in.
  placeNames.OnProgress = [this] {
    FWindow.StepBusy();
    QApplication::processEvents();
  };
  FLocationServices->BeginPlaceNames = [this](int count) {
    return FWindow.BeginBusy(count, tr("Retrieving Location Infos (press ESC to cancel)..."));
  };
  FLocationServices->EndPlaceNames = [this] { FWindow.EndBusy(); };
  Services = FLocationServices.get();

  // When the window refuses to start a busy run, the show-all command is parked with the busy
  // state and false tells the markers not to begin. That command's handler calls
  // ShowImagesOnMap(false, false), so the parked work is the whole marker pass, not the remainder
  // of one.
  FMarkers->BeginLongOperation = [this](int count) {
    if (FWindow.BeginBusy(count, GetCatalogText(19))) return true;
    FContext.Busy().Park(FContext.Action(QStringLiteral("acTimerShowAllFilesOnMap")));
    return false;
  };
  // The return value is the cancel flag, read after the events are handled so that a key press
  // from this very step already counts.
  FMarkers->LongOperationStep = [this] {
    FWindow.StepBusy();
    QApplication::processEvents();
    return FContext.Busy().IsCancelled();
  };
  FMarkers->EndLongOperation = [this] { FWindow.EndBusy(); };
  FMarkers->OnStatusTextChanged = [this] { UpdateMapStatusText(); };
  FMarkers->OnFocusedDirectionShown = [this](TImageData &record) { HintUnknownCropFactor(record); };

  map.OnCommand = [this](TMapToolCommandType command, const QByteArray &params) { FDispatcher->Handle(command, params); };
  map.OnError = [this](const QString &text) { FWindow.ShowError(text); };
  map.OnTilesFailed = [this](const QString &layer, bool overlay) { TilesFailed(layer, overlay); };
  map.OnPageStateChanged = [this] { PageStateChanged(); };
  map.OnMapChanged = [this] { MapViewChanged(); };
  map.OnIncompatibleMapVersion = [this] {
    FContext.Timer().Schedule(FContext.Action(QStringLiteral("acTimerMapCheckCompatibility")));
  };
  // Keyboard focus follows the mouse onto the map only from the file list or the tracks tree.
  // Focus in another place, such as a text field being typed in, stays there. The widget left
  // behind is remembered for OnMouseLeave.
  map.OnMouseEnter = [this] {
    QWidget *focus = QApplication::focusWidget();
    const TTracksPanel *tracks = TracksPanel();
    const bool inList = focus && FContext.HasFileList() && FContext.FileList().isAncestorOf(focus);
    if (inList || (focus && tracks && focus == tracks->tvTracks)) {
      FFocusBeforeMap = focus;
      View().setFocus();
    }
  };
  // Gives focus back only if entering the map took it. The pointer is cleared afterwards, so a
  // second leave without a new enter does not pull focus away from wherever the user has gone
  // since.
  map.OnMouseLeave = [this] {
    if (!FFocusBeforeMap) return;
    FFocusBeforeMap->setFocus();
    FFocusBeforeMap = nullptr;
  };

  CreateCommands();
  FLayerCommands = new TMapLayerCommands(context, FPanel, this);
  CreateLogPanel();
  CreateEditPanel();
  // Takes the edit panel by reference, so CreateEditPanel must have run. The dispatcher below in
  // turn holds a reference to this target.
  FCommandTarget = std::make_unique<TMapCommandAdapter>(context, map, *FFiles, *FChanges, *FDirectionHost,
                                                        Assignment(), *FEditPanel);
  FCommandTarget->UpdateStatusText = [this] { UpdateMapStatusText(false, true); };
  FDispatcher = std::make_unique<TMapCommandDispatcher>(map, *FCommandTarget);

  // With no file list at this point nothing is hooked here; the focus and row handlers exist only
  // after FollowListWidget has run for a list.
  if (FContext.HasFileList()) FollowListWidget(FContext.FileList());
  // The markers follow every change of the records, whichever road made it.
  FContext.AddRecordsListener([host = QPointer<TMapWindowHost>(this)](const TRecordsChange &change) {
    // This listener is a plain function that Qt does not disconnect when the host is destroyed, so
    // the QPointer turns a late call into nothing.
    if (host) host->RecordsChanged(change);
  });
  if (QDockWidget *dock = FWindow.Dock(MapDockName())) {
    // Showing the dock has three outcomes: a ready page gets the focused image again, a page never
    // asked for or showing an error is loaded, and a page on its way is left to finish. Events
    // before the window is ready are ignored, because the start has its own load below.
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (!visible || !FWindow.Ready() || !HasPanel()) return;
      const TGoogleMap &map = View().Map();
      if (map.IsReady())
        ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
      // A page still loading is left alone: a second load would abort it half-way.
      else if (map.MapFileName().isEmpty() || map.IsErrorPageShown())
        LoadMap();
    });
  }
  // The first page of a shown map panel is loaded by the refresh command, once the window is ready.
  connect(FContext.Action(QStringLiteral("acTimerAfterStart")), &QAction::triggered, this, [this] {
    // An empty file name means no load has been asked for yet. The test keeps a page that the dock
    // handler has already started from being loaded a second time.
    if (HasPanel() && FWindow.Dock(MapDockName())->isVisible() && View().Map().MapFileName().isEmpty())
      Command("acMapRefresh")->trigger();
  });
  FWindow.AddIdleCheck(QStringLiteral("map page"), [this] { return IsSettled(); });
  // Hints reset: the crop-factor hint names every camera model again.
  connect(FContext.Action(QStringLiteral("acResetCoachingHints")), &QAction::triggered, this,
          [this] { FHintedCameraModels.clear(); });
  // Feeds the map's state into the rules that enable commands. MapLoaded builds on MapPanelShown
  // as it stands when this input runs, so a ready page in a hidden panel does not count as loaded.
  // The marker count comes from the selection's counters, which is why methods that add or remove
  // markers call RecountFiles.
  FContext.Commands().AddRuleInput([this](TActionRuleInput &in) {
    if (!HasPanel()) return;
    TGoogleMap &page = View().Map();
    in.MapViewExists = true;
    in.MapLoaded = in.MapPanelShown && page.IsReady();
    in.MapHasScriptErrors = page.ScriptErrorHappened();
    in.MapHistoryCanGoBack = History().CanGoBack();
    in.MapHistoryCanGoForward = History().CanGoForward();
    in.FocusedDirectionChecked = Command("acMapShowFocusedDirection")->isChecked();
    in.ShownOnMapCount = FContext.Selection().Counts().FilesMarkerShown;
  });
}

TMapWindowHost::~TMapWindowHost() = default;

// Dereferences the panel, so code that can run after the panel has gone must test HasPanel first.
TMapView &TMapWindowHost::View() const { return FPanel->View(); }

TLocationHistory &TMapWindowHost::History() const { return FContext.Settings().MapHistory(); }

QAction *TMapWindowHost::Command(const char *name) const { return FContext.Action(QString::fromLatin1(name)); }

// The adapters through which the markers, directions and assignments reach the list and records.
void TMapWindowHost::CreateAdapters(TGoogleMap &map) {
  // The ready test is passed as a function and asked anew at each use, because the page can be
  // reloaded at any time. The adapters below are built in the order of their dependencies: markers
  // need the files, changes need both, and the directions need files and changes.
  FFiles = std::make_unique<TMapFileListAdapter>(FContext, [this] { return View().Map().IsReady(); });
  FMarkers = std::make_unique<TMapPhotoMarkers>(map, *FFiles);
  FChanges = std::make_unique<TMapImageChanges>(FContext, *FFiles, *FMarkers);
  FDirectionHost = std::make_unique<TMapDirectionAdapter>(FContext, map, *FFiles, *FChanges, AskMove);
  FDirectionHost->ShowFocusedImage = [this](bool center, bool onlyDirection) {
    ShowFocusedImageOnMap(center, onlyDirection);
  };
  FDirectionHost->ShowHint = [this](int number) { return ShowHint(number); };
  FDirectionHost->UpdateStatusText = [this] { UpdateMapStatusText(false, true); };
  // FCommandTarget does not exist yet here; it is made at the end of the constructor and looked up
  // when a position is assigned.
  FDirectionHost->AssignPosition = [this](const TGeoCoordinate &position, double altitude) {
    FCommandTarget->AssignPositionToSelected(position, altitude);
  };
  FAssignHost = std::make_unique<TMapAssignAdapter>(FContext, *FFiles, *FChanges, FDirectionHost->Directions(),
                                                    Services, AskHeight);
  FAssignHost->ShowFocusedImage = [this] { ShowFocusedImageOnMap(false, false); };
}

void TMapWindowHost::CreateCommands() {
  // Connects a command to a handler that runs only while the panel exists. Handlers given to this
  // helper may therefore call View() without a test of their own; a command connected directly to
  // triggered has to bring that test along.
  auto on = [this](const char *name, auto handler) {
    connect(Command(name), &QAction::triggered, this, [this, handler] {
      if (HasPanel()) handler();
    });
  };
  ApplyOptionSettings();
  ConnectOptionCommands();
  // Directions start switched on. The page learns of it in PageStateChanged, which sends the
  // checked state of this action.
  Command("acMapShowDirections")->setChecked(true);
  static const char *const sizes[] = {"acMapImageDirectionSize1",  "acMapImageDirectionSize2",
                                      "acMapImageDirectionSize5",  "acMapImageDirectionSize10",
                                      "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"};

  // Asked for by the user, the markers come whatever the start asked for.
  on("acFilesShowOnMap", [this] {
    FWindow.StartupOptions().ClearShowAllMarkers();
    ShowImagesOnMap(false, false);
  });
  // Unlike the user's command above, this one does not clear the startup request, so a
  // ShowAllMarkers value of 2 still makes ShowImagesOnMap return without sending markers.
  on("acTimerShowAllFilesOnMap", [this] { ShowImagesOnMap(false, false); });
  on("acFilesHideOnMap", [this] { HideAllMarkers(); });
  on("acMapZoomAllFiles", [this] {
    FWindow.StartupOptions().ClearShowAllMarkers();
    ShowImagesOnMap(false, false);
    View().Map().ZoomAllPhotoMarkers();
  });
  // Sends the selected files only, and with resend set, so that the choice goes to the marker code
  // as a fresh request.
  on("acMapZoomSelectedFiles", [this] { ShowImagesOnMap(true, true); });
  on("acMapRefresh", [this] { LoadMap(true); });
  on("acMapSetMarkerToFiles", [this] { SetMarkerToFiles(false); });
  on("acMapSetMarkerToFilesWithDirection", [this] { SetMarkerToFiles(true); });
  on("acMapSetMarkerFromFocusedFile", [this] { SetMarkerFromFocusedFile(); });
  on("acMapAddDirection", [this] {
    TMapImageDirections &directions = FDirectionHost->Directions();
    directions.SetDirectionOfSelectedImages(false, directions.DefaultAngle(), kUnsetCoordinate, kUnsetCoordinate);
  });
  on("acMapShowDirections", [this] {
    const bool checked = Command("acMapShowDirections")->isChecked();
    View().Map().SetShowPhotoDirections(checked);
    // With no marker on the page there is no direction to see, so switching them on brings a hint.
    if (checked && FContext.Selection().Counts().FilesMarkerShown == 0) ShowHint(3);
  });
  on("acMapShowInfo", [this] { View().Map().ShowInfo(); });
  // The same without a menu item: only its key reaches it.
  Command("acShowMapInfo")->setVisible(true);
  on("acShowMapInfo", [this] { View().Map().ShowInfo(); });
  // Scheduled by OnIncompatibleMapVersion instead of being run there, so the modal message does
  // not open inside the page's callback.
  on("acTimerMapCheckCompatibility", [this] {
    QString message;
    if (!View().Map().CheckMapVersion(message)) MessageDlgCentered(FWindow.Widget(), message, mtWarning, mbOK);
  });
  // Runs from the timer that MapViewChanged starts and reads the centre and zoom at that moment,
  // so the history receives where the map is now and not where it was when the timer was
  // scheduled. An invalid centre is not recorded.
  on("acTimerAddToMapHistory", [this] {
    const TGeoCoordinate centre = View().Map().Center();
    if (centre.IsValid()) History().Add(View().Map().ZoomLevel(), centre.Latitude, centre.Longitude);
  });
  // Moves the history first and then centres the map on the entry that has become current. A
  // negative zoom means there is no entry to go to, and the map stays where it is.
  auto historyStep = [this](bool back) {
    if (back) History().GoBack();
    else History().GoForward();
    if (History().GetCurrentZoom() >= 0)
      View().Map().SetCenter(History().GetCurrentZoom(), History().GetCurrentLatitude(),
                             History().GetCurrentLongitude(), true);
  };
  on("acMapLocationHistoryBack", [historyStep] { historyStep(true); });
  on("acMapLocationHistoryForward", [historyStep] { historyStep(false); });

  QToolBar *bar = FPanel->tbMapTop();
  for (const char *name : {"acMapLocationHistoryBack", "acMapLocationHistoryForward", "acMapRefresh",
                           "acFilesShowOnMap", "acFilesHideOnMap", "acMapZoomAllFiles", "acMapZoomSelectedFiles"})
    bar->addAction(Command(name));
  bar->addSeparator();
  for (const char *name : {"acMapSetMarkerFromFocusedFile", "acMapSetMarkerToFiles",
                           "acMapSetMarkerToFilesWithDirection", "acMapAddDirection"})
    bar->addAction(Command(name));
  bar->addSeparator();
  // The toolbar is the menu's parent because QAction::setMenu takes no ownership. Hung on
  // acMapShowDirections, it opens from the button's arrow while the button itself still toggles
  // the directions.
  auto *directions = new QMenu(bar);
  directions->setObjectName(QStringLiteral("subMapShowDirections"));
  for (const char *name : {"acMapShowFocusedDirection", "acMapLockDirectionAngle"}) directions->addAction(Command(name));
  directions->addSeparator();
  for (const char *name : sizes) directions->addAction(Command(name));
  directions->addAction(Command("acMapImageDirectionSizeUsePOVIfAvailable"));
  QAction *show = Command("acMapShowDirections");
  show->setMenu(directions);
  bar->addAction(show);
  auto *settings = new QMenu(QStringLiteral("..."), bar);
  settings->setObjectName(QStringLiteral("tbsubMapSettings"));
  for (const char *name : {"acMapUseClustering", "acMapAutoFollowFocused", "acMapFileAutoHint", "acMapShowInfo"})
    settings->addAction(Command(name));
  // "..." is the whole caption, which a button's text would drop as a mere ellipsis.
  AddToolBarMenuButton(*bar, QStringLiteral("btnMapSettings"), nullptr, settings)->setIconText(settings->title());
}

// Without the log dock nothing is made here and FLogPanel is not set.
void TMapWindowHost::CreateLogPanel() {
  QDockWidget *dock = FWindow.Dock(QStringLiteral("aqdockMapLog"));
  if (!dock) return;
  FLogPanel = new TMapLogPanel(View().Map(), dock);
  FWindow.SetPanelWidget(QStringLiteral("aqdockMapLog"), FLogPanel);
  QAction *showErrors = FLogPanel->acMapShowErrors();
  if (QMenu *menu = FContext.Menu(QStringLiteral("mnuMap"))) menu->addAction(showErrors);
  if (QAction *toggle = Command("acViewDockMapLog")) {
    // The toggle takes the dock's present state once; from then on the two connections below keep
    // dock and toggle in step in both directions.
    toggle->setVisible(true);
    toggle->setChecked(dock->isVisible());
    // Shown, the log comes to the front of the panels it shares a place with. Showing it behind
    // another panel's tab unchecks the toggle: its state before that decides.
    connect(toggle, &QAction::triggered, dock, [dock](bool checked) {
      dock->setVisible(checked);
      if (checked) dock->raise();
    });
    // While the window closes its docks are hidden too. Those changes are ignored, so the toggle
    // keeps the state the user left it in.
    connect(dock, &QDockWidget::visibilityChanged, toggle, [this, toggle](bool visible) {
      if (!FWindow.Closing()) toggle->setChecked(visible);
    });
  }
  // Hidden until the rules first find script errors.
  TCommandRegistry::ApplyState(showErrors, false);
  // The states are looked up by name, and a set that lacks this command leaves the action as it
  // is. The lambda captures the action itself, so the log panel must live as long as the listener
  // can be called.
  FContext.Commands().AddStatesListener([showErrors](const QHash<QString, bool> &states) {
    if (states.contains(QStringLiteral("acMapShowErrors")))
      TCommandRegistry::ApplyState(showErrors, states.value(QStringLiteral("acMapShowErrors")));
  });
}

// Must run after CreateCommands, because both append to the same toolbar and the order of calls is
// the order of buttons. It must also run before FCommandTarget is made, which needs the panel; the
// callbacks here reach that target through this when they are called.
void TMapWindowHost::CreateEditPanel() {
  FEditPanel = new TMapEditPanel(View().Map(), FContext.Settings());
  FPanel->SetEditPanel(FEditPanel);
  FEditPanel->OpenUrl = [this](const QUrl &url) { FCommandTarget->OpenUrl(url); };
  // True as the first argument lets the status update also focus the nearest track point, which
  // the refreshes from the directions and the command target do not do.
  FEditPanel->UpdateMapStatusText = [this](bool withCircles) { UpdateMapStatusText(true, withCircles); };
  FEditPanel->OnMarkerMoved = [this](const TGeoCoordinate &marker) { Assignment().PositionMarkerMoved(marker); };
  // No focused image, shown by a negative id, and an image without a camera position both give an
  // empty result.
  FEditPanel->FocusedImagePosition = [this]() -> std::optional<TGeoCoordinate> {
    TGeoCoordinate position;
    const int id = FFiles->FocusedImageId();
    if (id >= 0 && FFiles->ImageCameraPosition(id, position)) return position;
    return std::nullopt;
  };
  // Looks in the edit panel's own commands, a different set from the one Command() searches.
  const auto command = [this](const char *name) { return FEditPanel->Command(QString::fromLatin1(name)); };
  QToolBar *bar = FPanel->tbMapTop();
  bar->addSeparator();
  // The radius menu is created twice, here for the toolbar button and below for the main menu,
  // each with its own parent and object name.
  QMenu *circles = FEditPanel->CreateFavoritesRadiusMenu(QStringLiteral("subMapShowFavorites1"), bar);
  AddToolBarMenuButton(*bar, QStringLiteral("btnMapShowFavorites"), command("acMapShowFavorites"), circles);
  bar->addAction(command("acMapShowDragMarker"));
  auto *editButton = new QToolButton(FPanel->sbMap());
  editButton->setObjectName(QStringLiteral("btnMapShowEditPanel"));
  editButton->setDefaultAction(command("acMapShowEditPanel"));
  // A permanent widget sits at the right end of a status bar and is not covered by temporary
  // messages, so the button stays within reach while one is shown.
  FPanel->sbMap()->addPermanentWidget(editButton);
  if (QMenu *menu = FContext.Menu(QStringLiteral("mnuMap"))) {
    menu->addSeparator();
    for (const char *name : {"acMapShowFavorites", "acMapShowFavoritesLabels", "acMapShowAllFavoritesRadius",
                             "acLocationFavorites", "acMapShowDragMarker", "acMapPosMarkerCenter", "acMapShowEditPanel"})
      menu->addAction(command(name));
    menu->addMenu(FEditPanel->CreateFavoritesRadiusMenu(QStringLiteral("subMapShowFavorites2"), menu));
  }
  FContext.Commands().AddControl(FEditPanel->coMapFavorites());
  FContext.Commands().AddControl(FEditPanel->edMapCoordinatesInput());
  FContext.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.DragMarkerChecked = FEditPanel->Command(QStringLiteral("acMapShowDragMarker"))->isChecked();
    in.MapFavoriteChosen = FEditPanel->GetSelectedMapFavorite() != nullptr;
    // Trimmed, so that a search text of blanks alone counts as empty.
    in.MapSearchTextEmpty = FEditPanel->edMapSearch()->currentText().trimmed().isEmpty();
  });
  FContext.Commands().AddStatesListener([this](const QHash<QString, bool> &states) {
    // Commands the states do not mention keep their enabled state. The search button is treated
    // differently: value() gives false for a missing key, so search is then off.
    const QHash<QString, QAction *> &commands = FEditPanel->Commands();
    for (auto it = commands.cbegin(); it != commands.cend(); ++it)
      if (states.contains(it.key())) it.value()->setEnabled(states.value(it.key()));
    FEditPanel->SetSearchAllowed(states.value(QStringLiteral("btnMapSearch")));
  });
  // MapSearchTextEmpty is an input of the rules, so each edit of the text has them worked out
  // again.
  FEditPanel->OnSearchTextChanged = [this] { FWindow.UpdateActionStates(); };
  FEditPanel->FillMapFavoritesCombo();
}

// The edit panel keeps this function and calls it when it needs a picture, so the image lists must
// outlive that use.
void TMapWindowHost::SetImageLists(TdmImageLists *images) {
  FEditPanel->SetToolbarImages([images](int index, int pixels) { return images->ToolbarImage(index, pixels); });
}

void TMapWindowHost::ApplyProxy() { View().SetProxy(FContext.Settings().GetProxy()); }

// The proxy and the main layer are handed over before the load begins, so the new page starts with
// the current settings. The refresh command passes true for forceNewCopy; the dock handler, when
// the panel is shown, uses the default.
void TMapWindowHost::LoadMap(bool forceNewCopy) {
  ApplyProxy();
  FLayerCommands->SendMainLayer();
  View().LoadMapFile(FContext.Settings().GetMapFileName(), forceNewCopy);
}

// Answers the idle check named "map page". A missing panel counts as settled, since otherwise the
// check could not pass once the panel has gone.
bool TMapWindowHost::IsSettled() const {
  if (!HasPanel()) return true;
  const TGoogleMap &map = View().Map();
  // A page that was never asked for keeps nothing waiting.
  if (map.MapFileName().isEmpty()) return true;
  return View().IsSettled();
}

// Runs on every change of the page's state, but does the full set-up only for a ready page. A page
// knows nothing of the one before it, so the options, favourites, markers, position marker and
// tracks are all sent again, and the order below matters.
void TMapWindowHost::PageStateChanged() {
  TGoogleMap &map = View().Map();
  if (!map.IsReady()) {
    FEditPanel->PageNotReady();
    return;
  }
  TSettings &s = FContext.Settings();
  // The new page starts without the position marker.
  const TGeoCoordinate keptMarker = map.PosMarker();
  // The marker's position has been copied just above, before this call, so that it can be put back
  // near the end.
  FEditPanel->PositionMarkerChanged(false);
  // The marker and layer code hear of the new page before options and markers go out, so that what
  // they noted about the old page does not govern what is sent to the new one.
  FMarkers->PageReloaded();
  FLayerCommands->PageReady();
  map.SetMarkersTrackOptions(static_cast<std::uint32_t>(s.MarkerTracksColor), s.MarkerTracksWidth,
                             s.MarkerTracksOpacity);
  // The options come from two sources: some from the settings, others from the checked state of
  // their commands, which is the current value whether or not a setting stands behind it.
  map.SetAutoFollowFocused(s.FollowFocusedImage);
  map.SetShowSelectedPhotoDirection(Command("acMapShowFocusedDirection")->isChecked());
  map.SetPhotoDirectionSize(DirectionSizeIndex());
  map.SetShowPhotoDirections(Command("acMapShowDirections")->isChecked());
  map.SetUseClustering(s.MarkerClustering);
  map.SetPhotoDirectionUsePov(Command("acMapImageDirectionSizeUsePOVIfAvailable")->isChecked());
  map.SetShowFavoriteLabels(s.ShowFavoritesLabels);
  map.SetShowWaypointLabels(s.TracksShowWaypointsLabels);
  map.ShowMarkersTrack(false);
  FEditPanel->ShowFavoritesOnMap(FEditPanel->Command(QStringLiteral("acMapShowFavorites"))->isChecked());
  // Skipped while a busy run is on. A ShowAllMarkers value of 1 brings the markers even with the
  // automatic setting off; a value of 2 is turned back inside ShowImagesOnMap even with it on.
  if (!FContext.Busy().IsBusy() &&
      (s.AutoShowOnMapAfterDirChange || FWindow.StartupOptions().ShowAllMarkers == 1))
    ShowImagesOnMap(false, false);
  if (Command("acMapFileAutoHint")->isChecked() && FFiles->FocusedItemId() >= 0)
    FCommandTarget->ShowImageInfoWindow(FFiles->FocusedItemId());
  // A place searched for before the page was up takes the marker; else it stands where it was.
  if (!FEditPanel->ShowPendingPlace()) {
    if (keptMarker.IsValid())
      map.SetPosMarkerToPosition(keptMarker.Latitude, keptMarker.Longitude, true, 0);
    else
      map.ShowPosMarker(false);
  }
  // The three callbacks are optional and their places fixed: the first runs before the focused
  // image is shown, the second after it, and the last once both are done.
  if (OnPageReadyLoadTracks) OnPageReadyLoadTracks();
  ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
  if (OnPageReadySendTracks) OnPageReadySendTracks();
  if (OnPageReady) OnPageReady();
  // The commands that wait for the page (the search button among them) follow at once.
  FWindow.UpdateActionStates();
}

// A map without tiles is a grey box with zoom buttons: the page says why, the narrow status line
// names the layer. An overlay that fails leaves the map under it.
void TMapWindowHost::TilesFailed(const QString &layer, bool overlay) {
  // The sentence is translated with its %1 still in place and the layer's name is put in
  // afterwards, so the catalog needs one entry per sentence and not one per layer.
  const QString text =
      (overlay ? TranslateText(QStringLiteral("The overlay \"%1\" is not shown: its tiles could not be loaded. "
                                              "Its server does not answer."))
               : TranslateText(QStringLiteral("No map: the tiles of \"%1\" could not be loaded. The computer "
                                              "may be offline, or the server does not answer.")))
          .arg(layer);
  View().Map().ShowNotice(text);
  const QString status = overlay ? TranslateText(QStringLiteral("Overlay \"%1\" not shown: no tiles"))
                                 : TranslateText(QStringLiteral("No map tiles from \"%1\""));
  FPanel->ShowStatusMessage(status.arg(layer), kTilesFailedMessageMs);
}

// Moves of the map while the place search dialog is open are not recorded, so trying out results
// does not fill the history. Other moves only schedule the entry.
void TMapWindowHost::MapViewChanged() {
  if (FEditPanel->PlaceSearch && FEditPanel->PlaceSearch->IsDialogOpen()) return;
  FContext.Timer().Schedule(FContext.Action(QStringLiteral("acTimerAddToMapHistory")));
}

void TMapWindowHost::FocusSettled() {
  // Asked before the tests below, so a focus change that began on the map is taken note of even
  // when the method returns early. Otherwise the next, unrelated change could be mistaken for one
  // made on the map.
  const bool chosenOnMap = FFiles->TakeMapFocusSettled();
  if (!HasPanel() || FFiles->MapOriginatedFocus() || !View().Map().IsReady()) return;
  // The marker work that follows can refresh the status line, which would focus the nearest track
  // point. The flag holds that back until UpdateMapStatusText has run once and cleared it.
  FSkipTrackPointFocusOnce = true;
  // An image chosen on the map (its marker clicked or dragged) is marked where it is: the map stays.
  ShowFocusedImageOnMap(!chosenOnMap && Command("acMapAutoFollowFocused")->isChecked(), false);
}

void TMapWindowHost::ShowFocusedImageOnMap(bool center, bool onlyDirection) {
  // The marker code does not read the command itself, so the checked state is copied to it before
  // each call.
  FMarkers->ShowFocusedDirection = Command("acMapShowFocusedDirection")->isChecked();
  FMarkers->ShowFocusedImageOnMap(center, onlyDirection);
}

// Does nothing until the page is ready and the list has a visible file. In that case the startup
// request is not cleared either, so it is still there for a later call; it is used up only after
// the markers have been sent.
void TMapWindowHost::ShowImagesOnMap(bool resend, bool selectedOnly) {
  // "/SHOWALLMARKERS=" waits until the markers of a listed folder can go on the page.
  if (FWindow.StartupOptions().ShowAllMarkers == 2 || !HasPanel() || !View().Map().IsReady() ||
      FFiles->VisibleFileCount() == 0)
    return;
  FMarkers->ShowImagesOnMap(resend, selectedOnly);
  if (Command("acMapFileAutoHint")->isChecked() && FFiles->FocusedItemId() >= 0)
    FCommandTarget->ShowImageInfoWindow(FFiles->FocusedItemId());
  FWindow.StartupOptions().ClearShowAllMarkers();
  // Brings the count of markers shown up to date, on which the command rules and the hint for
  // directions depend.
  FContext.Selection().RecountFiles();
}

// Sends markers that had to wait for image data, once all of it is read, nothing else is busy and
// the map is in view. The pending flag is cleared after the sending, so a call that fails one of
// the tests leaves it set for the next.
void TMapWindowHost::ShowPendingMarkers(TImageDataReads &reads) {
  if (!HasPanel() || !View().Map().IsReady()) return;
  if (FContext.Busy().IsBusy() || !reads.AllDataRead() || !reads.MarkersPending() || !IsMapShown()) return;
  ShowImagesOnMap(true, false);
  reads.ClearMarkersPending();
}

void TMapWindowHost::HideAllMarkers() {
  const TWaitCursorScope wait;
  FMarkers->HideAllMarkers();
  FContext.Selection().RecountFiles();
}

void TMapWindowHost::DirectionDisplayChanged() {
  if (!View().Map().IsReady()) return;
  // The page draws the focused image's direction from its marker too.
  const bool focusedDirection = Command("acMapShowFocusedDirection")->isChecked();
  // The shown markers are sent again because each carries its direction with it. If neither kind
  // of direction is switched on, the change is not visible and nothing is sent.
  if (Command("acMapShowDirections")->isChecked() || focusedDirection) FMarkers->ResendShownMarkers();
  if (focusedDirection) ShowFocusedImageOnMap(false, true);
}

// Writes the position marker's place to the selected images, and for images without a date
// possibly also a taken date from the track. All questions come before Assign, so giving up at any
// of them leaves the records untouched.
void TMapWindowHost::SetMarkerToFiles(bool withDirection) {
  const TGeoCoordinate marker = View().Map().GetPosMarkerPosition();
  if (!marker.IsValid()) return;
  TMapAssignment assignment;
  assignment.UseReferenceImage = true;
  assignment.Latitude = marker.Latitude;
  assignment.Longitude = marker.Longitude;
  // This value stays in place unless a track point below supplies a time zone.
  assignment.TimeZoneOffset = 1000;
  assignment.WithDirection = withDirection;
  // Read once: the assignment takes the same images.
  const std::optional<std::vector<TImageDataPtr>> images = FAssignHost->SelectedImagesLoaded();
  // An empty optional ends the command, which is not the same as an empty list of images; a list
  // with none in it merely counts as having no undated image.
  if (!images) return;
  // Images without a taken date get the time of the focused track point the marker stands on.
  const bool someUndated =
      std::any_of(images->begin(), images->end(), [](const TImageDataPtr &image) { return !image->HasTakenDate(); });
  // The tracks panel is looked up only when an image lacks a date. In all other cases the pointer
  // stays null, the point with it, and no time zone is asked for.
  const TTracksPanel *tracks = someUndated ? TracksPanel() : nullptr;
  const TGpsTrackItem *point = tracks ? tracks->GetFocusedTrackpoint() : nullptr;
  if (point &&
      SameCoordinate(point->Latitude, marker.Latitude, point->Longitude, marker.Longitude, kCoordinateTolerance) &&
      IsValidDateTime(point->Time)) {
    const bool considerDst = FContext.Settings().TimeZoneConsiderDst;
    // The zone is looked up for the point's own time, because an offset can change with daylight
    // saving. Without the service, or without an answer from it, the user is asked instead.
    std::optional<TWebTimeZone> zone =
        Services ? Services->TimeZoneFromWeb(considerDst, point->Time, marker.Latitude, marker.Longitude)
                 : std::nullopt;
    if (!zone) {
      zone.emplace();
      // Declining the question ends the whole assignment, the position included. A host with no
      // AskTimeZone set behaves the same.
      if (!AskTimeZone || !AskTimeZone(point->Time, zone->Offset, zone->ZoneId)) return;
    }
    // The offset is added to the track's time to give local time: a point at 10:00 with an offset
    // of two hours gives a taken date of 12:00. The offset and zone name are stored along with it.
    assignment.TakenDate = point->Time + zone->Offset;
    assignment.TimeZoneOffset = zone->Offset;
    assignment.TimeZoneId = zone->ZoneId;
  }
  Assignment().Assign(assignment, *images);
}

// Besides moving the marker, this makes the focused image the reference image, which
// SetMarkerToFiles asks the assignment to use. An image without a position in slot 0 changes
// neither.
void TMapWindowHost::SetMarkerFromFocusedFile() {
  const TImageDataPtr record = FFiles->FocusedImage();
  if (!record || !record->HasPosition(0)) return;
  View().Map().SetPosMarkerToPosition(record->GetLatitude(0), record->GetLongitude(0), true, 0);
  Assignment().SetReferenceImage(record);
}

// Null when the dock holds no widget or one of another type, so callers test the result each time.
TTracksPanel *TMapWindowHost::TracksPanel() const {
  return qobject_cast<TTracksPanel *>(FWindow.PanelWidget(QStringLiteral("aqdockTracks")));
}

// Every unit setting other than 0 counts as imperial.
bool TMapWindowHost::Imperial() const { return FContext.Settings().LengthUnit != 0; }

// Gathers the facts about the focused image, the favourites around the marker and the nearest
// track point, then has them turned into one line. With focusTrackPoint it also moves the focus in
// the track point list; with withFavoriteCircles it redraws the circles on the page.
void TMapWindowHost::UpdateMapStatusText(bool focusTrackPoint, bool withFavoriteCircles) {
  if (!HasPanel()) return;
  const TWaitCursorScope wait;
  TGoogleMap &map = View().Map();
  TMapStatusFacts facts;
  facts.Imperial = Imperial();
  const TImageDataPtr record = FFiles->FocusedImage();
  if (Command("acMapShowFocusedDirection")->isChecked() && record && record->IsLoaded() &&
      record->HasImageDirection()) {
    facts.Direction = record->GetValueText(TImageDataItemType::GpsImageDirection, 0, true, false, false, false,
                                           QString(), 0, QStringLiteral("-"));
    // With both positions present, the distance from slot 0 to slot 1 is the length of the
    // direction line.
    if (record->HasPosition(0) && record->HasPosition(1))
      facts.DirectionLength = GeoDistance(true, record->GetLatitude(0), record->GetLongitude(0),
                                          record->GetLatitude(1), record->GetLongitude(1));
  }
  // All circles are hidden first and the fitting ones shown below, so circles from the marker's
  // previous place do not remain.
  if (withFavoriteCircles) map.ShowAllFavoriteCircles(false);
  // The position the page last reported: reading it afresh could report a move and refresh again.
  const TGeoCoordinate marker = map.PosMarker();
  if (marker.IsValid()) {
    std::vector<TLocationFavorite *> favorites;
    FContext.Settings().LocationFavorites().FindInRadius(favorites, false, marker.Latitude, marker.Longitude);
    for (const TLocationFavorite *favorite : favorites)
      facts.Favorites.append({favorite->Id, favorite->Name, static_cast<double>(favorite->Radius),
                              GeoDistance(true, favorite->Latitude, favorite->Longitude, marker.Latitude,
                                          marker.Longitude)});
    // The list of favourites goes into the text in any case; circles are drawn only while
    // favourites are switched on, and only for the ids chosen under the maximum radius.
    if (withFavoriteCircles && FEditPanel->Command(QStringLiteral("acMapShowFavorites"))->isChecked())
      for (int id : MapStatusFavoriteCircles(facts.Favorites, FContext.Settings().GetFavoritesCircleMaxRadius()))
        map.ShowFavoriteCircle(id, true);
  }
  if (TTracksPanel *tracks = TracksPanel()) {
    double distance = 0;
    double time = 0;
    // Distance and time are filled in by the search. An invalid marker gives no point, which leads
    // to the branch that clears the list's focus.
    TGpsTrackItem *point = marker.IsValid() ? tracks->Tracks().FindNearestItem(distance, time, marker.Latitude,
                                                                                 marker.Longitude, false)
                                            : nullptr;
    const TGpsTrack *track = point ? point->GetTrack() : nullptr;
    // The nearest point counts only below a distance of 1000: at 999 it is named, at 1000 it is
    // not. Points of a waypoint list are passed over as well.
    if (track && distance < 1000 && !track->IsWaypointList) {
      facts.TrackPoint = TMapStatusTrackPoint{
          distance, time > 0.0001 ? QLocale::system().toString(FromDateTimeValue(time), QLocale::ShortFormat)
                                  : QString()};
      // Four things must hold before the focus moves: the caller wants it, the list is visible, no
      // skip is pending, and the marker is not already on the focused point.
      if (focusTrackPoint && tracks->IsTrackpointListVisible() && !FSkipTrackPointFocusOnce &&
          !MarkerOnFocusedTrackpoint(*tracks, marker))
        tracks->FocusTrackpoint(point);
    } else if (tracks->IsTrackpointListVisible()) {
      // With no point near enough, the focus in the visible list is cleared, whatever
      // focusTrackPoint says.
      tracks->FocusTrackpoint(nullptr);
    }
  }
  // Cleared on every completed update, whether or not it was needed, so one settled focus holds
  // back one update at most.
  FSkipTrackPointFocusOnce = false;
  FPanel->SetStatusText(MapStatusText(facts));
}

// A handler in OnShowHint replaces the numbered hint dialog altogether. The result matters to
// HintUnknownCropFactor, which remembers a camera model only when this returns true.
bool TMapWindowHost::ShowHint(int number, const QString &text) {
  return OnShowHint ? OnShowHint(number, text) : ShowNumberedHint(FWindow.Widget(), number, text);
}

// The view angle needs a 35 mm focal length or the camera's crop factor; each model is named once a run.
void TMapWindowHost::HintUnknownCropFactor(TImageData &record) {
  if (!record.HasUnknownCropFactor()) return;
  const QString model = record.GetValue(TImageDataItemType::ExifModel).ToString();
  if (FHintedCameraModels.contains(model)) return;
  // When ShowHint returns false the model is not noted, so the next image from that camera tries
  // again.
  if (ShowHint(5, model)) FHintedCameraModels.insert(model);
}

// Turns a change of records into marker updates. Changes other than position, dates or saving are
// dropped early, as they do not alter a marker.
void TMapWindowHost::RecordsChanged(const TRecordsChange &change) {
  if (!HasPanel() || !FContext.HasSelection() || !View().Map().IsReady()) return;
  // A marker shows the position and direction, and sorts the markers' line by the taken date.
  if (!(change.What & (TRecordChange::Position | TRecordChange::Dates | TRecordChange::Saved))) return;
  const IFileSelection &files = FContext.Selection();
  QList<int> ids;
  if (change.Records.empty()) {
    // Undo and redo cannot tell: every marker on the page and the focused image are looked at.
    const int focused = FFiles->FocusedItemId();
    for (int index = 0; index < files.ListedItemCount(); ++index) {
      const TMyExplorerItem *item = files.ListedItem(index);
      // The focused image is included even without a marker, because it may just have gained a
      // position. Checking the shown markers alone would miss it.
      if (item->MarkerShown || item->Id == focused) ids.append(item->Id);
    }
  } else {
    for (const TMyExplorerItem *item : files.ItemsOfRecords(change.Records)) ids.append(item->Id);
  }
  FMarkers->UpdateImageMarkers(ids);
  // The count of markers on the page.
  FContext.Selection().RecountFiles();
}

void TMapWindowHost::FilterVisibilityChanged(const QList<int> &hidden, const QList<int> &shownAgain) {
  if (!HasPanel()) return;
  FMarkers->VisibilityChanged(hidden, shownAgain);
}

// Call this once for each list: the handlers found there are kept and run before the new ones, so
// a second call on the same list would chain the host's own handler and settle each focus change
// twice.
void TMapWindowHost::FollowListWidget(TFileListPanel &list) {
  // The file list's focus handling shows the focused image on the map as well.
  list.OnFocusSettled = [this, previous = list.OnFocusSettled](TMyExplorerItem *item) {
    if (previous) previous(item);
    FocusSettled();
  };
  list.OnSelectionCleared = [this, previous = list.OnSelectionCleared] {
    if (previous) previous();
    FocusSettled();
  };
  const QPointer<TMapWindowHost> host(this);
  // Another folder, a collection or flat mode: the markers of the items that go go with them.
  list.Model().OnClearing = [host] {
    // The list model keeps this handler, so it can be called after the host has gone. The
    // reference image is dropped even without a panel; only the markers need one.
    if (!host) return;
    // The reference image goes with its list item: its height and place names are not copied from
    // a file no longer listed.
    host->Assignment().SetReferenceImage(nullptr);
    if (host->HasPanel()) host->FMarkers->RemoveAllMarkers();
  };
  // A file that left the folder takes its marker along at the next poll; one the filter hides is the
  // filter's to take (FilterVisibilityChanged).
  TFileListModel &model = list.Model();
  // Hooked to the signal before the removal, while the row numbers still lead to the items that
  // go. After it the same rows would belong to other items or to none.
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this, &model](const QModelIndex &, int first, int last) {
    if (!HasPanel()) return;
    for (int row = first; row <= last; ++row) {
      TMyExplorerItem *item = model.Item(row);
      if (!item || !item->MarkerShown) continue;
      View().Map().QueuePhotoMarkerRemoval(item->Id);
      // The flag is cleared at once although the removal is only queued, so that the counters and
      // a later pass do not take the marker for one still shown.
      item->MarkerShown = false;
    }
  });
}

}  // namespace quorvel
