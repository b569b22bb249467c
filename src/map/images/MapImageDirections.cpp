/*
 * Works out, for the focused or the selected images, a new direction and the point looked at, and
 * writes both with the unchanged camera position. The focused image supplies the reference: its
 * position gives the line length in angle mode and, when no destination was given, the point to
 * look at. The images are then changed one by one inside an undo group, and the host is told about
 * the result after that group has closed.
 */
#include "map/images/MapImageDirections.h"

#include <algorithm>

#include "geo/GeoDistance.h"
#include "imagedata/history/ChangesHistory.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

namespace {

constexpr double kViewMargin = 0.025;

}  // namespace

double TMapImageDirections::DefaultBearing() const {
  return IsValidDirection(FDefaultAngle) ? FDefaultAngle : 0;
}

double TMapImageDirections::LineLength(double latitude, double longitude, double bearing) {
  // The lower bound keeps the line visible when the image stands close to the edge it points at:
  // with 20 left in view and a diagonal of 1000 the length is 100. The end can then lie outside
  // the view, which is why the caller tests for recentring.
  return std::max(FMap.GetMaxDistanceInView(latitude, longitude, bearing), FMap.GetViewDiagonal() / 10);
}

void ShowDirectionHints(bool angleKept, bool saveLookAtPos, const std::function<bool(int number)> &showHint) {
  // A hint that showHint declines lets the next one have its turn: with the angle kept and hints 4
  // and 0 declined, 8 is tried.
  if (angleKept && showHint(4)) return;
  if (showHint(0) || showHint(8)) return;
  if (!saveLookAtPos) showHint(2);
}

int TMapImageDirections::SetDirectionOfSelectedImages(bool focusedOnly, double angle, double destinationLatitude,
                                                      double destinationLongitude) {
  int changed = 0;
  const TImageDataPtr focused = FHost.FocusedImage();
  std::vector<TImageDataPtr> images;
  if (focused) images = focusedOnly ? std::vector<TImageDataPtr>{focused} : FHost.SelectedImages();
  // An empty list also covers a cancelled selection; the status text is refreshed on this way out
  // too.
  if (!focused || images.empty()) {
    FHost.UpdateMapStatusText();
    return 0;
  }
  const double focusedLatitude = focused->GetLatitude(0);
  const double focusedLongitude = focused->GetLongitude(0);
  const bool angleMode = IsValidDirection(angle);
  TGeoCoordinate destination(destinationLatitude, destinationLongitude);
  double distance = 0;
  bool recentre = false;
  bool lock = false;
  bool alt = false;
  if (angleMode) {
    distance = LineLength(focusedLatitude, focusedLongitude, angle);
    TGeoCoordinate end;
    GeoDestination(end.Latitude, end.Longitude, focusedLatitude, focusedLongitude, distance, angle);
    recentre = !FMap.IsPositionInView(focusedLatitude, focusedLongitude, kViewMargin) ||
               !FMap.IsPositionInView(end.Latitude, end.Longitude, kViewMargin);
  } else {
    // The fallbacks run in order: the given point, the focused image's own point looked at, then a
    // point along the default bearing, which needs a camera position.
    if (!destination.IsValid()) destination = {focused->GetLatitude(1), focused->GetLongitude(1)};
    if (!destination.IsValid() && focused->HasPosition(0)) {
      const double bearing = DefaultBearing();
      GeoDestination(destination.Latitude, destination.Longitude, focusedLatitude, focusedLongitude,
                     LineLength(focusedLatitude, focusedLongitude, bearing), bearing);
      recentre = !FMap.IsPositionInView(destination.Latitude, destination.Longitude, kViewMargin);
    }
    if (!destination.IsValid()) {
      FHost.UpdateMapStatusText();
      return 0;
    }
    alt = FHost.AltHeld();
    lock = FHost.LockDirectionAngle() || alt;
  }

  bool angleKept = false;
  try {
    // The group lives inside the try block, so it is closed before the handler or
    // DirectionsChanged runs.
    const TChangeGroup group(FHost);
    for (const TImageDataPtr &image : images) {
      if (!image || !image->HasPosition(0)) continue;
      // This can skip images only in angle mode, since the other mode has returned unless the
      // destination is valid. An angle without a valid destination thus leaves existing directions
      // alone.
      if (image->HasImageDirection() && !destination.IsValid()) continue;
      const double latitude = image->GetLatitude(0);
      const double longitude = image->GetLongitude(0);
      double newDirection = kUnsetDirection;
      TGeoCoordinate newDestination;
      // A point already looked at wins over the angle: it stays, and the direction is recomputed
      // from the camera to it.
      if (angleMode && image->HasPosition(1)) {
        newDestination = {image->GetLatitude(1), image->GetLongitude(1)};
        newDirection = GeoBearing(latitude, longitude, newDestination.Latitude, newDestination.Longitude);
      } else if (angleMode) {
        newDirection = angle;
        GeoDestination(newDestination.Latitude, newDestination.Longitude, latitude, longitude, distance, angle);
      } else if (lock && image->HasImageDirection() && (alt || !image->HasNewImageDirection())) {
        // Only the distance is taken from the dropped point. With a direction of 90 and a drop 500
        // away at bearing 30, the new point lies 500 away at bearing 90. Alt also keeps a
        // direction that counts as new, which the lock setting alone does not.
        newDirection = image->GetImageDirection();
        GeoDestination(newDestination.Latitude, newDestination.Longitude, latitude, longitude,
                       GeoDistance(true, latitude, longitude, destination.Latitude, destination.Longitude),
                       newDirection);
        angleKept = true;
      } else {
        // All images taking this branch look at the same point, and newDirection is passed on
        // unset.
        newDestination = destination;
        FDefaultAngle = kUnsetDirection;
      }
      // The change has to be recorded before SetPosition alters the image.
      FHost.RecordChange(*image);
      image->SetPosition(false, 1, latitude, longitude, newDirection, newDestination.Latitude,
                         newDestination.Longitude, true);
      ++changed;
    }
  } catch (...) {
    FHost.UpdateMapStatusText();
    throw;
  }
  if (changed > 0) FHost.DirectionsChanged(recentre, angleKept);
  FHost.UpdateMapStatusText();
  return changed;
}

}  // namespace quorvel
