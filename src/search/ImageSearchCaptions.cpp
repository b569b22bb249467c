/*
 * Turns search enums into translated captions and converts distances between units. The caption
 * getters share one path: the enum's integer value indexes a fixed table and CaptionOf translates
 * the entry, so the order of a table must follow the values of its enum. Distances go through
 * metres, with DistanceUnitMetres as the single source of factors.
 */
#include "search/ImageSearchCaptions.h"

#include "common/text/Translation.h"

#include <array>

namespace quorvel {

namespace {

template <size_t N>
QString CaptionOf(const std::array<const char *, N> &captions, int index) {
  // The bounds check lets a value outside the table give an empty caption instead of reading past
  // the array; with N = 6, indexes 0 to 5 pass.
  if (index < 0 || index >= static_cast<int>(N)) return QString();
  // The tables hold untranslated source strings; translation happens on each call, so nothing
  // translated is cached here.
  return TranslateText(QString::fromLatin1(captions[static_cast<size_t>(index)]));
}

}  // namespace

QString GetTextOperatorName(TImageSearchTextOperator op) {
  static constexpr std::array<const char *, 6> captions = {"=", "<>", "contains", "does not contain", "is empty",
                                                            "is not empty"};
  return CaptionOf(captions, int(op));
}

QString GetCoordinateOperatorName(TImageSearchCoordinateOperator op) {
  static constexpr std::array<const char *, 5> captions = {"=", "<>", "nearby of", "is empty", "is not empty"};
  return CaptionOf(captions, int(op));
}

QString GetCompareOperatorName(TImageSearchCompareOperator op) {
  static constexpr std::array<const char *, 8> captions = {"=", "<>", "<", "<=", ">", ">=", "is empty",
                                                            "is not empty"};
  return CaptionOf(captions, int(op));
}

QString GetDateValueKindName(TImageSearchDateKind kind) {
  static constexpr std::array<const char *, 7> captions = {"Time", "Date", "Month", "Year", "This Week",
                                                            "This Month", "This Year"};
  return CaptionOf(captions, int(kind));
}

QString GetCoordinateReferenceName(TImageSearchReference reference) {
  static constexpr std::array<const char *, 3> captions = {"Current Image", "Current Map Position", "Favorite"};
  return CaptionOf(captions, int(reference));
}

QString GetDistanceUnitName(TImageSearchDistanceUnit unit) {
  static constexpr std::array<const char *, 4> captions = {"Meters", "Kilometers", "Miles", "Feet"};
  return CaptionOf(captions, int(unit));
}

double DistanceUnitMetres(TImageSearchDistanceUnit unit) {
  switch (unit) {
    case TImageSearchDistanceUnit::Kilometers: return 1000.0;
    case TImageSearchDistanceUnit::Miles: return 1609.344;
    case TImageSearchDistanceUnit::Feet: return 0.3048;
    case TImageSearchDistanceUnit::Meters: break;
  }
  // Meters and any value outside the enumerators end here, so the divisor in ConvertDistance is
  // never zero.
  return 1.0;
}

double ConvertDistance(double value, TImageSearchDistanceUnit from, TImageSearchDistanceUnit to) {
  // 5 kilometres to miles: 5 * 1000 / 1609.344 = about 3.107.
  return value * DistanceUnitMetres(from) / DistanceUnitMetres(to);
}

}  // namespace quorvel
