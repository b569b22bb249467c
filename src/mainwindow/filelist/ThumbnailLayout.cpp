/*
 * Does the arithmetic of the thumbnail cells: their width, the texts cut to fit them, icon sizes
 * and wait frames, badges and rating stars. No function keeps state or draws; times and ticks come
 * in as arguments and text is measured through a callback, so timers, counters and fonts stay with
 * the caller.
 */
#include "mainwindow/filelist/ThumbnailLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

int ClampThumbnailSize(int size) { return std::clamp(size, kMinThumbnailSize, kMaxThumbnailSize); }

int WheelThumbnailSize(int size, int wheelSteps) { return ClampThumbnailSize(size + 3 * wheelSteps); }

bool ThumbnailWidthAdjustDue(double lastRunDays, double nowDays) {
  return nowDays - lastRunDays >= kThumbnailWidthDampingMs / 86400000.0;
}

int ThumbnailWidthAdjustDelayMs(double lastRunDays, double nowDays) {
  if (ThumbnailWidthAdjustDue(lastRunDays, nowDays)) return 0;
  // A run 200.4 ms ago leaves 299.6 ms, rounded up to 300 so that the wait does not end before the
  // adjustment is due.
  const double waited = (nowDays - lastRunDays) * 86400000.0;
  // A clock set back leaves at most one damping period to wait.
  return std::clamp(static_cast<int>(std::ceil(kThumbnailWidthDampingMs - waited)), 1, kThumbnailWidthDampingMs);
}

int AdjustThumbnailWidth(int clientWidth, int scrollBarWidth, int size) {
  const int width = clientWidth - (scrollBarWidth + 1);
  if (width <= 0 || size <= 0) return size;
  const auto rest = [width](int w) { return width % w; };
  // Going up, the remainder shrinks until a column no longer fits and it jumps, so the search
  // stops just before the jump. For a width of 1000 and size 150 it ends at 166 (6 columns, 4 left
  // over). Above the width the remainder no longer changes, and the step limit ends the loop.
  int up = size;
  for (int step = 0; step < 400 && rest(up) > 0; ++step) {
    if (rest(up) < rest(up + 1)) break;
    ++up;
  }
  // Going down, the remainder grows until one more column fits, so the search stops just after the
  // drop: 150 ends at 142 (7 columns, 6 left over), which is nearer than 166 and wins.
  int down = size;
  for (int step = 0; step < 400 && rest(down) > 0 && down > 1; ++step) {
    const int previous = rest(down);
    --down;
    if (rest(down) < previous) break;
  }
  return std::abs(size - down) < std::abs(size - up) ? down : up;
}

QString ShortenThumbnailCaption(const QString &caption, int cellWidth,
                                const std::function<int(const QString &)> &textWidth) {
  if (textWidth(caption) < cellWidth - 35 || caption.size() <= 6) return caption;
  const QString dots = QStringLiteral("...");
  const QString tail = caption.right(6);
  QString front = caption.left(caption.size() - 6);
  const qsizetype full = front.size();
  while (!front.isEmpty() && textWidth(front + dots + tail) > cellWidth - 10) front.chop(1);
  // When nothing had to be cut, the dots would only lengthen the caption, so it is returned whole.
  return front.size() < full ? front + dots + tail : caption;
}

QString ElideTextEnd(const QString &text, int maxWidth, const std::function<int(const QString &)> &textWidth) {
  if (textWidth(text) <= maxWidth) return text;
  QString front = text;
  while (!front.isEmpty() && textWidth(front + QStringLiteral("...")) > maxWidth) front.chop(1);
  return front + QStringLiteral("...");
}

QString FitCoordinatesText(const QString &text, int maxWidth, const std::function<QString(int maxLength)> &format,
                           const std::function<int(const QString &)> &textWidth) {
  QString fitted = text;
  for (int limit = static_cast<int>(text.size()) - 1; limit >= 1 && textWidth(fitted) > maxWidth; --limit)
    fitted = format(limit);
  return fitted;
}

int FileIconSize(int areaWidth, int areaHeight) {
  const int side = std::min(areaWidth, areaHeight);
  return side < 42 ? 16 : side < 58 ? 32 : 48;
}

int WaitIconSize(int areaWidth, int areaHeight) {
  const int side = std::min(areaWidth, areaHeight);
  return side < 34 ? 16 : side < 42 ? 24 : side < 58 ? 32 : 48;
}

int WaitIconFrame(int itemIndex, int tick) {
  // The sum is taken in 64 bits so it cannot overflow, and the second modulo brings a negative one
  // into range: -1 gives the last frame.
  return static_cast<int>((static_cast<qint64>(itemIndex) + tick) % kWaitIconFrames + kWaitIconFrames) % kWaitIconFrames;
}

int NextWaitTick(int tick) { return tick >= 1073741823 || tick < 0 ? 0 : tick + 1; }

QVector<int> ThumbnailBadgeImages(bool queued, bool position, bool direction, bool destination) {
  QVector<int> images;
  if (queued) images.append(18);
  if (position) images.append(124);
  if (direction) images.append(10);
  if (destination) images.append(78);
  return images;
}

int RatingStarAt(int x, int left) {
  // Checked before dividing, because division rounds toward zero and an x just left of the area
  // would count as star 1. With left 20, x 20 to 31 is star 1, 79 is star 5 and 80 is outside.
  if (x < left || x >= left + 5 * kRatingStarPitch) return -1;
  return (x - left) / kRatingStarPitch + 1;
}

int RatingAfterClick(int clickedStar, int currentRating) { return clickedStar == currentRating ? 0 : clickedStar; }

TStarLook StarLook(int star, int rating, int hoveredCount, bool hovered) {
  // Stars count from 0 here, unlike in RatingStarAt: rating 3 fills stars 0 to 2. This test comes
  // first, so hovering over fewer stars than the rating leaves the filled ones filled.
  if (star < rating) return TStarLook::Filled;
  if (hovered && star < hoveredCount) return TStarLook::Hovered;
  if (rating == 0 || hovered) return TStarLook::Empty;
  return TStarLook::None;
}

}  // namespace quorvel
