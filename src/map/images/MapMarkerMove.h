#pragma once

#include <QString>

#include <optional>

#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"

namespace quorvel {

class TGoogleMap;
class TMapImageDirections;

// The main window's side of a photo marker dropped somewhere else.
class IMapMarkerMoveHost {
 public:
  virtual ~IMapMarkerMoveHost() = default;

  virtual int FocusedItemId() = 0;
  // Makes the item the only selected and focused one without showing it on the map again.
  virtual void SelectFileFromMap(int id) = 0;
  virtual TImageDataPtr ItemImageData(int id) = 0;  // none when the item is no image
  virtual QString ItemFileName(int id) = 0;
  virtual int SelectedImageCount() = 0;
  // The last answer, proposed again next time.
  virtual bool AddDirectionOnMarkerMove() = 0;
  virtual void SetAddDirectionOnMarkerMove(bool addDirection) = 0;
  // The move dialog, about one image by name or (empty name) all selected ones: nothing when
  // cancelled, else whether the point becomes the point of view rather than the new position.
  virtual std::optional<bool> AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) = 0;
  virtual void AssignPositionToSelected(const TGeoCoordinate &position, double altitude) = 0;
};

// Moves the images or points them at the drop point, or puts the marker back.
class TMapMarkerMove {
 public:
  TMapMarkerMove(TGoogleMap &map, TMapImageDirections &directions, IMapMarkerMoveHost &host)
      : FMap(map), FDirections(directions), FHost(host) {}

  void PhotoMarkerMoved(int id, double latitude, double longitude);

 private:
  TGoogleMap &FMap;
  TMapImageDirections &FDirections;
  IMapMarkerMoveHost &FHost;
};

}  // namespace quorvel
