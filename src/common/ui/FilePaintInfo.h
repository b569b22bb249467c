#pragma once

#include <QColor>

namespace quorvel {

// Colours of the file list for the light or the dark scheme. State: 0 normal, 1 selected, 2 focused
// and selected. Load: 0 record not read, 1 read and unchanged, 2 changed. View: 0 report, 1 thumbnails.
struct TFilePaintInfo {
  QColor TextColor[2][3][3];
  int StarImage[2][3][3] = {};
  QColor BadgeBrush[3];
  QColor BadgePen[3];
  QColor FolderPen[3];
  QColor ThumbBackground[3][3];
  QColor ThumbFrame[3];

  // skin1 and skin2 are the scheme's two selection colours, panel the background of the docks.
  static TFilePaintInfo Light(const QColor &skin1, const QColor &skin2, const QColor &panel);
  static TFilePaintInfo Dark(const QColor &panel);
};

// The state and load indexes of an item.
int PaintState(bool selected, bool focused);
int PaintLoad(bool loaded, bool changed);

}  // namespace quorvel
