#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/map/InitialMapPosition.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QToolBar>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

#include "common/DateTimeValue.h"
#include "common/Logger.h"
#include "common/Prompt.h"
#include "common/TextCatalog.h"
#include "common/Translation.h"
#include "common/Version.h"
#include "common/WaitCursor.h"
#include "common/ui/ImageLists.h"
#include "geo/GeoDistance.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapLayerCommands.h"
#include "mainwindow/window/ActionTimer.h"
#include "mainwindow/window/BusyState.h"
#include "mainwindow/window/ImageDataReads.h"
#include "mainwindow/window/ui/PanelContext.h"
#include "map/MapCommandDispatcher.h"
#include "map/MapDockState.h"
#include "map/MapEditServices.h"
#include "map/MapFavoriteCommands.h"
#include "map/MapHintFields.h"
#include "map/MapInfoWindows.h"
#include "map/MapLocationServices.h"
#include "map/MapPhotoMarkers.h"
#include "map/MapStatusText.h"
#include "map/MapVersion.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapLogPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "map/ui/MovePositionOrAddDirection.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "settings/hints/TipsAndHints.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/OverwriteHeightValue.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

namespace quorvel {

namespace {

const QString kMapDock = QStringLiteral("aqdockMap");
constexpr int kTilesFailedMessageMs = 30000;

// Sets the flag for as long as a map command changes the file list's selection or focus.
class TFlagScope {
 public:
  explicit TFlagScope(bool &flag) : m_Flag(flag), m_Old(flag) { m_Flag = true; }
  ~TFlagScope() { m_Flag = m_Old; }
  TFlagScope(const TFlagScope &) = delete;
  TFlagScope &operator=(const TFlagScope &) = delete;

 private:
  bool &m_Flag;
  bool m_Old;
};

}  // namespace

TMapWindowHost::TMapWindowHost(TPanelContext &context)
    : QObject(context.Window().Widget()), m_Context(context), m_Window(context.Window()) {
  TSettings &settings = context.Settings();
  const TInitialMapPosition start = InitialMapPosition(settings);
  auto *view = new TMapView(GetAppVersionString(QString(), true), start.Latitude, start.Longitude, start.Zoom,
                            settings.GetDefaultMapFile());
  m_Panel = new TMapPanel(view);
  m_Window.SetPanelWidget(kMapDock, m_Panel);

  TGoogleMap &map = view->Map();
  m_Markers = std::make_unique<TMapPhotoMarkers>(map, *this);
  m_Directions = std::make_unique<TMapImageDirections>(map, *this);
  m_MarkerMove = std::make_unique<TMapMarkerMove>(map, *m_Directions, *this);
  m_Dispatcher = std::make_unique<TMapCommandDispatcher>(map, *this);
  m_InfoWindows = std::make_unique<TMapInfoWindows>(map);
  m_LocationServices = std::make_unique<TMapLocationServices>(settings, settings.LocationFavorites());
  TLocationInfoOptions &placeNames = m_LocationServices->PlaceNameOptions;
  placeNames.Owner = m_Window.Widget();
  placeNames.History = &context.History();
  placeNames.Cancel = &m_PlaceNamesCancel;
  placeNames.OnProgress = [this] {
    m_Window.StepBusy();
    QApplication::processEvents();
    m_PlaceNamesCancel = m_Context.Busy().IsCancelled();
  };
  m_LocationServices->BeginPlaceNames = [this](int count) {
    m_PlaceNamesCancel = false;
    return m_Window.BeginBusy(count, tr("Retrieving Location Infos (press ESC to cancel)..."));
  };
  m_LocationServices->EndPlaceNames = [this] { m_Window.EndBusy(); };
  Services = m_LocationServices.get();
  m_FavoriteCommands = std::make_unique<TMapFavoriteCommands>(map, settings.LocationFavorites());
  m_FavoriteCommands->Owner = m_Window.Widget();
  m_FavoriteCommands->UpdateStatusText = [this] { UpdateMapStatusText(false, true); };

  m_Markers->BeginLongOperation = [this](int count) {
    if (m_Window.BeginBusy(count, GetCatalogText(19))) return true;
    m_Context.Busy().Park(m_Context.Action(QStringLiteral("acTimerShowAllFilesOnMap")));
    return false;
  };
  m_Markers->LongOperationStep = [this] {
    m_Window.StepBusy();
    QApplication::processEvents();
    return m_Context.Busy().IsCancelled();
  };
  m_Markers->EndLongOperation = [this] { m_Window.EndBusy(); };
  m_Markers->OnStatusTextChanged = [this] { UpdateMapStatusText(); };
  m_Markers->OnFocusedDirectionShown = [this](TImageData &record) { HintUnknownCropFactor(record); };

  map.OnCommand = [this](TMapToolCommandType command, const QByteArray &params) { m_Dispatcher->Handle(command, params); };
  map.OnError = [this](const QString &text) { m_Window.ShowError(text); };
  map.OnTilesFailed = [this](const QString &layer, bool overlay) { TilesFailed(layer, overlay); };
  map.OnPageStateChanged = [this] { PageStateChanged(); };
  map.OnMapChanged = [this] { MapViewChanged(); };
  map.OnIncompatibleMapVersion = [this] {
    m_Context.Timer().Schedule(m_Context.Action(QStringLiteral("acTimerMapCheckCompatibility")));
  };
  map.OnMouseEnter = [this] {
    QWidget *focus = QApplication::focusWidget();
    const TTracksPanel *tracks = TracksPanel();
    if (focus && (m_Context.FileList().isAncestorOf(focus) || (tracks && focus == tracks->tvTracks))) {
      m_FocusBeforeMap = focus;
      View().setFocus();
    }
  };
  map.OnMouseLeave = [this] {
    if (!m_FocusBeforeMap) return;
    m_FocusBeforeMap->setFocus();
    m_FocusBeforeMap = nullptr;
  };

  CreateCommands();
  m_LayerCommands = new TMapLayerCommands(context, m_Panel, this);
  CreateLogPanel();
  CreateEditPanel();

  FollowListItems(m_Context.FileList());
  // The markers follow every change of the records, whichever road made it.
  m_Context.AddRecordsListener([host = QPointer<TMapWindowHost>(this)](const TRecordsChange &change) {
    if (host) host->RecordsChanged(change);
  });

  // The file list's focus handling shows the focused image on the map as well.
  auto previous = m_Context.FileList().OnFocusSettled;
  m_Context.FileList().OnFocusSettled = [this, previous](TMyExplorerItem *item) {
    if (previous) previous(item);
    FocusSettled();
  };
  if (QDockWidget *dock = m_Window.Dock(kMapDock)) {
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (!visible || !m_Window.Ready() || !HasPanel()) return;
      const TGoogleMap &map = View().Map();
      if (map.IsReady())
        ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
      // A page still loading is left alone: a second load would abort it half-way.
      else if (map.MapFileName().isEmpty() || map.IsErrorPageShown())
        LoadMap();
    });
  }
  // The first page of a shown map panel is loaded by the refresh command, once the window is ready.
  connect(m_Context.Action(QStringLiteral("acTimerAfterStart")), &QAction::triggered, this, [this] {
    if (HasPanel() && m_Window.Dock(kMapDock)->isVisible() && View().Map().MapFileName().isEmpty())
      Command("acMapRefresh")->trigger();
  });
  m_Window.AddIdleCheck(QStringLiteral("map page"), [this] { return IsSettled(); });
  m_Context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    if (!HasPanel()) return;
    TGoogleMap &page = View().Map();
    in.MapViewExists = true;
    in.MapLoaded = in.MapPanelShown && page.IsReady();
    in.MapHasScriptErrors = page.ScriptErrorHappened();
    in.MapHistoryCanGoBack = History().CanGoBack();
    in.MapHistoryCanGoForward = History().CanGoForward();
    in.FocusedDirectionChecked = Command("acMapShowFocusedDirection")->isChecked();
    in.ShownOnMapCount = m_Context.FileList().Counts().FilesMarkerShown;
  });
}

