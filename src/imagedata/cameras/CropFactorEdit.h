#pragma once

#include <QString>

namespace quorvel {

// The rules of the crop-factor cell editor.

// The value the editor starts with: the factor, or the learned factor while no factor is set.
double CropFactorEditStartValue(double factor, double learnedFactor);

// The typed text as a factor, ',' read as '.'; the current factor when the text is no number.
double ReadCropFactorText(const QString &text, double currentFactor);

// Whether an edited factor is a change worth storing.
bool CropFactorChanged(double currentFactor, double editedFactor);

}  // namespace quorvel
