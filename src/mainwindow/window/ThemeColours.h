#pragma once

#include <QColor>
#include <QString>

namespace quorvel {

// The window's themes: 0 other, 1 light, 2 dark.
enum TThemeNumber { thOther = 0, thLight = 1, thDark = 2 };

// 1 for a name that begins with "Light", 2 for one that begins with "Dark", else 0.
int ThemeOf(const QString &skinName);

// The colours a theme gives the window's panels.
struct TThemeColours {
  QColor DockBackground;       // dock site, every panel and the image-files panel
  QColor ActiveCaptionStart;
  QColor ActiveCaptionEnd;
  QColor ActiveCaptionFont;
  QColor InactiveCaption;
  QColor CaptionFont;
  QColor TabFont;
  QColor TabGradientStart;
  QColor ActiveTabFont;
  QColor Splitter;
  QColor TreeBackground;       // the metadata tree; the tracks trees take it too
  QColor TreeFont;
  QColor FolderPopupHighlight;
  QColor ChangedFileText;      // changed files in the file list
  QColor FileListBorder;       // invalid: no border
  QColor FocusFrame;           // the frame around the control that has the keyboard
};

// The colours of the light (1) or dark (2) theme; any other theme keeps the previous colours, so
// the caller leaves them.
TThemeColours ThemeColoursFor(int theme);

}  // namespace quorvel