TMapWindowHost::~TMapWindowHost() = default;

TMapView &TMapWindowHost::View() const { return m_Panel->View(); }

TLocationHistory &TMapWindowHost::History() const { return m_Context.Settings().MapHistory(); }

QAction *TMapWindowHost::Command(const char *name) const { return m_Context.Action(QString::fromLatin1(name)); }

void TMapWindowHost::CreateCommands() {
  TSettings &s = m_Context.Settings();
  auto on = [this](const char *name, auto handler) {
    connect(Command(name), &QAction::triggered, this, [this, handler] {
      if (HasPanel()) handler();
    });
  };
  Command("acMapAutoFollowFocused")->setChecked(s.FollowFocusedImage);
  Command("acMapShowFocusedDirection")->setChecked(s.ShowFocusedDirection);
  Command("acMapLockDirectionAngle")->setChecked(s.LockDirectionAngle);
  Command("acMapImageDirectionSizeUsePOVIfAvailable")->setChecked(s.MapDirectionSizeUsePOVIfAvailable);
  Command("acMapUseClustering")->setChecked(s.MarkerClustering);
  Command("acMapFileAutoHint")->setChecked(s.MapAutoHint);
  Command("acMapShowDirections")->setChecked(true);
  static const char *const sizes[] = {"acMapImageDirectionSize1",  "acMapImageDirectionSize2",
                                      "acMapImageDirectionSize5",  "acMapImageDirectionSize10",
                                      "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"};
  for (int i = 0; i < 6; ++i) {
    Command(sizes[i])->setChecked(i == std::min<int>(s.MapDirectionSize, 5));
    QAction *action = Command(sizes[i]);
    connect(action, &QAction::triggered, this, [this, action] {
      if (HasPanel()) SetDirectionSize(action);
    });
  }

  on("acFilesShowOnMap", [this] { ShowImagesOnMap(false, false); });
  on("acTimerShowAllFilesOnMap", [this] { ShowImagesOnMap(false, false); });
  on("acFilesHideOnMap", [this] { HideAllMarkers(); });
  on("acMapZoomAllFiles", [this] {
    ShowImagesOnMap(false, false);
    View().Map().ZoomAllPhotoMarkers();
  });
  on("acMapZoomSelectedFiles", [this] { ShowImagesOnMap(true, true); });
  on("acMapRefresh", [this] { LoadMap(true); });
  on("acMapSetMarkerToFiles", [this] { SetMarkerToFiles(false); });
  on("acMapSetMarkerToFilesWithDirection", [this] { SetMarkerToFiles(true); });
  on("acMapSetMarkerFromFocusedFile", [this] { SetMarkerFromFocusedFile(); });
  on("acMapAddDirection", [this] {
    m_Directions->SetDirectionOfSelectedImages(false, m_Directions->DefaultAngle(), kUnsetCoordinate, kUnsetCoordinate);
  });
  on("acMapShowDirections", [this] {
    const bool checked = Command("acMapShowDirections")->isChecked();
    View().Map().SetShowPhotoDirections(checked);
    if (checked && m_Context.FileList().Counts().FilesMarkerShown == 0) ShowHint(3);
  });
  on("acMapShowFocusedDirection", [this] {
    const bool checked = Command("acMapShowFocusedDirection")->isChecked();
    m_Markers->ShowFocusedDirection = checked;
    View().Map().SetShowSelectedPhotoDirection(checked);
  });
  on("acMapImageDirectionSizeUsePOVIfAvailable", [this] {
    View().Map().SetPhotoDirectionUsePov(Command("acMapImageDirectionSizeUsePOVIfAvailable")->isChecked());
  });
  on("acMapUseClustering", [this] {
    const bool checked = Command("acMapUseClustering")->isChecked();
    m_Context.Settings().MarkerClustering = checked;
    View().Map().SetUseClustering(checked);
  });
  on("acMapAutoFollowFocused", [this] { View().Map().SetAutoFollowFocused(Command("acMapAutoFollowFocused")->isChecked()); });
  on("acMapFileAutoHint", [this] {
    if (Command("acMapFileAutoHint")->isChecked() && FocusedItemId() >= 0)
      ShowImageInfoWindow(FocusedItemId());
    else
      View().Map().HideMarkerPopup();
  });
  on("acMapShowInfo", [this] { View().Map().ShowInfo(); });
  // The same without a menu item: only its key reaches it.
  Command("acShowMapInfo")->setVisible(true);
  on("acShowMapInfo", [this] { View().Map().ShowInfo(); });
  on("acTimerMapCheckCompatibility", [this] {
    QString message;
    if (!View().Map().CheckMapVersion(message)) MessageDlgCentered(m_Window.Widget(), message, mtWarning, mbOK);
  });
  on("acTimerAddToMapHistory", [this] {
    const TGeoCoordinate centre = View().Map().Center();
    if (centre.IsValid()) History().Add(View().Map().ZoomLevel(), centre.Latitude, centre.Longitude);
  });
  auto historyStep = [this](bool back) {
    if (back) History().GoBack();
    else History().GoForward();
    if (History().GetCurrentZoom() >= 0)
      View().Map().SetCenter(History().GetCurrentZoom(), History().GetCurrentLatitude(),
                             History().GetCurrentLongitude(), true);
  };
  on("acMapLocationHistoryBack", [historyStep] { historyStep(true); });
  on("acMapLocationHistoryForward", [historyStep] { historyStep(false); });

  QToolBar *bar = m_Panel->tbMapTop();
  for (const char *name : {"acMapLocationHistoryBack", "acMapLocationHistoryForward", "acMapRefresh",
                           "acFilesShowOnMap", "acFilesHideOnMap", "acMapZoomAllFiles", "acMapZoomSelectedFiles"})
    bar->addAction(Command(name));
  bar->addSeparator();
  for (const char *name : {"acMapSetMarkerFromFocusedFile", "acMapSetMarkerToFiles",
                           "acMapSetMarkerToFilesWithDirection", "acMapAddDirection"})
    bar->addAction(Command(name));
  bar->addSeparator();
  auto *directions = new QMenu(bar);
  directions->setObjectName(QStringLiteral("subMapShowDirections"));
  for (const char *name : {"acMapShowFocusedDirection", "acMapLockDirectionAngle"}) directions->addAction(Command(name));
  directions->addSeparator();
  for (const char *name : sizes) directions->addAction(Command(name));
  directions->addAction(Command("acMapImageDirectionSizeUsePOVIfAvailable"));
  QAction *show = Command("acMapShowDirections");
  show->setMenu(directions);
  bar->addAction(show);
  auto *settings = new QMenu(bar);
  settings->setObjectName(QStringLiteral("tbsubMapSettings"));
  for (const char *name : {"acMapUseClustering", "acMapAutoFollowFocused", "acMapFileAutoHint", "acMapShowInfo"})
    settings->addAction(Command(name));
  auto *settingsButton = new QToolButton(bar);
  settingsButton->setObjectName(QStringLiteral("btnMapSettings"));
  settingsButton->setText(QStringLiteral("..."));
  settingsButton->setMenu(settings);
  settingsButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(settingsButton);
}

