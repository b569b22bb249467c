/*
 * Gives the crop-factor cell editor its start value, reads the typed text back and decides whether
 * the result counts as a change.
 */
#include "imagedata/cameras/CropFactorEdit.h"

#include "common/text/UserNumber.h"

#include <cmath>

namespace quorvel {

double CropFactorEditStartValue(double factor, double learnedFactor) {
  return std::abs(factor) <= 0.000001 && learnedFactor != 0 ? learnedFactor : factor;
}

double ReadCropFactorText(const QString &text, double currentFactor) {
  const TUserNumber read = ReadUserNumber(text);
  return read.IsNumber() ? read.Value : currentFactor;
}

// 1.50005 against 1.5 is no change, 1.5002 is.
bool CropFactorChanged(double currentFactor, double editedFactor) {
  return std::abs(editedFactor - currentFactor) > 0.0001;
}

}  // namespace quorvel
