#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace quorvel::test {

// The relative luminance of a colour as WCAG defines it.
inline double RelativeLuminance(const QColor &colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// WCAG's contrast ratio: 1 for equal colours up to 21 for black on white; text wants 4.5, pictures 3.
inline double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have: the background behind a text or a picture.
inline QColor CommonColour(const QImage &image, const QRect &area) {
  QHash<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb common = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      common = it.key();
    }
  return QColor::fromRgb(common);
}

// The highest contrast of a pixel of the area against the colour: what a text or a picture drawn
// there shows at its strongest.
inline double HighestContrast(const QImage &image, const QRect &area, const QColor &background) {
  double highest = 1;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      highest = std::max(highest, ContrastRatio(QColor::fromRgb(image.pixel(x, y)), background));
  return highest;
}

}  // namespace quorvel::test
