#pragma once

#include "search/ImageSearch.h"

#include <QString>

namespace quorvel {

// The translated captions the condition editor and the search-nearby dialog show for operators,
// date kinds, references and distance units.
QString GetTextOperatorName(TImageSearchTextOperator op);
QString GetCoordinateOperatorName(TImageSearchCoordinateOperator op);
QString GetCompareOperatorName(TImageSearchCompareOperator op);
QString GetDateValueKindName(TImageSearchDateKind kind);
QString GetCoordinateReferenceName(TImageSearchReference reference);
QString GetDistanceUnitName(TImageSearchDistanceUnit unit);

// Metres in one unit: 1, 1000, 1609.344, 0.3048.
double DistanceUnitMetres(TImageSearchDistanceUnit unit);
// The distance in the other unit, keeping its length.
double ConvertDistance(double value, TImageSearchDistanceUnit from, TImageSearchDistanceUnit to);

}  // namespace quorvel