void TMapWindowHost::CreateLogPanel() {
  QDockWidget *dock = m_Window.Dock(QStringLiteral("aqdockMapLog"));
  if (!dock) return;
  m_LogPanel = new TMapLogPanel(View().Map(), dock);
  m_Window.SetPanelWidget(QStringLiteral("aqdockMapLog"), m_LogPanel);
  QAction *showErrors = m_LogPanel->acMapShowErrors();
  if (QMenu *menu = m_Context.Menu(QStringLiteral("mnuMap"))) menu->addAction(showErrors);
  if (QAction *toggle = Command("acViewDockMapLog")) {
    toggle->setVisible(true);
    toggle->setChecked(dock->isVisible());
    connect(toggle, &QAction::triggered, dock, [dock, toggle] { dock->setVisible(toggle->isChecked()); });
    connect(dock, &QDockWidget::visibilityChanged, toggle, [this, toggle](bool visible) {
      if (!m_Window.Closing()) toggle->setChecked(visible);
    });
  }
  m_Context.Commands().AddStatesListener([showErrors](const QHash<QString, bool> &states) {
    if (states.contains(QStringLiteral("acMapShowErrors"))) showErrors->setEnabled(states.value(QStringLiteral("acMapShowErrors")));
  });
}

void TMapWindowHost::CreateEditPanel() {
  m_EditPanel = new TMapEditPanel(View().Map(), m_Context.Settings());
  m_Panel->SetEditPanel(m_EditPanel);
  m_EditPanel->OpenUrl = [this](const QUrl &url) { OpenUrl(url); };
  m_EditPanel->UpdateMapStatusText = [this](bool withCircles) { UpdateMapStatusText(true, withCircles); };
  m_EditPanel->OnMarkerMoved = [this](const TGeoCoordinate &marker) { m_Assignment.PositionMarkerMoved(marker); };
  m_EditPanel->FocusedImagePosition = [this]() -> std::optional<TGeoCoordinate> {
    TGeoCoordinate position;
    const int id = FocusedImageId();
    if (id >= 0 && ImageCameraPosition(id, position)) return position;
    return std::nullopt;
  };
  const auto command = [this](const char *name) { return m_EditPanel->Command(QString::fromLatin1(name)); };
  QToolBar *bar = m_Panel->tbMapTop();
  bar->addSeparator();
  QAction *showFavorites = command("acMapShowFavorites");
  auto *favoritesButton = new QToolButton(bar);
  favoritesButton->setObjectName(QStringLiteral("btnMapShowFavorites"));
  favoritesButton->setDefaultAction(showFavorites);
  favoritesButton->setMenu(m_EditPanel->CreateFavoritesRadiusMenu(QStringLiteral("subMapShowFavorites1"), bar));
  favoritesButton->setPopupMode(QToolButton::MenuButtonPopup);
  bar->addWidget(favoritesButton);
  bar->addAction(command("acMapShowDragMarker"));
  auto *editButton = new QToolButton(m_Panel->sbMap());
  editButton->setObjectName(QStringLiteral("btnMapShowEditPanel"));
  editButton->setDefaultAction(command("acMapShowEditPanel"));
  m_Panel->sbMap()->addPermanentWidget(editButton);
  if (QMenu *menu = m_Context.Menu(QStringLiteral("mnuMap"))) {
    menu->addSeparator();
    for (const char *name : {"acMapShowFavorites", "acMapShowFavoritesLabels", "acMapShowAllFavoritesRadius",
                             "acLocationFavorites", "acMapShowDragMarker", "acMapPosMarkerCenter", "acMapShowEditPanel"})
      menu->addAction(command(name));
    menu->addMenu(m_EditPanel->CreateFavoritesRadiusMenu(QStringLiteral("subMapShowFavorites2"), menu));
  }
  m_Context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.DragMarkerChecked = m_EditPanel->Command(QStringLiteral("acMapShowDragMarker"))->isChecked();
    in.MapFavoriteChosen = m_EditPanel->GetSelectedMapFavorite() != nullptr;
    in.MapSearchTextEmpty = m_EditPanel->edMapSearch()->currentText().trimmed().isEmpty();
  });
  m_Context.Commands().AddStatesListener([this](const QHash<QString, bool> &states) {
    const QHash<QString, QAction *> &commands = m_EditPanel->Commands();
    for (auto it = commands.cbegin(); it != commands.cend(); ++it)
      if (states.contains(it.key())) it.value()->setEnabled(states.value(it.key()));
    m_EditPanel->SetSearchAllowed(states.value(QStringLiteral("btnMapSearch")));
  });
  m_EditPanel->OnSearchTextChanged = [this] { m_Window.UpdateActionStates(); };
  m_EditPanel->FillMapFavoritesCombo();
}

void TMapWindowHost::SetImageLists(TdmImageLists *images) {
  m_EditPanel->ToolbarImage = [images](int index) { return images->GetImages16(true)->Image(index); };
  m_EditPanel->SetMapEditPanelVisible(m_EditPanel->IsMapEditPanelVisible());
}

void TMapWindowHost::ApplyProxy() { View().SetProxy(m_Context.Settings().GetProxy()); }

