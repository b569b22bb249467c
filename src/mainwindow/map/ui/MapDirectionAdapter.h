#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "map/images/MapImageDirections.h"
#include "map/images/MapMarkerMove.h"

namespace quorvel {

class TGoogleMap;
class TMapFileListAdapter;
class TMapImageChanges;
class TPanelContext;

// The move dialog's question about an image (empty name: the selected ones): nothing when
// cancelled, else whether the dropped point becomes the point looked at.
using TAskMoveOrAddDirection = std::function<std::optional<bool>(const QString &fileName, bool addDirectionDefault)>;

// The window's side of the images' directions and of a photo marker dragged on the map: the
// directions and the marker moves work on the file list's images through it.
class TMapDirectionAdapter : public IMapDirectionHost, public IMapMarkerMoveHost {
 public:
  // askMove: the question's answer when set (tests), else the dialog asks.
  TMapDirectionAdapter(TPanelContext &context, TGoogleMap &map, TMapFileListAdapter &files, TMapImageChanges &changes,
                       const TAskMoveOrAddDirection &askMove);

  TMapImageDirections &Directions() { return FDirections; }
  TMapMarkerMove &MarkerMove() { return FMarkerMove; }

  // Set by the host, each used only when set: the focused image shown on the map, a show-once
  // hint (true: shown now), the map's status text refreshed, and a position given to the selected
  // images as an assignment.
  std::function<void(bool center, bool onlyDirection)> ShowFocusedImage;
  std::function<bool(int number)> ShowHint;
  std::function<void()> UpdateStatusText;
  std::function<void(const TGeoCoordinate &position, double altitude)> AssignPosition;

  // IMapDirectionHost
  TImageDataPtr FocusedImage() override;
  std::vector<TImageDataPtr> SelectedImages() override;
  bool LockDirectionAngle() override;
  bool AltHeld() override;
  void BeginChange() override;
  void RecordChange(TImageData &record) override;
  void EndChange() override;
  void DirectionsChanged(bool recentre, bool angleKept) override;
  void UpdateMapStatusText() override;

  // IMapMarkerMoveHost
  int FocusedItemId() override;
  void SelectFileFromMap(int id) override;
  TImageDataPtr ItemImageData(int id) override;
  QString ItemFileName(int id) override;
  int SelectedImageCount() override;
  bool AddDirectionOnMarkerMove() override;
  void SetAddDirectionOnMarkerMove(bool addDirection) override;
  std::optional<bool> AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) override;
  void AssignPositionToSelected(const TGeoCoordinate &position, double altitude) override;

 private:
  bool CommandChecked(const QString &name) const;

  TPanelContext &FContext;
  TGoogleMap &FMap;
  TMapFileListAdapter &FFiles;
  TMapImageChanges &FChanges;
  const TAskMoveOrAddDirection &FAskMove;
  TMapImageDirections FDirections;
  TMapMarkerMove FMarkerMove;
};

}  // namespace quorvel
