#pragma once

#include <functional>
#include <vector>

#include "imagedata/record/ImageData.h"

namespace quorvel {

class TGoogleMap;

// The main window's side of setting directions: the images, the undo group and what follows.
class IMapDirectionHost {
 public:
  virtual ~IMapDirectionHost() = default;

  virtual TImageDataPtr FocusedImage() = 0;                // none when nothing with data is focused
  virtual std::vector<TImageDataPtr> SelectedImages() = 0;  // data read; empty when cancelled
  // The angle lock is checked or Alt is held.
  virtual bool LockDirectionAngle() = 0;
  virtual bool AltHeld() = 0;
  // One undo group around the changes; each image's pending save is dropped before it changes.
  virtual void BeginChange() = 0;
  virtual void RecordChange(TImageData &record) = 0;
  virtual void EndChange() = 0;
  // After at least one image changed: show the focused direction, markers, refresh and hints.
  virtual void DirectionsChanged(bool recentre, bool angleKept) = 0;
  virtual void UpdateMapStatusText() = 0;
};

// The show-once hints after directions were set, one at most: 4 when the angle was kept, else 0
// (drag the target marker), else 8 (Alt locks the angle), else 2 (only the direction is saved) when
// the points looked at are not saved. showHint answers whether it showed the hint now.
void ShowDirectionHints(bool angleKept, bool saveLookAtPos, const std::function<bool(int number)> &showHint);

// Sets the direction and the point looked at of the selected images, from an angle or from a point
// dropped on the map.
class TMapImageDirections {
 public:
  TMapImageDirections(TGoogleMap &map, IMapDirectionHost &host) : FMap(map), FHost(host) {}

  // North at start; unset after a direction was set from a dropped point without the angle lock.
  double DefaultAngle() const { return FDefaultAngle; }

  // A valid angle sets that direction; otherwise the destination (or the focused image's own, or a
  // default one) is what the images look at. Returns the number of images changed.
  int SetDirectionOfSelectedImages(bool focusedOnly, double angle, double destinationLatitude,
                                   double destinationLongitude);

 private:
  // The default angle as a bearing: an unset angle means north.
  double DefaultBearing() const;
  double LineLength(double latitude, double longitude, double bearing);

  TGoogleMap &FMap;
  IMapDirectionHost &FHost;
  double FDefaultAngle = 0;
};

}  // namespace quorvel
