// The map's options and where it stood, between the settings and the map's commands: checked from the
// settings at start and after a configuration was restored, written back before the settings are saved.
// An option that turns reaches an open page as it does from its menu; a page still to load takes them
// all from the commands and the settings when it is ready.
#include "mainwindow/map/ui/MapWindowHost.h"

#include <QAction>

#include <algorithm>
#include <iterator>

#include "mainwindow/map/ui/MapLayerCommands.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/layers/MapLayers.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapLogPanel.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"

namespace quorvel {

namespace {

// An option of the map panel or of the map menu's layer commands, with its owner's handler.
template <class TOwner>
struct TOwnedOption {
  const char *Command;
  // Points at one bool of TMapKeys. The loops below apply it to a TSettings, so a setting reached
  // this way has to be a member of TMapKeys.
  bool TMapKeys::*Key;
  // Used when the page is live, in place of setChecked: bringing the command's check along is then
  // left to the owner.
  void (TOwner::*Set)(bool on);
};

// These entries need the map panel: both applying and storing pass over them once another widget
// has taken the dock.
constexpr TOwnedOption<TMapEditPanel> kPanelOptions[] = {
    {"acMapShowFavorites", &TMapKeys::ShowFavorites, &TMapEditPanel::ShowFavoritesOnMap},
    {"acMapShowFavoritesLabels", &TMapKeys::ShowFavoritesLabels, &TMapEditPanel::SetShowFavoriteLabels},
    {"acMapShowDragMarker", &TMapKeys::ShowPositionMarker, &TMapEditPanel::ShowPositionMarker},
};

constexpr TOwnedOption<TMapLayerCommands> kLayerOptions[] = {
    {"acMapShowOverviewMap", &TMapKeys::ShowOverviewMap, &TMapLayerCommands::SetShowOverviewMap},
    {"acMapZoomControlVisible", &TMapKeys::ShowZoomControl, &TMapLayerCommands::SetShowZoomControl},
    {"acMapScaleBarVisible", &TMapKeys::ScaleBarVisible, &TMapLayerCommands::SetShowScaleBar},
};

// The log redraws itself; hidden, it only keeps the choice.
constexpr TOwnedOption<TMapLogPanel> kLogOptions[] = {
    {"acMapLogShowErrorsOnly", &TMapKeys::MapLogShowErrorsOnly, &TMapLogPanel::SetShowErrorsOnly},
    {"acMapLogShowDateAndTime", &TMapKeys::MapLogShowDateAndTime, &TMapLogPanel::SetShowDateAndTime},
};

// The position in this array is the number kept in MapDirectionSize and sent to the page, so the
// order is part of the saved format. For instance acMapImageDirectionSize5 is stored as 2. A new
// size put in the middle would change the meaning of numbers already saved.
constexpr const char *kDirectionSizes[] = {"acMapImageDirectionSize1",  "acMapImageDirectionSize2",
                                           "acMapImageDirectionSize5",  "acMapImageDirectionSize10",
                                           "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"};

// N is deduced from the array, so a table can grow without a count to keep in step. With live the
// owner's handler is called, without it just the check is set.
template <class TOwner, std::size_t N>
void ApplyOwnedOptions(TOwner &owner, const TOwnedOption<TOwner> (&options)[N], const TSettings &s, bool live) {
  for (const TOwnedOption<TOwner> &option : options) {
    QAction *command = owner.Command(QString::fromLatin1(option.Command));
    const bool on = s.*option.Key;
    // An option that already stands as the settings want it is skipped, which spares an open page
    // a needless call.
    if (command->isChecked() == on) continue;
    if (live) (owner.*option.Set)(on);
    else command->setChecked(on);
  }
}

// The reverse way: the command's check is the truth here and overwrites whatever the settings
// held.
template <class TOwner, std::size_t N>
void StoreOwnedOptions(const TOwner &owner, const TOwnedOption<TOwner> (&options)[N], TSettings &s) {
  for (const TOwnedOption<TOwner> &option : options)
    s.*option.Key = owner.Command(QString::fromLatin1(option.Command))->isChecked();
}

}  // namespace

// A null handler means that the page hears nothing when the option turns; its check is still
// applied from and stored to the settings like the others.
const TMapWindowHost::TOption TMapWindowHost::kOptions[] = {
    {"acMapAutoFollowFocused", &TMapKeys::FollowFocusedImage, &TMapWindowHost::FollowFocusedChanged},
    {"acMapShowFocusedDirection", &TMapKeys::ShowFocusedDirection, &TMapWindowHost::FocusedDirectionChanged},
    {"acMapLockDirectionAngle", &TMapKeys::LockDirectionAngle, nullptr},
    {"acMapImageDirectionSizeUsePOVIfAvailable", &TMapKeys::MapDirectionSizeUsePOVIfAvailable,
     &TMapWindowHost::DirectionUsePovChanged},
    {"acMapUseClustering", &TMapKeys::MarkerClustering, &TMapWindowHost::ClusteringChanged},
    {"acMapFileAutoHint", &TMapKeys::MapAutoHint, &TMapWindowHost::FileAutoHintChanged},
};

void TMapWindowHost::ConnectOptionCommands() {
  for (const TOption &option : kOptions) {
    // Calling through a null member pointer would be undefined, so the entry without a handler
    // gets no connection.
    if (!option.Changed) continue;
    // triggered comes from a use of the command and not from setChecked. ApplyOptionSettings can
    // therefore set checks without running these handlers, and has to call them itself. The panel
    // is tested at each use because the handlers reach the page through it.
    connect(Command(option.Command), &QAction::triggered, this, [this, changed = option.Changed](bool checked) {
      if (HasPanel()) (this->*changed)(checked);
    });
  }
  for (const char *name : kDirectionSizes) {
    QAction *size = Command(name);
    // The action itself is passed on rather than the checked flag, since choosing a size also has
    // to clear the other five.
    connect(size, &QAction::triggered, this, [this, size] {
      if (HasPanel()) SetDirectionSize(size);
    });
  }
}

void TMapWindowHost::FollowFocusedChanged(bool on) { View().Map().SetAutoFollowFocused(on); }

void TMapWindowHost::FocusedDirectionChanged(bool on) {
  // The markers object and the page each hold this choice, so both are told; with one of them left
  // out they would disagree about the focused image's direction.
  FMarkers->ShowFocusedDirection = on;
  View().Map().SetShowSelectedPhotoDirection(on);
}

void TMapWindowHost::DirectionUsePovChanged(bool on) { View().Map().SetPhotoDirectionUsePov(on); }

void TMapWindowHost::ClusteringChanged(bool on) {
  // The setting is written at once, before the page is told, while the handlers beside this one
  // leave theirs to StoreOptionSettings.
  FContext.Settings().MarkerClustering = on;
  View().Map().SetUseClustering(on);
}

void TMapWindowHost::FileAutoHintChanged(bool on) {
  // Item ids start at 0 here, a negative one meaning that nothing is focused. Turning the hint on
  // without a focused file therefore takes the other branch and hides the popup, just as turning
  // it off does.
  if (on && FFiles->FocusedItemId() >= 0) FCommandTarget->ShowImageInfoWindow(FFiles->FocusedItemId());
  else View().Map().HideMarkerPopup();
}

int TMapWindowHost::DirectionSizeIndex() const {
  for (int i = 0; i < static_cast<int>(std::size(kDirectionSizes)); ++i)
    if (Command(kDirectionSizes[i])->isChecked()) return i;
  // With no size checked the second entry, acMapImageDirectionSize2, counts as chosen.
  return 1;
}

void TMapWindowHost::CheckDirectionSize(const QAction *size) {
  // Compares action pointers, so exactly the given size ends up checked and the rest are cleared,
  // whatever stood before.
  for (const char *name : kDirectionSizes) Command(name)->setChecked(Command(name) == size);
}

void TMapWindowHost::SetDirectionSize(QAction *sender) {
  // The check has to move first, because the index on the next line is read back from the checks.
  // Choosing acMapImageDirectionSize10 gives index 3, which goes to both the settings and the
  // page.
  CheckDirectionSize(sender);
  const int index = DirectionSizeIndex();
  FContext.Settings().MapDirectionSize = static_cast<quint8>(index);
  View().Map().SetPhotoDirectionSize(index);
  // Markers already on the page are sent again for the new size, which is worth doing only while
  // directions are shown.
  if (Command("acMapShowDirections")->isChecked()) FMarkers->ResendShownMarkers();
}

void TMapWindowHost::ApplyOptionSettings() {
  const TSettings &s = FContext.Settings();
  // Without a ready page the commands are just checked; the handlers that talk to the page are
  // left out.
  const bool live = HasPanel() && View().Map().IsReady();
  for (const TOption &option : kOptions) {
    QAction *command = Command(option.Command);
    const bool on = s.*option.Key;
    if (command->isChecked() == on) continue;
    // The check is set before the handler runs, so code that reads the command from within it sees
    // the new value.
    command->setChecked(on);
    if (live && option.Changed) (this->*option.Changed)(on);
  }
  // A stored number above 5 is taken as 5, which keeps the index inside the array: 9 selects
  // acMapImageDirectionSizeSizeToMap.
  QAction *size = Command(kDirectionSizes[std::min<int>(s.MapDirectionSize, 5)]);
  if (!size->isChecked()) {
    if (live) SetDirectionSize(size);
    else CheckDirectionSize(size);
  }
  if (FLayerCommands) {
    ApplyOwnedOptions(*FLayerCommands, kLayerOptions, s, live);
    const TMapLayer *layer = FContext.Settings().MapLayers().GetMainLayer();
    // The layer is sent only when its name differs from the one the page shows, so applying
    // unchanged settings does not send the base map again.
    if (live && layer && layer->Name != View().Map().MainLayerName()) FLayerCommands->SendMainLayer();
  }
  if (FLogPanel) ApplyOwnedOptions(*FLogPanel, kLogOptions, s, true);
  // The edit panel goes with the map panel when another widget takes the dock.
  if (HasPanel() && FEditPanel) ApplyOwnedOptions(*FEditPanel, kPanelOptions, s, live);
}

void TMapWindowHost::StoreOptionSettings() {
  TSettings &s = FContext.Settings();
  for (const TOption &option : kOptions) s.*option.Key = Command(option.Command)->isChecked();
  // This writes 1 when no size is checked, following the fallback of DirectionSizeIndex.
  s.MapDirectionSize = static_cast<quint8>(DirectionSizeIndex());
  if (FLayerCommands) StoreOwnedOptions(*FLayerCommands, kLayerOptions, s);
  if (FLogPanel) StoreOwnedOptions(*FLogPanel, kLogOptions, s);
  if (!HasPanel()) return;
  StoreOwnedOptions(*FEditPanel, kPanelOptions, s);
  const TGoogleMap &map = View().Map();
  // A page that never stood anywhere keeps the last place a page stood.
  if (!map.IsReady()) return;
  const TGeoCoordinate centre = map.Center();
  // An invalid centre leaves the saved latitude and longitude as they were; the zoom level below
  // is stored in either case.
  if (centre.IsValid()) {
    s.MapLastLatitude = centre.Latitude;
    s.MapLastLongitude = centre.Longitude;
  }
  s.MapLastZoomLevel = map.ZoomLevel();
}

// Sexagesimal without seconds is degrees and decimal minutes, the box's third format.
void TMapWindowHost::CoordinateFormatChanged() {
  if (!FEditPanel) return;
  const TSettings &s = FContext.Settings();
  // The box's formats are numbered 0 to 2. CoordFormat 0 gives 0 whatever the seconds setting
  // says; another CoordFormat gives 1 with seconds and 2 without.
  FEditPanel->SetCoordinatesDisplayFormat(s.CoordFormat == 0 ? 0 : s.DisplaySexagesimalSeconds ? 1 : 2);
}

}  // namespace quorvel
