// The map's options and where it stood, between the settings and the map's commands: checked from the
// settings at start and after a configuration was restored, written back before the settings are saved.
#include "mainwindow/map/ui/MapWindowHost.h"

#include <QAction>

#include <algorithm>
#include <iterator>

#include "mainwindow/map/ui/MapLayerCommands.h"
#include "mainwindow/window/ui/PanelContext.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

// The window's map commands that each mirror one [Map] key.
struct TMapTick {
  const char *Command;
  bool TMapKeys::*Key;
};
constexpr TMapTick kTicks[] = {
    {"acMapAutoFollowFocused", &TMapKeys::FollowFocusedImage},
    {"acMapShowFocusedDirection", &TMapKeys::ShowFocusedDirection},
    {"acMapLockDirectionAngle", &TMapKeys::LockDirectionAngle},
    {"acMapImageDirectionSizeUsePOVIfAvailable", &TMapKeys::MapDirectionSizeUsePOVIfAvailable},
    {"acMapUseClustering", &TMapKeys::MarkerClustering},
    {"acMapFileAutoHint", &TMapKeys::MapAutoHint},
};

// The map panel's own commands; unchecking a favourites command hides them on the page at once.
constexpr TMapTick kPanelTicks[] = {
    {"acMapShowFavorites", &TMapKeys::ShowFavorites},
    {"acMapShowFavoritesLabels", &TMapKeys::ShowFavoritesLabels},
};

constexpr const char *kDirectionSizes[] = {"acMapImageDirectionSize1",  "acMapImageDirectionSize2",
                                           "acMapImageDirectionSize5",  "acMapImageDirectionSize10",
                                           "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"};

}  // namespace

void TMapWindowHost::ApplyOptionSettings() {
  const TSettings &s = FContext.Settings();
  for (const TMapTick &tick : kTicks) Command(tick.Command)->setChecked(s.*tick.Key);
  for (int i = 0; i < static_cast<int>(std::size(kDirectionSizes)); ++i)
    Command(kDirectionSizes[i])->setChecked(i == std::min<int>(s.MapDirectionSize, 5));
  if (FLayerCommands) FLayerCommands->Command(QStringLiteral("acMapShowOverviewMap"))->setChecked(s.ShowOverviewMap);
  if (!FEditPanel) return;
  for (const TMapTick &tick : kPanelTicks)
    FEditPanel->Command(QString::fromLatin1(tick.Command))->setChecked(s.*tick.Key);
}

void TMapWindowHost::StoreOptionSettings() {
  TSettings &s = FContext.Settings();
  for (const TMapTick &tick : kTicks) s.*tick.Key = Command(tick.Command)->isChecked();
  s.MapDirectionSize = static_cast<quint8>(DirectionSizeIndex());
  if (!HasPanel()) return;
  s.ShowPositionMarker = FEditPanel->Command(QStringLiteral("acMapShowDragMarker"))->isChecked();
  const TGoogleMap &map = View().Map();
  // A page that never stood anywhere keeps the last place a page stood.
  if (!map.IsReady()) return;
  const TGeoCoordinate centre = map.Center();
  if (centre.IsValid()) {
    s.MapLastLatitude = centre.Latitude;
    s.MapLastLongitude = centre.Longitude;
  }
  s.MapLastZoomLevel = map.ZoomLevel();
}

}  // namespace quorvel