void TMapWindowHost::LoadMap(bool forceNewCopy) {
  ApplyProxy();
  m_LayerCommands->SendMainLayer();
  View().LoadMapFile(m_Context.Settings().GetMapFileName(), forceNewCopy);
}

bool TMapWindowHost::IsSettled() const {
  if (!HasPanel()) return true;
  const TGoogleMap &map = View().Map();
  // A page that was never asked for keeps nothing waiting.
  if (map.MapFileName().isEmpty()) return true;
  return View().IsSettled();
}

void TMapWindowHost::PageStateChanged() {
  TGoogleMap &map = View().Map();
  if (!map.IsReady()) {
    m_EditPanel->PageNotReady();
    return;
  }
  TSettings &s = m_Context.Settings();
  // The new page starts without the position marker.
  const TGeoCoordinate keptMarker = map.PosMarker();
  m_EditPanel->PositionMarkerChanged(false);
  m_Markers->PageReloaded();
  m_LayerCommands->PageReady();
  map.SetMarkersTrackOptions(static_cast<std::uint32_t>(s.MarkerTracksColor), s.MarkerTracksWidth,
                             s.MarkerTracksOpacity);
  map.SetAutoFollowFocused(s.FollowFocusedImage);
  map.SetShowSelectedPhotoDirection(Command("acMapShowFocusedDirection")->isChecked());
  map.SetPhotoDirectionSize(DirectionSizeIndex());
  map.SetShowPhotoDirections(Command("acMapShowDirections")->isChecked());
  map.SetUseClustering(s.MarkerClustering);
  map.SetPhotoDirectionUsePov(Command("acMapImageDirectionSizeUsePOVIfAvailable")->isChecked());
  map.SetShowFavoriteLabels(s.ShowFavoritesLabels);
  map.SetShowWaypointLabels(s.TracksShowWaypointsLabels);
  map.ShowMarkersTrack(false);
  m_EditPanel->ShowFavoritesOnMap(m_EditPanel->Command(QStringLiteral("acMapShowFavorites"))->isChecked());
  if (!m_Context.Busy().IsBusy() &&
      (s.AutoShowOnMapAfterDirChange || m_Window.StartupOptions().ShowAllMarkers == 1))
    ShowImagesOnMap(false, false);
  if (Command("acMapFileAutoHint")->isChecked() && FocusedItemId() >= 0) ShowImageInfoWindow(FocusedItemId());
  // A place searched for before the page was up takes the marker; else it stands where it was.
  if (!m_EditPanel->ShowPendingPlace()) {
    if (keptMarker.IsValid())
      map.SetPosMarkerToPosition(keptMarker.Latitude, keptMarker.Longitude, true, 0);
    else
      map.ShowPosMarker(false);
  }
  if (OnPageReadyLoadTracks) OnPageReadyLoadTracks();
  ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
  if (OnPageReadySendTracks) OnPageReadySendTracks();
  if (OnPageReady) OnPageReady();
  // The commands that wait for the page (the search button among them) follow at once.
  m_Window.UpdateActionStates();
}

// A map without tiles is a grey box with zoom buttons: the page and the status line say why. An
// overlay that fails leaves the map under it.
void TMapWindowHost::TilesFailed(const QString &layer, bool overlay) {
  const QString text =
      (overlay ? TranslateText(QStringLiteral("The overlay \"%1\" is not shown: its tiles could not be loaded. "
                                              "Its server does not answer."))
               : TranslateText(QStringLiteral("No map: the tiles of \"%1\" could not be loaded. The computer "
                                              "may be offline, or the server does not answer.")))
          .arg(layer);
  View().Map().ShowNotice(text);
  m_Panel->sbMap()->showMessage(text, kTilesFailedMessageMs);
}

void TMapWindowHost::MapViewChanged() {
  if (m_EditPanel->PlaceSearch && m_EditPanel->PlaceSearch->IsDialogOpen()) return;
  m_Context.Timer().Schedule(m_Context.Action(QStringLiteral("acTimerAddToMapHistory")));
}

void TMapWindowHost::FocusSettled() {
  if (!HasPanel() || m_MapOriginatedFocus || !View().Map().IsReady()) return;
  m_SkipTrackPointFocusOnce = true;
  ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
}

void TMapWindowHost::ShowFocusedImageOnMap(bool center, bool onlyDirection) {
  m_Markers->ShowFocusedDirection = Command("acMapShowFocusedDirection")->isChecked();
  m_Markers->ShowFocusedImageOnMap(center, onlyDirection);
}

void TMapWindowHost::ShowImagesOnMap(bool resend, bool selectedOnly) {
  if (m_Window.StartupOptions().ShowAllMarkers == 2) return;
  m_Markers->ShowImagesOnMap(resend, selectedOnly);
  if (Command("acMapFileAutoHint")->isChecked() && FocusedItemId() >= 0) ShowImageInfoWindow(FocusedItemId());
  m_Window.StartupOptions().ClearShowAllMarkers();
  m_Context.FileList().RecountFiles();
}

void TMapWindowHost::ShowPendingMarkers(TImageDataReads &reads) {
  if (!HasPanel() || !View().Map().IsReady()) return;
  if (m_Context.Busy().IsBusy() || !reads.AllDataRead() || !reads.MarkersPending() || !IsMapShown()) return;
  ShowImagesOnMap(true, false);
  reads.ClearMarkersPending();
}

void TMapWindowHost::HideAllMarkers() {
  const TWaitCursorScope wait;
  m_Markers->HideAllMarkers();
  m_Context.FileList().RecountFiles();
}

int TMapWindowHost::DirectionSizeIndex() const {
  if (Command("acMapImageDirectionSizeSizeToMap")->isChecked()) return 5;
  if (Command("acMapImageDirectionSize1")->isChecked()) return 0;
  if (Command("acMapImageDirectionSize5")->isChecked()) return 2;
  if (Command("acMapImageDirectionSize10")->isChecked()) return 3;
  if (Command("acMapImageDirectionSize20")->isChecked()) return 4;
  return 1;
}

void TMapWindowHost::SetDirectionSize(QAction *sender) {
  for (const char *name : {"acMapImageDirectionSize1", "acMapImageDirectionSize2", "acMapImageDirectionSize5",
                           "acMapImageDirectionSize10", "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"})
    Command(name)->setChecked(Command(name) == sender);
  const int index = DirectionSizeIndex();
  m_Context.Settings().MapDirectionSize = static_cast<quint8>(index);
  View().Map().SetPhotoDirectionSize(index);
  if (Command("acMapShowDirections")->isChecked()) m_Markers->ResendShownMarkers();
}

