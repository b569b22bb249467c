#pragma once

namespace quorvel {

class TQelImageDataList;

// The crop factor of a sensor from its pixel size and its focal-plane resolution: the diagonal of a
// 36 x 24 mm frame over the sensor's diagonal. unit is the resolution unit tag (2 inches, 3 centimetres);
// the resolutions are rounded to integers first. 0 when the inputs give no sensor size.
double DerivedCropFactor(double width, double height, int unit, double xResolution, double yResolution);

// Adds the derived crop factor (item 9) to a list that requested the 35 mm focal length, lacks it and
// holds a focal length and the focal-plane values.
void ComputeDerivedCropFactor(TQelImageDataList &list);

}  // namespace quorvel
