/*
 * Works out a crop factor from image size and focal-plane resolution and stores it as an item of
 * the list. The list function chooses which width, height and unit items belong together, and the
 * numeric function does the arithmetic, returning 0 for input it cannot use. Conversion errors end
 * the calculation quietly.
 */
#include "imagedata/reader/DerivedCropFactor.h"

#include "common/base/Errors.h"

#include "imagedata/reader/ImageDataList.h"

#include <cmath>

namespace quorvel {
namespace {

constexpr double kFullFrameDiagonal = 43.26661531;  // mm, of 36 x 24

double Value(TQelImageDataList &list, int kind) { return list.GetItem(kind)->GetValue().ToDouble(); }

}  // namespace

double DerivedCropFactor(double width, double height, int unit, double xResolution, double yResolution) {
  double millimetres = 0;
  if (unit == 2) millimetres = 25.4;
  if (unit == 3) millimetres = 10;
  if (millimetres == 0) return 0;
  const double xRes = std::nearbyint(xResolution);
  const double yRes = std::nearbyint(yResolution);
  // Written as a negated comparison so that NaN is refused too, along with resolutions that
  // rounded to 0.
  if (!(xRes > 0) || !(yRes > 0)) return 0;
  const double sensorWidth = width * millimetres / xRes;
  const double sensorHeight = height * millimetres / yRes;
  if (!(sensorWidth * sensorHeight > 0) || !std::isfinite(sensorWidth * sensorHeight)) return 0;
  // For 3600 x 2400 pixels at 2000 per centimetre the sensor is 18 x 12 mm, its diagonal 21.63 mm
  // and the factor 2.
  return kFullFrameDiagonal / std::sqrt(sensorWidth * sensorWidth + sensorHeight * sensorHeight);
}

void ComputeDerivedCropFactor(TQelImageDataList &list) try {
  if (!list.HasItem(ikFocalLength35mm) || !list.IsItemEmpty(ikFocalLength35mm)) return;
  if (list.IsItemEmpty(ikFocalLength) || Value(list, ikFocalLength) == 0) return;

  // The TIFF size is the first choice. A TIFF size of 160 x 120 beside an EXIF size of 6000 x 4000
  // has the smaller area, so the EXIF pair is used; width and height are switched together so that
  // they describe one image.
  int widthKind = ikTiffImageWidth;
  int heightKind = ikTiffImageHeight;
  const bool hasExifSize = !list.IsItemEmpty(ikExifImageWidth) && !list.IsItemEmpty(ikExifImageHeight);
  if (list.IsItemEmpty(ikTiffImageWidth)) {
    widthKind = ikExifImageWidth;
    heightKind = ikExifImageHeight;
  } else if (hasExifSize && !list.IsItemEmpty(ikTiffImageHeight) &&
             Value(list, ikTiffImageWidth) * Value(list, ikTiffImageHeight) <
                 Value(list, ikExifImageWidth) * Value(list, ikExifImageHeight)) {
    // IFD0 of a raw file holds a reduced preview; the focal-plane resolution belongs to the full image.
    widthKind = ikExifImageWidth;
    heightKind = ikExifImageHeight;
  }
  if (list.IsItemEmpty(widthKind) || list.IsItemEmpty(heightKind)) return;
  // The general resolution unit stands in when the focal-plane unit is empty.
  const int unitKind = list.IsItemEmpty(ikFocalPlaneResolutionUnit) ? ikResolutionUnit : ikFocalPlaneResolutionUnit;
  // Most cameras write no focal-plane resolution: no factor, without the cost of a thrown conversion.
  if (list.IsItemEmpty(unitKind) || list.IsItemEmpty(ikFocalPlaneXResolution) ||
      list.IsItemEmpty(ikFocalPlaneYResolution))
    return;
  const double factor =
      DerivedCropFactor(Value(list, widthKind), Value(list, heightKind), int(list.GetItem(unitKind)->GetValue().ToInt64()),
                        Value(list, ikFocalPlaneXResolution), Value(list, ikFocalPlaneYResolution));
  if (factor <= 0 || !std::isfinite(factor)) return;
  list.AddItem(ikDerivedCropFactor);
  TQelImageDataItem *item = list.GetItem(ikDerivedCropFactor);
  item->SetValue(Variant(factor));
  // Cleared after SetValue, so that a calculated value is not left marked as an edit.
  item->Changed = false;
} catch (const Error &) {
  // a value that is no number (a text-mode list) gives no crop factor
}

}  // namespace quorvel