void TMapWindowHost::DirectionDisplayChanged() {
  if (!View().Map().IsReady()) return;
  // The page draws the focused image's direction from its marker too.
  const bool focusedDirection = Command("acMapShowFocusedDirection")->isChecked();
  if (Command("acMapShowDirections")->isChecked() || focusedDirection) m_Markers->ResendShownMarkers();
  if (focusedDirection) ShowFocusedImageOnMap(false, true);
}

void TMapWindowHost::SetMarkerToFiles(bool withDirection) {
  const TGeoCoordinate marker = View().Map().GetPosMarkerPosition();
  if (!marker.IsValid()) return;
  TMapAssignment assignment;
  assignment.UseReferenceImage = true;
  assignment.Latitude = marker.Latitude;
  assignment.Longitude = marker.Longitude;
  assignment.TimeZoneOffset = 1000;
  assignment.WithDirection = withDirection;
  // Images without a taken date get the time of the focused track point the marker stands on.
  const std::vector<TImageDataPtr> images = SelectedImages();
  const bool someUndated =
      std::any_of(images.begin(), images.end(), [](const TImageDataPtr &image) { return !image->HasTakenDate(); });
  const TTracksPanel *tracks = someUndated ? TracksPanel() : nullptr;
  const TGpsTrackItem *point = tracks ? tracks->GetFocusedTrackpoint() : nullptr;
  if (point &&
      SameCoordinate(point->Latitude, marker.Latitude, point->Longitude, marker.Longitude, kCoordinateTolerance) &&
      IsValidDateTime(point->Time)) {
    const bool considerDst = m_Context.Settings().TimeZoneConsiderDst;
    std::optional<TWebTimeZone> zone =
        Services ? Services->TimeZoneFromWeb(considerDst, point->Time, marker.Latitude, marker.Longitude)
                 : std::nullopt;
    if (!zone) {
      zone.emplace();
      if (!AskTimeZone || !AskTimeZone(point->Time, zone->Offset, zone->ZoneId)) return;
    }
    assignment.TakenDate = point->Time + zone->Offset;
    assignment.TimeZoneOffset = zone->Offset;
    assignment.TimeZoneId = zone->ZoneId;
  }
  m_Assignment.Assign(assignment);
}

void TMapWindowHost::SetMarkerFromFocusedFile() {
  const TImageDataPtr record = FocusedImage();
  if (!record || !record->HasPosition(0)) return;
  View().Map().SetPosMarkerToPosition(record->GetLatitude(0), record->GetLongitude(0), true, 0);
  m_Assignment.SetReferenceImage(record);
}

TMyExplorerItem *TMapWindowHost::Item(int id) const { return m_Context.FileList().Model().ItemById(id); }

TTracksPanel *TMapWindowHost::TracksPanel() const {
  return qobject_cast<TTracksPanel *>(m_Window.PanelWidget(QStringLiteral("aqdockTracks")));
}

bool TMapWindowHost::Imperial() const { return m_Context.Settings().LengthUnit != 0; }

// --- IMapFileList ---

QList<int> TMapWindowHost::ItemIds() {
  QList<int> ids;
  TFileListSortProxy &proxy = m_Context.FileList().Proxy();
  ids.reserve(proxy.rowCount());
  for (int row = 0; row < proxy.rowCount(); ++row) ids.append(proxy.ItemAtRow(row)->Id);
  return ids;
}

bool TMapWindowHost::IsItemVisible(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && item->Visible;
}

bool TMapWindowHost::IsItemSelected(int id) {
  const TMyExplorerItem *item = Item(id);
  if (!item) return false;
  TFileListPanel &files = m_Context.FileList();
  return files.ReportView()->selectionModel()->isRowSelected(files.Proxy().IndexOf(item).row(), QModelIndex());
}

TImageDataPtr TMapWindowHost::ItemImageData(int id) {
  TMyExplorerItem *item = Item(id);
  return HasImageData(item) ? item->GetImageDataPtr() : nullptr;
}

int TMapWindowHost::FocusedItemId() {
  const TMyExplorerItem *item = m_Context.FileList().FocusedItem();
  return item ? item->Id : -1;
}

int TMapWindowHost::SelectedImageCount() {
  std::vector<TMyExplorerItem *> items;
  m_Context.FileList().GetSelectedItems(items, false);
  return static_cast<int>(items.size());
}

int TMapWindowHost::VisibleFileCount() {
  int count = 0;
  for (int id : ItemIds()) {
    const TMyExplorerItem *item = Item(id);
    if (item->Visible && !item->IsFolder()) ++count;
  }
  return count;
}

bool TMapWindowHost::IsMapShown() {
  const QDockWidget *dock = m_Window.Dock(kMapDock);
  return dock && dock->isVisible() && View().Map().IsReady();
}

bool TMapWindowHost::MarkerShown(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && item->MarkerShown;
}

void TMapWindowHost::SetMarkerShown(int id, bool shown) {
  if (TMyExplorerItem *item = Item(id)) item->MarkerShown = shown;
}

// --- IMapCommandTarget ---

bool TMapWindowHost::IsImageItem(int id) { return HasImageData(Item(id)); }

int TMapWindowHost::FocusedImageId() {
  const TMyExplorerItem *item = m_Context.FileList().FocusedItem();
  return HasImageData(item) ? item->Id : -1;
}

QString TMapWindowHost::ItemFileName(int id) {
  const TMyExplorerItem *item = Item(id);
  return item ? item->GetFilePath() : QString();
}

bool TMapWindowHost::ImageCameraPosition(int id, TGeoCoordinate &position) {
  const TImageDataPtr record = ItemImageData(id);
  if (!record || !record->EnsureLoaded() || !record->HasPosition(0)) return false;
  position = {record->GetLatitude(0), record->GetLongitude(0)};
  return true;
}

void TMapWindowHost::ClearFileSelection() {
  const TFlagScope scope(m_MapOriginatedFocus);
  m_Context.FileList().ClearFileSelection();
}

void TMapWindowHost::FocusFileByName(const QString &fileName) {
  const TFlagScope scope(m_MapOriginatedFocus);
  TFileListSortProxy &proxy = m_Context.FileList().Proxy();
  for (int row = 0; row < proxy.rowCount(); ++row) {
    if (proxy.ItemAtRow(row)->GetFilePath().compare(fileName, Qt::CaseInsensitive) == 0) {
      m_Context.FileList().SelectFileByIndex(row);
      return;
    }
  }
}

void TMapWindowHost::SelectFileFromMap(int id) {
  const TMyExplorerItem *item = Item(id);
  if (!item) return;
  const TFlagScope scope(m_MapOriginatedFocus);
  m_Context.FileList().SelectFileByIndex(m_Context.FileList().Proxy().IndexOf(item).row());
}

