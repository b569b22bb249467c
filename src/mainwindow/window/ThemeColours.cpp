/*
 * Turns a skin's name into a theme number and a theme number into the panel colours. The two steps
 * are separate: the caller passes the result of ThemeOf to ThemeColoursFor. A colour that a theme
 * does not assign stays an invalid QColor, which is how the caller can tell it from a real one.
 */
#include "mainwindow/window/ThemeColours.h"

namespace quorvel {

// The comparison is case-sensitive and looks at the beginning only: "Darkroom" gives 2, "dark"
// gives 0.
int ThemeOf(const QString &skinName) {
  if (skinName.startsWith(QLatin1String("Light"))) return thLight;
  if (skinName.startsWith(QLatin1String("Dark"))) return thDark;
  return thOther;
}

TThemeColours ThemeColoursFor(int theme) {
  TThemeColours c;
  if (theme == thDark) {
    c.DockBackground = QColor(45, 45, 45);
    c.ActiveCaptionStart = c.ActiveCaptionEnd = QColor(32, 32, 32);
    c.ActiveCaptionFont = Qt::white;
    c.InactiveCaption = QColor(32, 32, 32);
    c.CaptionFont = QColor(150, 150, 150);
    c.TabFont = QColor(150, 150, 150);
    c.TabGradientStart = QColor(100, 100, 100);
    c.ActiveTabFont = Qt::white;
    c.Splitter = QColor(32, 29, 29);
    // Copies the dock's colour, so DockBackground has to be assigned before this line.
    c.TreeBackground = c.DockBackground;
    c.TreeFont = Qt::white;
    c.FolderPopupHighlight = QColor(100, 100, 100);
    c.ChangedFileText = QColor(255, 134, 135);
    // The light theme's: a frame in the grey of the selection would vanish on the dark panels.
    c.FocusFrame = QColor(255, 127, 0);
  } else if (theme == thLight) {
    c.DockBackground = Qt::white;
    c.ActiveCaptionStart = c.ActiveCaptionEnd = QColor(117, 163, 246);
    c.ActiveCaptionFont = Qt::white;
    c.InactiveCaption = QColor(207, 223, 252);
    c.CaptionFont = QColor(104, 104, 104);
    c.TabFont = QColor(104, 104, 104);
    c.TabGradientStart = QColor(242, 242, 242);
    c.ActiveTabFont = Qt::black;
    c.Splitter = QColor(242, 242, 242);
    c.TreeBackground = Qt::white;
    c.TreeFont = Qt::black;
    c.FolderPopupHighlight = QColor(255, 127, 0);
    c.ChangedFileText = QColor(170, 0, 10);
    c.FileListBorder = Qt::red;
    c.FocusFrame = c.FolderPopupHighlight;
  }
  // For thOther no branch ran and every colour is still invalid; for thDark only FileListBorder
  // is.
  return c;
}

}  // namespace quorvel
