/*
 * Sets the viewing direction of the focused image or of all selected ones, in one of two modes. A
 * valid angle turns the images to that angle; otherwise they look at a common destination, which
 * is passed in, taken from the focused image or made up from the default bearing. The focused
 * image settles distance and recentring first, then a loop works out, records and stores each
 * image's values. Position 0 is the camera, position 1 the destination.
 */
#include "map/MapImageDirections.h"

#include <algorithm>

#include "geo/GeoDistance.h"
#include "imagedata/history/ChangesHistory.h"
#include "map/GoogleMap.h"

namespace quorvel {

namespace {

constexpr double kViewMargin = 0.025;

}  // namespace

double TMapImageDirections::DefaultBearing() const {
  return IsValidDirection(m_DefaultAngle) ? m_DefaultAngle : 0;
}

double TMapImageDirections::LineLength(double latitude, double longitude, double bearing) {
  // At least a tenth of the view's diagonal: with a diagonal of 5000, a distance in view of 200
  // gives 500 and one of 800 stays 800.
  return std::max(m_Map.GetMaxDistanceInView(latitude, longitude, bearing), m_Map.GetViewDiagonal() / 10);
}

void ShowDirectionHints(bool angleKept, bool saveLookAtPos, const std::function<bool(int number)> &showHint) {
  // The first hint whose call returns true ends the search, so the order is the priority.
  if (angleKept && showHint(4)) return;
  if (showHint(0) || showHint(8)) return;
  if (!saveLookAtPos) showHint(2);
}

int TMapImageDirections::SetDirectionOfSelectedImages(bool focusedOnly, double angle, double destinationLatitude,
                                                      double destinationLongitude) {
  int changed = 0;
  const TImageDataPtr focused = m_Host.FocusedImage();
  std::vector<TImageDataPtr> images;
  // No focused image means no change, even with others selected, as the values below are worked
  // out from it.
  if (focused) images = focusedOnly ? std::vector<TImageDataPtr>{focused} : m_Host.SelectedImages();
  if (!focused || images.empty()) {
    m_Host.UpdateMapStatusText();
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
    recentre = !m_Map.IsPositionInView(focusedLatitude, focusedLongitude, kViewMargin) ||
               !m_Map.IsPositionInView(end.Latitude, end.Longitude, kViewMargin);
  } else {
    if (!destination.IsValid()) destination = {focused->GetLatitude(1), focused->GetLongitude(1)};
    if (!destination.IsValid() && focused->HasPosition(0)) {
      const double bearing = DefaultBearing();
      GeoDestination(destination.Latitude, destination.Longitude, focusedLatitude, focusedLongitude,
                     LineLength(focusedLatitude, focusedLongitude, bearing), bearing);
      recentre = !m_Map.IsPositionInView(destination.Latitude, destination.Longitude, kViewMargin);
    }
    if (!destination.IsValid()) {
      m_Host.UpdateMapStatusText();
      return 0;
    }
    // Alt locks the angle for this call, also for images with HasNewImageDirection, which the
    // setting alone does not cover.
    alt = m_Host.AltHeld();
    lock = m_Host.LockDirectionAngle() || alt;
  }

  bool angleKept = false;
  try {
    // The group ends with the try block, before DirectionsChanged is called.
    const TChangeGroup group(m_Host);
    for (const TImageDataPtr &image : images) {
      if (!image || !image->HasPosition(0)) continue;
      // Skips in angle mode only, as the other mode has a valid destination by now: an image with
      // a direction keeps it unless the caller also passed a destination.
      if (image->HasImageDirection() && !destination.IsValid()) continue;
      const double latitude = image->GetLatitude(0);
      const double longitude = image->GetLongitude(0);
      double newDirection = kUnsetDirection;
      TGeoCoordinate newDestination;
      if (angleMode && image->HasPosition(1)) {
        // An existing destination wins over the angle: it stays, and the direction is computed
        // towards it.
        newDestination = {image->GetLatitude(1), image->GetLongitude(1)};
        newDirection = GeoBearing(latitude, longitude, newDestination.Latitude, newDestination.Longitude);
      } else if (angleMode) {
        newDirection = angle;
        GeoDestination(newDestination.Latitude, newDestination.Longitude, latitude, longitude, distance, angle);
      } else if (lock && image->HasImageDirection() && (alt || !image->HasNewImageDirection())) {
        // The image keeps its angle and only the length follows the destination: facing 40 with
        // the destination 2 km off at 90, it gets a point 2 km off at 40.
        newDirection = image->GetImageDirection();
        GeoDestination(newDestination.Latitude, newDestination.Longitude, latitude, longitude,
                       GeoDistance(true, latitude, longitude, destination.Latitude, destination.Longitude),
                       newDirection);
        angleKept = true;
      } else {
        newDestination = destination;
        // DefaultBearing returns 0 from now on, until an angle is set again.
        m_DefaultAngle = kUnsetDirection;
      }
      // Must come before SetPosition, while the image still holds its old values.
      m_Host.RecordChange(*image);
      image->SetPosition(false, 1, latitude, longitude, newDirection, newDestination.Latitude,
                         newDestination.Longitude, true);
      ++changed;
    }
  } catch (...) {
    m_Host.UpdateMapStatusText();
    throw;
  }
  if (changed > 0) m_Host.DirectionsChanged(recentre, angleKept);
  m_Host.UpdateMapStatusText();
  return changed;
}

}  // namespace quorvel
