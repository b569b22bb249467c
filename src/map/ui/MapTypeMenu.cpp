/*
 * Fills a menu with checkable entries for map layers and reports the chosen one by its id.
 */
#include "map/ui/MapTypeMenu.h"

#include "map/layers/MapLayers.h"

#include <QAction>
#include <QMenu>

namespace quorvel {

void AddMapTypeItem(QMenu &menu, const TMapLayer &layer, bool checked, QObject *receiver,
                    const std::function<void(int)> &chosen) {
  QAction *item = menu.addAction(layer.Name);
  item->setCheckable(true);
  item->setChecked(checked);
  // Captures copies of the id and the callback, not the layer, so the handler holds no reference
  // to a layer that may go.
  QObject::connect(item, &QAction::triggered, receiver, [chosen, id = layer.Id] { chosen(id); });
}

void AddBaseLayerItems(QMenu &menu, const TMapLayers &layers, const QString &current, QObject *receiver,
                       const std::function<void(int)> &chosen) {
  for (int i = 0; i < layers.GetCount(); ++i) {
    const TMapLayer *layer = layers.GetItem(i);
    // Other layers are skipped; if no name matches current, nothing is checked.
    if (layer->IsBaseLayer())
      AddMapTypeItem(menu, *layer, layer->Name.compare(current, Qt::CaseInsensitive) == 0, receiver, chosen);
  }
}

}  // namespace quorvel
