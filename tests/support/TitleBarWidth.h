#pragma once

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace quorvel::test {

// The width below which a window manager's title bar cuts the window's title, at the least: the title
// in the title font, bold and no smaller than the window's text, beside the window icon and the three
// buttons to minimise, maximise and close it (28 pixels each with their spacing, as common themes draw
// them), 8 pixels of frame on each side and 8 between the title and the buttons.
inline int LeastTitleBarWidth(const QWidget &window) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setPointSizeF(std::max(font.pointSizeF(), window.font().pointSizeF()));
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 4 * 28 + 2 * 8 + 8;
}

}  // namespace quorvel::test
