#include "tracks/ui/TrackImages.h"

#include <QPainter>

namespace quorvel {

int TTrackImages::GetImageIndex(quint32 color) {
  const auto found = FIndexes.constFind(color);
  if (found != FIndexes.constEnd()) return *found;
  QPixmap swatch(16, 16);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  painter.fillRect(0, 6, 16, 3, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  painter.end();
  FImages.append(swatch);
  const int index = static_cast<int>(FImages.size()) - 1;
  FIndexes.insert(color, index);
  return index;
}

}  // namespace quorvel
