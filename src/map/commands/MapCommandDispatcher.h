#pragma once

#include <QByteArray>

#include "map/page/MapToolCommands.h"

namespace quorvel {

class IMapCommandTarget;
class TGoogleMap;

// Turns the page's commands into the main window's operations. Rejected words and unusable
// addresses raise quorvel::Error, which the map's poll logs and reports.
class TMapCommandDispatcher {
 public:
  TMapCommandDispatcher(TGoogleMap &map, IMapCommandTarget &target) : FMap(map), FTarget(target) {}

  void Handle(TMapToolCommandType command, QByteArray params);

 private:
  void AddDirection(QByteArray &params);
  void ClickedFavorite(QByteArray &params);
  void SelectNearbyImages(QByteArray &params);
  void OpenAttributionLink(const QByteArray &params);

  TGoogleMap &FMap;
  IMapCommandTarget &FTarget;
  bool FFavoriteZoomPending = false;
};

}  // namespace quorvel