void TMapWindowHost::SelectImagesNearby(double distance, const TGeoCoordinate &position) {
  const TFlagScope scope(m_MapOriginatedFocus);
  TFileListPanel &files = m_Context.FileList();
  // Read with progress and Esc; a cancel goes on with the records read so far.
  files.EnsureAllDataRead();
  QItemSelection selection;
  for (int row = 0; row < files.Proxy().rowCount(); ++row) {
    TMyExplorerItem *item = files.Proxy().ItemAtRow(row);
    if (!HasImageData(item)) continue;
    TImageData &record = item->GetImageData();
    if (!record.IsLoaded() || !record.HasPosition(0)) continue;
    if (GeoDistance(true, record.GetLatitude(0), record.GetLongitude(0), position.Latitude, position.Longitude) <
        distance + 0.1) {
      const QModelIndex index = files.Proxy().index(row, 0);
      selection.select(index, index);
    }
  }
  files.ReportView()->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  files.RecountFiles();
}

void TMapWindowHost::SelectImagesById(const QList<int> &ids, bool clearFirst) {
  const TFlagScope scope(m_MapOriginatedFocus);
  TFileListPanel &files = m_Context.FileList();
  QItemSelection selection;
  for (int id : ids) {
    if (const TMyExplorerItem *item = Item(id)) {
      const QModelIndex index = files.Proxy().IndexOf(item);
      if (index.isValid()) selection.select(index, index);
    }
  }
  files.ReportView()->selectionModel()->select(
      selection, (clearFirst ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                     QItemSelectionModel::Rows);
  files.RecountFiles();
}

void TMapWindowHost::AssignPositionToSelected(const TGeoCoordinate &position, double altitude) {
  TMapAssignment assignment;
  assignment.Latitude = position.Latitude;
  assignment.Longitude = position.Longitude;
  assignment.Altitude = altitude;
  m_Assignment.Assign(assignment);
}

void TMapWindowHost::AssignFavoriteToSelected(int favoriteId) {
  const TLocationFavorite *favorite = m_Context.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  TMapAssignment assignment;
  assignment.Latitude = favorite->Latitude;
  assignment.Longitude = favorite->Longitude;
  assignment.Altitude = favorite->Altitude;
  assignment.FavoriteId = favoriteId;
  m_Assignment.Assign(assignment);
}

void TMapWindowHost::AssignFavoriteToNearbyImages(int favoriteId) {
  const TLocationFavorite *favorite = m_Context.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  View().Map().HideMarkerPopup();
  ClearFileSelection();
  SelectImagesNearby(std::max(favorite->Radius, 0), {favorite->Latitude, favorite->Longitude});
  m_Assignment.ApplyFavoriteToSelected(favoriteId);
}

void TMapWindowHost::AssignWaypointToSelected(const QString &waypointId, int fieldNumber) {
  TTracksPanel *tracks = TracksPanel();
  const TGpsTrackItem *point = tracks ? tracks->Tracks().FindItemByIdText(waypointId) : nullptr;
  if (!point) return;
  const TImageDataItemType field = WaypointTargetField(fieldNumber);
  if (field == TImageDataItemType::Dummy) return;
  if (field == TImageDataItemType::GpsCoordinates)
    AssignPositionToSelected({point->Latitude, point->Longitude}, point->Elevation);
  else
    m_Assignment.SetFieldOfSelected(field, point->Name);
}

void TMapWindowHost::PasteImageData(int id) {
  const TImageDataPtr record = ItemImageData(id);
  if (record && PasteData) PasteData(*record);
}

void TMapWindowHost::SelectMapFavorite(int favoriteId) { m_EditPanel->SelectMapFavorite(favoriteId); }

void TMapWindowHost::FavoriteMoved(int favoriteId, const TGeoCoordinate &position) {
  m_FavoriteCommands->FavoriteMoved(favoriteId, position);
}

void TMapWindowHost::ClickedWaypoint(const QString &waypointId) {
  TTracksPanel *tracks = TracksPanel();
  if (!tracks || waypointId.isEmpty()) return;
  if (tracks->GetFocusedWaypointId() == waypointId) {
    tracks->ShowWaypointPopup(waypointId);
    return;
  }
  {
    const TFlagScope scope(m_MapOriginatedFocus);
    SelectWaypointNode(waypointId);
    if (!tracks->acWaypointsAutoHint->isChecked()) tracks->ShowWaypointPopup(waypointId);
  }
  SelectWaypointNode(waypointId);
}

void TMapWindowHost::SelectWaypointNode(const QString &waypointId) {
  TTracksPanel *tracks = TracksPanel();
  const TGpsTrackItem *point = tracks ? tracks->Tracks().FindItemByIdText(waypointId) : nullptr;
  if (!point) return;
  // Scrolling to the node opens the nodes above it.
  tracks->FocusNode(tracks->TreeModel().FindWaypointNode(point), QAbstractItemView::PositionAtCenter);
}

void TMapWindowHost::EditFavorite(int favoriteId) {
  TLocationFavorite *favorite = m_Context.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  m_EditPanel->EditLocationFavorites(favorite, favorite->Name, QStringLiteral("-1"), -10000, favorite->Latitude,
                                     favorite->Longitude);
}

void TMapWindowHost::ShowFavoriteInfoWindow(int favoriteId) {
  TMapFavoritePopupOptions options;
  options.CoordFormat = m_Context.Settings().CoordFormat;
  options.Imperial = Imperial();
  options.Language = GetCurrentLanguage();
  options.SelectedFiles = SelectedImageCount() > 0;
  m_FavoriteCommands->ShowFavoriteInfoWindow(favoriteId, options);
}

void TMapWindowHost::SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &destination) {
  m_Directions->SetDirectionOfSelectedImages(onlyFocused, angle, destination.Latitude, destination.Longitude);
}

void TMapWindowHost::DeleteImageDirection(bool keepAngle) {
  std::vector<TImageDataPtr> images = SelectedImages();
  if (images.empty()) return;
  {
    const TWaitCursorScope wait;
    BeginChange();
    struct TEnd {
      TMapWindowHost &Host;
      ~TEnd() { Host.EndChange(); }
    } end{*this};
    for (const TImageDataPtr &image : images) {
      if (!image->HasPosition(0) || (!image->HasImageDirection() && !image->HasPosition(1))) continue;
      RecordChange(*image);
      image->SetPosition(false, image->GetFileDirectionReference(), image->GetLatitude(0), image->GetLongitude(0),
                         keepAngle ? image->GetImageDirection() : kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate,
                         false);
    }
  }
  ImagesChanged();
}

void TMapWindowHost::PhotoMarkerMoved(int id, const TGeoCoordinate &position) {
  const TFlagScope scope(m_MapOriginatedFocus);
  m_MarkerMove->PhotoMarkerMoved(id, position.Latitude, position.Longitude);
}

