#pragma once

#include "common/ui/WaitIcon.h"

#include <QString>
#include <QVector>

#include <functional>

namespace quorvel {

inline constexpr int kMinThumbnailSize = 100;
inline constexpr int kMaxThumbnailSize = 400;
// Stars of a rating are 12 pixels apart; five of them make the clickable area.
inline constexpr int kRatingStarPitch = 12;

int ClampThumbnailSize(int size);
// Ctrl with the mouse wheel: 3 pixels per step, up larger.
int WheelThumbnailSize(int size, int wheelSteps);

// The cell width near size that lets columns of cells fill the list's width with the least left
// over: the nearer of the widths found searching up and down from size (up on a tie).
int AdjustThumbnailWidth(int clientWidth, int scrollBarWidth, int size);

// After the start a resize of the list adjusts the cells' width through the window's deferred command,
// queued only when it last ran half a second or more ago (times in days).
inline constexpr int kThumbnailWidthDampingMs = 500;
bool ThumbnailWidthAdjustDue(double lastRunDays, double nowDays);
// How long a damped adjustment waits until it is due (0 when due now).
int ThumbnailWidthAdjustDelayMs(double lastRunDays, double nowDays);

// A caption too wide for a thumbnail cell: the front is cut and "..." put before its last 6
// characters until it fits into cellWidth - 10; short enough captions stay.
QString ShortenThumbnailCaption(const QString &caption, int cellWidth, const std::function<int(const QString &)> &textWidth);
// A text cut at its end with "..." until it fits maxWidth.
QString ElideTextEnd(const QString &text, int maxWidth, const std::function<int(const QString &)> &textWidth);
// A coordinates text too wide for maxWidth is formatted again with ever shorter length limits (fewer
// decimals) until it fits, instead of losing its longitude to a cut; the shortest form when none fits.
QString FitCoordinatesText(const QString &text, int maxWidth, const std::function<QString(int maxLength)> &format,
                           const std::function<int(const QString &)> &textWidth);

// The picture of a file drawn into an icon area of a cell: the file's icon (16, 32 or 48 pixels), or,
// while its thumbnail is being made, a frame of the wait animation (16, 24, 32 or 48 pixels).
int FileIconSize(int areaWidth, int areaHeight);
int WaitIconSize(int areaWidth, int areaHeight);
inline constexpr int kWaitIconIntervalMs = 200;
// Neighbouring cells show neighbouring frames.
int WaitIconFrame(int itemIndex, int tick);
// The animation's next tick; it starts again at 0 long before the counter could overflow.
int NextWaitTick(int tick);

// The badge images of a thumbnail, left to right: waiting to be saved (18), position (124), image
// direction (10), destination (78); the box behind them is count * 16 + 2 pixels wide.
QVector<int> ThumbnailBadgeImages(bool queued, bool position, bool direction, bool destination);
inline int BadgeBoxWidth(int count) { return count * 16 + 2; }

// The star (1 to 5) under x for a rating area starting at left; -1 outside.
int RatingStarAt(int x, int left);
// Clicking the star of the current rating clears it.
int RatingAfterClick(int clickedStar, int currentRating);

// Which stars a row draws: filled below the rating, hovered below the hovered count, empty for the
// rest only when the image is unrated or hovered (a rated row shows just its filled stars).
enum class TStarLook { Filled, Hovered, Empty, None };
TStarLook StarLook(int star, int rating, int hoveredCount, bool hovered);

}  // namespace quorvel
