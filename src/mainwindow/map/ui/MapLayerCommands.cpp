/*
 * Keeps the settings' layers and switches, the checkable commands and the map page in step. A
 * switch is written to the settings first, then to its command, and then to the page if the panel
 * still exists, so a choice made without a panel is kept. After a page load, PageReady sends the
 * switches and the visible WMS overlays from the settings again. The type menus are built from the
 * same layers each time they open, and the dock's caption follows the main layer.
 */
#include "mainwindow/map/ui/MapLayerCommands.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>

#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/ui/ToolBarMenuButton.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/layers/MapLayers.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapTypeMenu.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"

namespace quorvel {

TMapLayerCommands::TMapLayerCommands(TPanelContext &context, TMapPanel *panel, QObject *parent)
    : QObject(parent), FContext(context), FPanel(panel) {
  TSettings &s = context.Settings();
  QAction *zoom = AddCommand(QStringLiteral("acMapZoomControlVisible"), QStringLiteral("Show Zoom Control"), true);
  QAction *scale = AddCommand(QStringLiteral("acMapScaleBarVisible"), QStringLiteral("Show Scale Bar"), true);
  QAction *overview = AddCommand(QStringLiteral("acMapShowOverviewMap"), QStringLiteral("Show Overview Map"), true);
  QAction *showAll = AddCommand(QStringLiteral("acMapCustomLayersShowAll"), QStringLiteral("Show All Overlays"), false);
  QAction *hideAll = AddCommand(QStringLiteral("acMapCustomLayersHideAll"), QStringLiteral("Hide All Overlays"), false);
  zoom->setChecked(s.ShowZoomControl);
  scale->setChecked(s.ScaleBarVisible);
  overview->setChecked(s.ShowOverviewMap);
  // A checkable action has already flipped its own tick when triggered() arrives. The new value is
  // taken from the setting instead, and SetShowZoomControl then sets the tick to match: a setting
  // of true becomes false and the command ends unchecked.
  connect(zoom, &QAction::triggered, this, [this] { SetShowZoomControl(!FContext.Settings().ShowZoomControl); });
  connect(scale, &QAction::triggered, this, [this] { SetShowScaleBar(!FContext.Settings().ScaleBarVisible); });
  connect(overview, &QAction::triggered, this, [this](bool checked) { SetShowOverviewMap(checked); });
  connect(showAll, &QAction::triggered, this, [this] { ShowOrHideAllLayers(true); });
  connect(hideAll, &QAction::triggered, this, [this] { ShowOrHideAllLayers(false); });

  // The map menu and the panel's toolbar each get a map-type submenu, built when it opens.
  auto *menuType = new QMenu(TranslateText(QStringLiteral("Map Type")), FContext.Window().Widget());
  menuType->setObjectName(QStringLiteral("mnusubMapType"));
  connect(menuType, &QMenu::aboutToShow, this, [this, menuType] { BuildMapTypeMenu(menuType); });
  // Without a map menu the commands still exist as the window's actions and can be found through
  // Command().
  if (QMenu *map = FContext.Menu(QStringLiteral("mnuMap"))) {
    map->addSeparator();
    map->addMenu(menuType);
    for (QAction *action : {zoom, scale, overview, showAll, hideAll}) map->addAction(action);
  }
  // A QPointer, because the listener below keeps it and can run after the toolbar and its action
  // are gone; it is null by then. It also stays null when there was no panel.
  QPointer<QAction> toolType;
  if (HasPanel()) {
    QToolBar *bar = FPanel->tbMapTop();
    auto *toolMenu = new QMenu(menuType->title(), bar);
    toolMenu->setObjectName(QStringLiteral("tbsubMapTypeMenu"));
    connect(toolMenu, &QMenu::aboutToShow, this, [this, toolMenu] { BuildMapTypeMenu(toolMenu); });
    toolType = AddToolBarMenuButton(*bar, QStringLiteral("tbsubMapType"), nullptr, toolMenu);
  }
  // The states may name just some of the commands; one that is not in them keeps its enabled
  // state.
  FContext.Commands().AddStatesListener([this, menuType, toolType](const QHash<QString, bool> &states) {
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it)
      if (states.contains(it.key())) it.value()->setEnabled(states.value(it.key()));
    if (states.contains(QStringLiteral("mnusubMapType")))
      menuType->menuAction()->setEnabled(states.value(QStringLiteral("mnusubMapType")));
    if (toolType && states.contains(QStringLiteral("tbsubMapType")))
      toolType->setEnabled(states.value(QStringLiteral("tbsubMapType")));
  });
  // A change of language sets the plain caption again.
  if (QDockWidget *dock = FContext.Window().Dock(MapDockName()))
    connect(dock, &QDockWidget::windowTitleChanged, this, [this] {
      // The flag is set while UpdateMapDockCaption changes the title itself. Without it, each
      // caption set there would start another update from inside the first.
      if (!FSettingCaption) UpdateMapDockCaption();
    });
  UpdateMapDockCaption();
}

// The window owns the action, and its name is the key in FActions. The setters use the result of
// Command() without a null test, so their names must match the ones added in the constructor.
QAction *TMapLayerCommands::AddCommand(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(TranslateText(caption), FContext.Window().Widget());
  action->setObjectName(name);
  action->setCheckable(checkable);
  FContext.Window().Widget()->addAction(action);
  FActions.insert(name, action);
  return action;
}

