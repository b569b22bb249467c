#pragma once

#include <QFontMetrics>
#include <QWidget>

namespace quorvel::test {

// The width below which a title bar cuts the window's title, at the least: the title in bold beside the
// window icon and the three buttons to minimise, maximise and close it, 24 pixels each.
inline int LeastTitleBarWidth(const QWidget &window) {
  QFont bold = window.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 4 * 24;
}

}  // namespace quorvel::test