void TMapWindowHost::CopyImageData(int id) {
  const TImageDataPtr record = ItemImageData(id);
  if (record && CopyData) CopyData(*record);
}

void TMapWindowHost::ShowImageInfoWindow(int id) {
  const TImageDataPtr record = ItemImageData(id);
  if (!record || !record->EnsureLoaded()) {
    View().Map().HideMarkerPopup();
    return;
  }
  TImageInfoFields fields;
  LoadMapHintFields(m_Context.Settings().MapHintsData, fields);
  TMyExplorerItem &item = *Item(id);
  const QList<TMapInfoRow> rows = MapHintRows(fields, [this, &item](TImageDataItemType field) {
    // The rating column draws stars; the window writes the number.
    if (field == TImageDataItemType::Rating)
      return QString::number(item.GetImageData().GetRating(TImageDataItemType::Rating));
    return m_Context.FileList().Model().GetItemColumnText(item, Ord(field));
  });
  const int focused = FocusedItemId();
  const bool copyToSelected = m_Context.FileList().Counts().VisibleSelected >= 2 || (focused >= 0 && focused != id);
  const bool addDirection = focused == id && !record->HasImageDirection();
  View().Map().ShowMarkerPopup(id, ImagePopupHtml(id, QFileInfo(ItemFileName(id)).fileName(), rows, copyToSelected,
                                                  addDirection, Imperial()));
}

void TMapWindowHost::ShowMapPositionInfoWindow(const TGeoCoordinate &position) {
  m_InfoWindows->Imperial = Imperial();
  m_InfoWindows->ShowMapPositionWindow(position.Latitude, position.Longitude);
}

void TMapWindowHost::ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) {
  m_InfoWindows->ShowClusterPopup(position.Latitude, position.Longitude, ids);
}

void TMapWindowHost::ShowPosMarkerInfoWindow() {
  m_InfoWindows->Imperial = Imperial();
  m_InfoWindows->ShowMapPositionWindow(kUnsetCoordinate, kUnsetCoordinate);
}

void TMapWindowHost::ShowDirectionInfoWindow() { m_InfoWindows->ShowDirectionPopup(); }

void TMapWindowHost::OpenUrl(const QUrl &url) { QDesktopServices::openUrl(url); }

void TMapWindowHost::UpdateMapStatusText(bool focusTrackPoint, bool withFavoriteCircles) {
  if (!HasPanel()) return;
  const TWaitCursorScope wait;
  TGoogleMap &map = View().Map();
  TMapStatusFacts facts;
  facts.Imperial = Imperial();
  const TImageDataPtr record = FocusedImage();
  if (Command("acMapShowFocusedDirection")->isChecked() && record && record->IsLoaded() &&
      record->HasImageDirection()) {
    facts.Direction = record->GetValueText(TImageDataItemType::GpsImageDirection, 0, true, false, false, false,
                                           QString(), 0, QStringLiteral("-"));
    if (record->HasPosition(0) && record->HasPosition(1))
      facts.DirectionLength = GeoDistance(true, record->GetLatitude(0), record->GetLongitude(0),
                                          record->GetLatitude(1), record->GetLongitude(1));
  }
  if (withFavoriteCircles) map.ShowAllFavoriteCircles(false);
  // The position the page last reported: reading it afresh could report a move and refresh again.
  const TGeoCoordinate marker = map.PosMarker();
  if (marker.IsValid()) {
    std::vector<TLocationFavorite *> favorites;
    m_Context.Settings().LocationFavorites().FindInRadius(favorites, false, marker.Latitude, marker.Longitude);
    for (const TLocationFavorite *favorite : favorites)
      facts.Favorites.append({favorite->Id, favorite->Name, static_cast<double>(favorite->Radius),
                              GeoDistance(true, favorite->Latitude, favorite->Longitude, marker.Latitude,
                                          marker.Longitude)});
    if (withFavoriteCircles && m_EditPanel->Command(QStringLiteral("acMapShowFavorites"))->isChecked())
      for (int id : MapStatusFavoriteCircles(facts.Favorites, m_Context.Settings().GetFavoritesCircleMaxRadius()))
        map.ShowFavoriteCircle(id, true);
  }
  if (TTracksPanel *tracks = TracksPanel()) {
    double distance = 0;
    double time = 0;
    TGpsTrackItem *point = marker.IsValid() ? tracks->Tracks().FindNearestItem(distance, time, marker.Latitude,
                                                                                 marker.Longitude, false)
                                            : nullptr;
    const TGpsTrack *track = point ? point->GetTrack() : nullptr;
    if (track && distance < 1000 && !track->IsWaypointList) {
      facts.TrackPoint = TMapStatusTrackPoint{
          distance, time > 0.0001 ? QLocale::system().toString(FromDateTimeValue(time), QLocale::ShortFormat)
                                  : QString()};
      if (focusTrackPoint && tracks->IsTrackpointListVisible() && !m_SkipTrackPointFocusOnce)
        tracks->FocusTrackpoint(point);
    } else if (tracks->IsTrackpointListVisible()) {
      tracks->FocusTrackpoint(nullptr);
    }
  }
  m_SkipTrackPointFocusOnce = false;
  m_Panel->SetStatusText(MapStatusText(facts));
}

// --- IMapDirectionHost ---

TImageDataPtr TMapWindowHost::FocusedImage() {
  const int id = FocusedImageId();
  return id >= 0 ? ItemImageData(id) : nullptr;
}

std::vector<TImageDataPtr> TMapWindowHost::SelectedImages() {
  std::vector<TMyExplorerItem *> items;
  std::vector<TImageDataPtr> records;
  if (!m_Context.FileList().GetSelectedItems(items, true)) return records;
  for (TMyExplorerItem *item : items) records.push_back(item->GetImageDataPtr());
  return records;
}

bool TMapWindowHost::LockDirectionAngle() { return Command("acMapLockDirectionAngle")->isChecked(); }

