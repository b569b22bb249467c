#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace quorvel {

class TGoogleMap;
class TMapLayer;
class TMapPanel;
class TPanelContext;

// The map-type menus (base layers and WMS overlays of the settings' layers), the overview map,
// zoom control and scale bar switches, and the map dock's caption with the main layer's name.
class TMapLayerCommands : public QObject {
  Q_OBJECT

 public:
  // panel: the map dock's panel; another widget may take its place.
  TMapLayerCommands(TPanelContext &context, TMapPanel *panel, QObject *parent);

  QAction *Command(const QString &name) const { return FActions.value(name); }
  // Sends the settings' main layer; before a page load it waits for the page.
  void SendMainLayer();
  // After a page load: the switches and every WMS overlay marked visible.
  void PageReady();
  void BuildMapTypeMenu(QMenu *menu);
  // A base layer becomes the main layer; a WMS overlay is switched on or off.
  void MapTypeClicked(TMapLayer *layer);
  void ShowOrHideAllLayers(bool show);
  void SetShowOverviewMap(bool show);
  void SetShowZoomControl(bool show);
  void SetShowScaleBar(bool show);
  void UpdateMapDockCaption();

 private:
  QAction *AddCommand(const QString &name, const QString &caption, bool checkable);
  bool PageUsable() const;
  bool HasPanel() const { return !FPanel.isNull(); }
  TGoogleMap &Map() const;

  TPanelContext &FContext;
  QPointer<TMapPanel> FPanel;
  QHash<QString, QAction *> FActions;
  bool FSettingCaption = false;
};

}  // namespace quorvel
