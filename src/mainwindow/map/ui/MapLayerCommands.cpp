#include "mainwindow/map/ui/MapLayerCommands.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "common/TextCatalog.h"
#include "common/Translation.h"
#include "mainwindow/window/ui/PanelContext.h"
#include "map/MapLayers.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

const QString kMapDock = QStringLiteral("aqdockMap");

}  // namespace

TMapLayerCommands::TMapLayerCommands(TPanelContext &context, TMapPanel *panel, QObject *parent)
    : QObject(parent), m_Context(context), m_Panel(panel) {
  TSettings &s = context.Settings();
  QAction *zoom = AddCommand(QStringLiteral("acMapZoomControlVisible"), QStringLiteral("Show Zoom Control"), true);
  QAction *scale = AddCommand(QStringLiteral("acMapScaleBarVisible"), QStringLiteral("Show Scale Bar"), true);
  QAction *overview = AddCommand(QStringLiteral("acMapShowOverviewMap"), QStringLiteral("Show Overview Map"), true);
  QAction *showAll = AddCommand(QStringLiteral("acMapCustomLayersShowAll"), QStringLiteral("Show All Overlays"), false);
  QAction *hideAll = AddCommand(QStringLiteral("acMapCustomLayersHideAll"), QStringLiteral("Hide All Overlays"), false);
  zoom->setChecked(s.ShowZoomControl);
  scale->setChecked(s.ScaleBarVisible);
  overview->setChecked(s.ShowOverviewMap);
  connect(zoom, &QAction::triggered, this, [this] { SetShowZoomControl(!m_Context.Settings().ShowZoomControl); });
  connect(scale, &QAction::triggered, this, [this] { SetShowScaleBar(!m_Context.Settings().ScaleBarVisible); });
  connect(overview, &QAction::triggered, this, [this, overview] {
    m_Context.Settings().ShowOverviewMap = overview->isChecked();
    if (HasPanel()) Map().ShowOverviewMap(overview->isChecked());
  });
  connect(showAll, &QAction::triggered, this, [this] { ShowOrHideAllLayers(true); });
  connect(hideAll, &QAction::triggered, this, [this] { ShowOrHideAllLayers(false); });

  // The map menu and the panel's toolbar each get a map-type submenu, built when it opens.
  auto *menuType = new QMenu(TranslateText(QStringLiteral("Map Type")), m_Context.Window().Widget());
  menuType->setObjectName(QStringLiteral("mnusubMapType"));
  connect(menuType, &QMenu::aboutToShow, this, [this, menuType] { BuildMapTypeMenu(menuType); });
  if (QMenu *map = m_Context.Menu(QStringLiteral("mnuMap"))) {
    map->addSeparator();
    map->addMenu(menuType);
    for (QAction *action : {zoom, scale, overview, showAll, hideAll}) map->addAction(action);
  }
  if (HasPanel()) {
    QToolBar *bar = m_Panel->tbMapTop();
    auto *toolMenu = new QMenu(bar);
    toolMenu->setObjectName(QStringLiteral("tbsubMapTypeMenu"));
    connect(toolMenu, &QMenu::aboutToShow, this, [this, toolMenu] { BuildMapTypeMenu(toolMenu); });
    auto *button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("tbsubMapType"));
    button->setText(TranslateText(QStringLiteral("Map Type")));
    button->setToolTip(button->text());
    button->setMenu(toolMenu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
  }
  m_Context.Commands().AddStatesListener([this, menuType](const QHash<QString, bool> &states) {
    for (auto it = m_Actions.cbegin(); it != m_Actions.cend(); ++it)
      if (states.contains(it.key())) it.value()->setEnabled(states.value(it.key()));
    if (states.contains(QStringLiteral("mnusubMapType")))
      menuType->menuAction()->setEnabled(states.value(QStringLiteral("mnusubMapType")));
    if (HasPanel() && states.contains(QStringLiteral("tbsubMapType")))
      if (auto *button = m_Panel->findChild<QToolButton *>(QStringLiteral("tbsubMapType")))
        button->setEnabled(states.value(QStringLiteral("tbsubMapType")));
  });
  // A change of language sets the plain caption again.
  if (QDockWidget *dock = m_Context.Window().Dock(kMapDock))
    connect(dock, &QDockWidget::windowTitleChanged, this, [this] {
      if (!m_SettingCaption) UpdateMapDockCaption();
    });
  UpdateMapDockCaption();
}

QAction *TMapLayerCommands::AddCommand(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(TranslateText(caption), m_Context.Window().Widget());
  action->setObjectName(name);
  action->setCheckable(checkable);
  m_Context.Window().Widget()->addAction(action);
  m_Actions.insert(name, action);
  return action;
}