bool TMapWindowHost::AltHeld() { return QApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

void TMapWindowHost::BeginChange() { m_Context.History().BeginChange(); }

void TMapWindowHost::RecordChange(TImageData &record) {
  const TImageDataPtr shared = record.shared_from_this();
  if (TImageDataQueue *queue = m_Context.SaveQueue()) queue->Remove(shared, true);
  m_Context.History().AddChange(shared);
}

void TMapWindowHost::EndChange() { m_Context.History().EndChange(); }

void TMapWindowHost::DirectionsChanged(bool recentre, bool angleKept) {
  Command("acMapShowFocusedDirection")->setChecked(true);
  View().Map().SetShowSelectedPhotoDirection(true);
  ImagesChanged();
  if (recentre) ShowFocusedImageOnMap(Command("acMapAutoFollowFocused")->isChecked(), false);
  ShowDirectionHints(angleKept, m_Context.Settings().SaveLookAtPos, [this](int number) { return ShowHint(number); });
}

bool TMapWindowHost::ShowHint(int number, const QString &text) {
  return OnShowHint ? OnShowHint(number, text) : ShowNumberedHint(m_Window.Widget(), number, text);
}

// The view angle needs a 35 mm focal length or the camera's crop factor; each model is named once a run.
void TMapWindowHost::HintUnknownCropFactor(TImageData &record) {
  if (!record.HasUnknownCropFactor()) return;
  const QString model = record.GetValue(TImageDataItemType::ExifModel).ToString();
  if (m_HintedCameraModels.contains(model)) return;
  if (ShowHint(5, model)) m_HintedCameraModels.insert(model);
}

// --- IMapMarkerMoveHost ---

bool TMapWindowHost::AddDirectionOnMarkerMove() { return m_Context.Settings().AddDirectionOnMarkerMove; }

void TMapWindowHost::SetAddDirectionOnMarkerMove(bool addDirection) {
  m_Context.Settings().AddDirectionOnMarkerMove = addDirection;
}

std::optional<bool> TMapWindowHost::AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) {
  if (AskMove) return AskMove(fileName, addDirectionDefault);
  TfrmMovePositionOrAddDirection dialog(m_Window.Widget());
  dialog.SetImage(fileName);
  dialog.SetDefaultChoice(addDirectionDefault);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.AddDirection();
}

// --- IMapAssignHost ---

std::optional<std::vector<TImageDataPtr>> TMapWindowHost::SelectedImagesLoaded() {
  if (m_Context.Busy().IsBusy()) return std::nullopt;
  return SelectedImages();
}

void TMapWindowHost::RepaintFileList() { m_Context.FileList().CurrentView()->viewport()->update(); }

void TMapWindowHost::SetWaitCursor(bool on) { quorvel::SetWaitCursor(on); }

TMapAssignSettings TMapWindowHost::AssignSettings() {
  const TSettings &s = m_Context.Settings();
  TMapAssignSettings settings;
  settings.AutoAddAltitude = s.AutoAddAltitude;
  settings.AutoAddAltitudeAskForOverwrite = s.AutoAddAltitudeAskForOverwrite;
  settings.ElevationService = s.ElevationService;
  settings.AutoAddTimezone = s.AutoAddTimezone;
  settings.TimeZoneConsiderDst = s.TimeZoneConsiderDst;
  settings.AutoAddLocationInfo = s.AutoAddLocationInfo;
  settings.AutoAddLocationInfoAskForOverwrite = s.AutoAddLocationInfoAskForOverwrite;
  settings.AutoAddFlickrKeywords = s.AutoAddFlickrKeywords;
  settings.DirectionFromTrackIfEmpty = s.GetImageDirectionFromTrackDirectionIfEmpty;
  settings.KeywordFields = PlaceKeywordFields(s);
  return settings;
}

THeightAnswer TMapWindowHost::AskOverwriteHeight(TImageData &record, double current, double proposed, bool moreFollow,
                                                 bool &emptyFieldsOnly) {
  if (AskHeight) return AskHeight(record, current, proposed, moreFollow, emptyFieldsOnly);
  TfrmOverwriteHeightValue dialog(m_Window.Widget(), {proposed, current});
  dialog.ShowImage(record.GetFileName());
  dialog.SetMultipleImages(moreFollow);
  dialog.SetSetEmptyFieldsOnly(emptyFieldsOnly);
  const int result = dialog.exec();
  emptyFieldsOnly = dialog.GetSetEmptyFieldsOnly();
  switch (result) {
    case TfrmOverwriteHeightValue::mrYes: return THeightAnswer::Yes;
    case TfrmOverwriteHeightValue::mrYesToAll: return THeightAnswer::YesToAll;
    case TfrmOverwriteHeightValue::mrNoToAll: return THeightAnswer::NoToAll;
    case TfrmOverwriteHeightValue::mrNo: return THeightAnswer::No;
    default: return THeightAnswer::Cancel;
  }
}

void TMapWindowHost::ShowError(const QString &text) { m_Window.ShowError(text); }

void TMapWindowHost::SetDefaultDirectionOfSelected() {
  m_Directions->SetDirectionOfSelectedImages(false, m_Directions->DefaultAngle(), kUnsetCoordinate, kUnsetCoordinate);
}

// The map's commands change the selected images; the panels hear of it, and images that gained a
// position get their markers.
void TMapWindowHost::ImagesChanged() {
  m_Context.RecordsChanged({SelectedImages(), kAnyValueChanged, {}});
  m_Markers->ShowImagesOnMap(false, true);
}

void TMapWindowHost::RecordsChanged(const TRecordsChange &change) {
  if (!HasPanel() || !m_Context.HasFileList() || !View().Map().IsReady()) return;
  // A marker shows the position and direction, and sorts the markers' line by the taken date.
  if (!(change.What & (TRecordChange::Position | TRecordChange::Dates | TRecordChange::Saved))) return;
  TFileListModel &model = m_Context.FileList().Model();
  QList<int> ids;
  if (change.Records.empty()) {
    // Undo and redo cannot tell: every marker on the page and the focused image are looked at.
    const int focused = FocusedItemId();
    for (int row = 0; row < model.ItemCount(); ++row) {
      const TMyExplorerItem *item = model.Item(row);
      if (item->MarkerShown || item->Id == focused) ids.append(item->Id);
    }
  } else {
    for (const TMyExplorerItem *item : model.ItemsOfRecords(change.Records)) ids.append(item->Id);
  }
  m_Markers->UpdateImageMarkers(ids);
  // The count of markers on the page.
  m_Context.FileList().RecountFiles();
}

void TMapWindowHost::FollowListItems(TFileListPanel &list) {
  const QPointer<TMapWindowHost> host(this);
  // Another folder, a collection or flat mode: the markers of the items that go go with them.
  list.Model().OnClearing = [host] {
    if (!host) return;
    // The reference image goes with its list item: its height and place names are not copied from
    // a file no longer listed.
    host->m_Assignment.SetReferenceImage(nullptr);
    if (host->HasPanel()) host->m_Markers->RemoveAllMarkers();
  };
  // A file that left the folder takes its marker along at the next poll. One the filter hides keeps
  // it: nothing would send it again when the filter is turned off.
  TFileListModel &model = list.Model();
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this, &model](const QModelIndex &, int first, int last) {
    if (!HasPanel()) return;
    for (int row = first; row <= last; ++row) {
      TMyExplorerItem *item = model.Item(row);
      if (!item || !item->MarkerShown) continue;
      View().Map().QueuePhotoMarkerRemoval(item->Id);
      item->MarkerShown = false;
    }
  });
}

}  // namespace quorvel
