#pragma once

#include <QByteArray>

#include "map/MapToolCommands.h"

namespace quorvel {

class IMapCommandTarget;
class TGoogleMap;

// Turns the page's commands into the main window's operations. Rejected words and unusable
// addresses raise quorvel::Error, which the map's poll logs and reports.
class TMapCommandDispatcher {
 public:
  TMapCommandDispatcher(TGoogleMap &map, IMapCommandTarget &target) : m_Map(map), m_Target(target) {}

  void Handle(TMapToolCommandType command, QByteArray params);

 private:
  void AddDirection(QByteArray &params);
  void ClickedFavorite(QByteArray &params);
  void SelectNearbyImages(QByteArray &params);
  void OpenAttributionLink(const QByteArray &params);

  TGoogleMap &m_Map;
  IMapCommandTarget &m_Target;
  bool m_FavoriteZoomPending = false;
};

}  // namespace quorvel
