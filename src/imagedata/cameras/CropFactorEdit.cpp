#include "imagedata/cameras/CropFactorEdit.h"

#include <QLocale>
#include <cmath>

namespace quorvel {

double CropFactorEditStartValue(double factor, double learnedFactor) {
  return std::abs(factor) <= 0.000001 && learnedFactor != 0 ? learnedFactor : factor;
}

double ReadCropFactorText(const QString &text, double currentFactor) {
  bool ok = false;
  const double value = QLocale::c().toDouble(QString(text).replace(u',', u'.').trimmed(), &ok);
  return ok && std::isfinite(value) ? value : currentFactor;
}

bool CropFactorChanged(double currentFactor, double editedFactor) {
  return std::abs(editedFactor - currentFactor) > 0.0001;
}

}  // namespace quorvel
