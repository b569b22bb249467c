#pragma once

#include <functional>

class QMenu;
class QObject;
class QString;

namespace quorvel {

class TMapLayer;
class TMapLayers;

// The map-type menus of the map panel and of the dialogs' maps, built each time they open. Choosing an
// entry hands its layer's id to chosen, which looks the layer up again; the entry lives no longer than
// receiver.
void AddMapTypeItem(QMenu &menu, const TMapLayer &layer, bool checked, QObject *receiver,
                    const std::function<void(int)> &chosen);
// An entry for each base layer in the list's order, the one named current checked (without regard to case).
void AddBaseLayerItems(QMenu &menu, const TMapLayers &layers, const QString &current, QObject *receiver,
                       const std::function<void(int)> &chosen);

}  // namespace quorvel