bool TMapLayerCommands::PageUsable() const { return HasPanel(); }

TGoogleMap &TMapLayerCommands::Map() const { return m_Panel->View().Map(); }

void TMapLayerCommands::SendMainLayer() {
  if (!PageUsable()) return;
  const TMapLayer *layer = m_Context.Settings().MapLayers().GetMainLayer();
  if (layer) Map().SetMainLayer(layer->Id, layer->Name, layer->Url, layer->Options);
  UpdateMapDockCaption();
}

void TMapLayerCommands::PageReady() {
  if (!PageUsable()) return;
  SetShowScaleBar(m_Context.Settings().ScaleBarVisible);
  SetShowZoomControl(m_Context.Settings().ShowZoomControl);
  TGoogleMap &map = Map();
  if (m_Context.Settings().ShowOverviewMap) map.ShowOverviewMap(true);
  const TMapLayers &layers = m_Context.Settings().MapLayers();
  for (int i = 0; i < layers.GetCount(); ++i) {
    const TMapLayer *layer = layers.GetItem(i);
    if (layer->Wms && layer->Visible) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
  }
}

void TMapLayerCommands::BuildMapTypeMenu(QMenu *menu) {
  menu->clear();
  const TMapLayers &layers = m_Context.Settings().MapLayers();
  const QString mainName = HasPanel() ? Map().MainLayerName() : layers.GetMainLayerName();
  const auto add = [this, menu](TMapLayer *layer, bool checked) {
    QAction *item = menu->addAction(layer->Name);
    item->setCheckable(true);
    item->setChecked(checked);
    const int id = layer->Id;
    connect(item, &QAction::triggered, this, [this, id] {
      if (TMapLayer *chosen = m_Context.Settings().MapLayers().FindById(id)) MapTypeClicked(chosen);
    });
  };
  for (int i = 0; i < layers.GetCount(); ++i) {
    TMapLayer *layer = layers.GetItem(i);
    if (layer->IsBaseLayer()) add(layer, layer->Name.compare(mainName, Qt::CaseInsensitive) == 0);
  }
  menu->addSeparator();
  for (int i = 0; i < layers.GetCount(); ++i) {
    TMapLayer *layer = layers.GetItem(i);
    if (layer->Wms) add(layer, layer->Visible || layer->Name.compare(mainName, Qt::CaseInsensitive) == 0);
  }
}

void TMapLayerCommands::MapTypeClicked(TMapLayer *layer) {
  if (!PageUsable()) return;
  TGoogleMap &map = Map();
  if (layer->Wms) {
    layer->Visible = !layer->Visible;
    if (layer->Visible) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
    else map.RemoveWmsLayer(layer->Id);
    return;
  }
  m_Context.Settings().MapLayers().SelectMainLayer(layer);
  map.SetMainLayer(layer->Id, layer->Name, layer->Url, layer->Options);
  UpdateMapDockCaption();
}

// Overlays only: marking every layer visible would make every base layer "main".
void TMapLayerCommands::ShowOrHideAllLayers(bool show) {
  TMapLayers &layers = m_Context.Settings().MapLayers();
  for (int i = 0; i < layers.GetCount(); ++i) {
    TMapLayer *layer = layers.GetItem(i);
    if (layer->IsBaseLayer() || layer->Visible == show) continue;
    layer->Visible = show;
    if (!layer->Wms || !PageUsable()) continue;
    TGoogleMap &map = Map();
    if (show) map.AddWmsLayer(layer->Id, layer->Name, layer->Url, layer->Options);
    else map.RemoveWmsLayer(layer->Id);
  }
}

void TMapLayerCommands::SetShowZoomControl(bool show) {
  m_Context.Settings().ShowZoomControl = show;
  Command(QStringLiteral("acMapZoomControlVisible"))->setChecked(show);
  if (PageUsable()) Map().ShowZoomControl(show);
}

void TMapLayerCommands::SetShowScaleBar(bool show) {
  m_Context.Settings().ScaleBarVisible = show;
  Command(QStringLiteral("acMapScaleBarVisible"))->setChecked(show);
  if (PageUsable()) Map().ShowScaleBar(show, m_Context.Settings().LengthUnit == 0);
}

void TMapLayerCommands::UpdateMapDockCaption() {
  QDockWidget *dock = m_Context.Window().Dock(kMapDock);
  if (!dock) return;
  const QString name = HasPanel() ? Map().MainLayerName()
                                         : m_Context.Settings().MapLayers().GetMainLayerName();
  m_SettingCaption = true;
  dock->setWindowTitle(name.isEmpty() ? GetCatalogText(1188) : GetCatalogText(1188) + QStringLiteral(" - ") + name);
  m_SettingCaption = false;
}

}  // namespace quorvel