// Map() follows FPanel without a test of its own, so callers ask this or HasPanel() first.
bool TMapLayerCommands::PageUsable() const { return HasPanel(); }

TGoogleMap &TMapLayerCommands::Map() const { return FPanel->View().Map(); }

void TMapLayerCommands::SendMainLayer() {
  if (!PageUsable()) return;
  const TMapLayer *layer = FContext.Settings().MapLayers().GetMainLayer();
  if (layer) Map().SetMainLayer(*layer);
  // Runs even when the settings have no main layer, because the caption then still shows the name
  // the map reports.
  UpdateMapDockCaption();
}

void TMapLayerCommands::PageReady() {
  if (!PageUsable()) return;
  // The two setters write back the value they are given, but also tick the command and send the
  // state to the new page. The overview map is sent only when it is on.
  SetShowScaleBar(FContext.Settings().ScaleBarVisible);
  SetShowZoomControl(FContext.Settings().ShowZoomControl);
  TGoogleMap &map = Map();
  if (FContext.Settings().ShowOverviewMap) map.ShowOverviewMap(true);
  const TMapLayers &layers = FContext.Settings().MapLayers();
  for (int i = 0; i < layers.GetCount(); ++i) {
    const TMapLayer *layer = layers.GetItem(i);
    if (layer->Wms && layer->Visible) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
  }
}

void TMapLayerCommands::BuildMapTypeMenu(QMenu *menu) {
  menu->clear();
  const TMapLayers &layers = FContext.Settings().MapLayers();
  const QString mainName = HasPanel() ? Map().MainLayerName() : layers.GetMainLayerName();
  // The menu items carry the layer's id and look it up again on the click, so a layer that has
  // left the settings since the menu opened is ignored.
  const auto chosen = [this](int id) {
    if (TMapLayer *layer = FContext.Settings().MapLayers().FindById(id)) MapTypeClicked(layer);
  };
  AddBaseLayerItems(*menu, layers, mainName, this, chosen);
  menu->addSeparator();
  for (int i = 0; i < layers.GetCount(); ++i) {
    const TMapLayer *layer = layers.GetItem(i);
    if (layer->Wms)
      AddMapTypeItem(*menu, *layer, layer->Visible || layer->Name.compare(mainName, Qt::CaseInsensitive) == 0, this,
                     chosen);
  }
}

void TMapLayerCommands::MapTypeClicked(TMapLayer *layer) {
  // Without a panel nothing changes, not even the settings, whereas ShowOrHideAllLayers changes
  // the marks in that case too.
  if (!PageUsable()) return;
  TGoogleMap &map = Map();
  if (layer->Wms) {
    layer->Visible = !layer->Visible;
    if (layer->Visible) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
    else map.RemoveWmsLayer(layer->Id);
    // An overlay leaves the main layer as it is, so the caption needs no update.
    return;
  }
  FContext.Settings().MapLayers().SelectMainLayer(layer);
  map.SetMainLayer(*layer);
  // Has to follow SetMainLayer, since the caption takes its name from the map.
  UpdateMapDockCaption();
}

// Overlays only: marking every layer visible would make every base layer "main".
void TMapLayerCommands::ShowOrHideAllLayers(bool show) {
  TMapLayers &layers = FContext.Settings().MapLayers();
  for (int i = 0; i < layers.GetCount(); ++i) {
    TMapLayer *layer = layers.GetItem(i);
    // Overlays already in the wanted state are passed over, so none is sent to the page twice:
    // with two of three shown, showing all sends one.
    if (layer->IsBaseLayer() || layer->Visible == show) continue;
    layer->Visible = show;
    // An overlay that is not WMS has just its mark changed here; the page is not told.
    if (!layer->Wms || !PageUsable()) continue;
    TGoogleMap &map = Map();
    if (show) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
    else map.RemoveWmsLayer(layer->Id);
  }
}

void TMapLayerCommands::SetShowZoomControl(bool show) {
  FContext.Settings().ShowZoomControl = show;
  Command(QStringLiteral("acMapZoomControlVisible"))->setChecked(show);
  if (PageUsable()) Map().ShowZoomControl(show);
}

void TMapLayerCommands::SetShowOverviewMap(bool show) {
  FContext.Settings().ShowOverviewMap = show;
  Command(QStringLiteral("acMapShowOverviewMap"))->setChecked(show);
  if (PageUsable()) Map().ShowOverviewMap(show);
}

void TMapLayerCommands::SetShowScaleBar(bool show) {
  FContext.Settings().ScaleBarVisible = show;
  Command(QStringLiteral("acMapScaleBarVisible"))->setChecked(show);
  // The unit goes along as a flag with this call, so a later change of the length unit needs
  // another call to reach the scale bar.
  if (PageUsable()) Map().ShowScaleBar(show, FContext.Settings().LengthUnit == 0);
}

void TMapLayerCommands::UpdateMapDockCaption() {
  QDockWidget *dock = FContext.Window().Dock(MapDockName());
  if (!dock) return;
  const QString name = HasPanel() ? Map().MainLayerName()
                                         : FContext.Settings().MapLayers().GetMainLayerName();
  FSettingCaption = true;
  // With a main layer named Terrain the title is the catalog's caption followed by " - Terrain";
  // an empty name leaves the caption alone.
  dock->setWindowTitle(name.isEmpty() ? GetCatalogText(1188) : GetCatalogText(1188) + QStringLiteral(" - ") + name);
  FSettingCaption = false;
}

}  // namespace quorvel
