/*
 * Builds the colour tables the file list is painted with, one set for the light and one for the
 * dark scheme. Light and Dark both start with FillCommon, then fill the rest in loops and
 * overwrite single entries afterwards, so the order of these steps matters. PaintState and
 * PaintLoad turn an item's flags into the indexes: text is found at TextColor[view][state][load].
 */
#include "common/ui/FilePaintInfo.h"

namespace quorvel {

namespace {

// Sets what both schemes share: one grey for the text of records not read, and the panel colour
// for folders. The builders' loops skip load 0 of the text, so without this call those colours
// would stay invalid.
void FillCommon(TFilePaintInfo &info, const QColor &panel) {
  for (int view = 0; view < 2; ++view)
    for (int state = 0; state < 3; ++state) info.TextColor[view][state][0] = QColor(192, 192, 192);
  for (int state = 0; state < 3; ++state) info.FolderPen[state] = panel;
}

}  // namespace

TFilePaintInfo TFilePaintInfo::Light(const QColor &skin1, const QColor &skin2, const QColor &panel) {
  TFilePaintInfo info;
  FillCommon(info, panel);
  const QColor changed(170, 0, 10);
  for (int view = 0; view < 2; ++view) {
    info.TextColor[view][0][1] = Qt::black;
    info.TextColor[view][1][1] = Qt::black;
    info.TextColor[view][2][1] = Qt::white;
    for (int state = 0; state < 3; ++state) {
      info.TextColor[view][state][2] = changed;
      // Only loads 1 and 2 get a star number; load 0 keeps the 0 it was initialised with.
      info.StarImage[view][state][1] = 3;
      info.StarImage[view][state][2] = 2;
    }
  }
  // A changed value in a selected thumbnail stands on the selection's red: pink or dark red would
  // not read there.
  info.TextColor[1][1][2] = info.TextColor[1][2][2] = QColor(48, 0, 0);
  // Must follow the loop, which has just put 2 here. Only the focused, changed thumbnail differs.
  info.StarImage[1][2][2] = 5;
  // Rows are states and columns are loads: a selected, changed thumbnail takes row 1, column 2.
  // The first two columns are equal, so only a change alters the background.
  const QColor backgrounds[3][3] = {
      {QColor(240, 240, 240), QColor(240, 240, 240), QColor(248, 225, 225)},
      {skin1, skin1, QColor(229, 140, 129)},
      {skin2, skin2, QColor(226, 80, 58)},
  };
  for (int state = 0; state < 3; ++state) {
    info.BadgeBrush[state] = Qt::white;
    info.BadgePen[state] = QColor(0, 169, 218);
    info.ThumbFrame[state] = QColor(200, 200, 200);
    for (int load = 0; load < 3; ++load) info.ThumbBackground[state][load] = backgrounds[state][load];
  }
  return info;
}

TFilePaintInfo TFilePaintInfo::Dark(const QColor &panel) {
  TFilePaintInfo info;
  FillCommon(info, panel);
  for (int view = 0; view < 2; ++view) {
    info.TextColor[view][0][1] = QColor(254, 200, 146);
    info.TextColor[view][1][1] = Qt::white;
    info.TextColor[view][2][1] = Qt::white;
    for (int state = 0; state < 3; ++state) {
      info.TextColor[view][state][2] = QColor(255, 134, 135);
      info.StarImage[view][state][1] = 4;
      // Unlike in the light scheme, the star numbers are the same for both views and all states.
      info.StarImage[view][state][2] = 5;
    }
  }
  // On the dark selection's reddish greys pink would not read.
  info.TextColor[1][1][2] = info.TextColor[1][2][2] = QColor(255, 240, 170);
  // Same layout as in Light, but the selection colours are fixed here, as Dark is given only the
  // panel colour.
  const QColor backgrounds[3][3] = {
      {QColor(32, 32, 29), QColor(32, 32, 29), QColor(79, 42, 40)},
      {QColor(74, 74, 74), QColor(74, 74, 74), QColor(147, 72, 72)},
      {QColor(100, 100, 100), QColor(100, 100, 100), QColor(160, 85, 85)},
  };
  // One pen for each state, where the light scheme uses a single colour for all three.
  const QColor pens[3] = {QColor(122, 122, 122), QColor(186, 186, 186), QColor(235, 139, 43)};
  for (int state = 0; state < 3; ++state) {
    info.BadgeBrush[state] = QColor(55, 55, 55);
    info.BadgePen[state] = pens[state];
    info.ThumbFrame[state] = QColor(100, 100, 100);
    for (int load = 0; load < 3; ++load) info.ThumbBackground[state][load] = backgrounds[state][load];
  }
  return info;
}

// Focus counts only together with selection: a focused item that is not selected gives 0.
int PaintState(bool selected, bool focused) { return !selected ? 0 : focused ? 2 : 1; }

// A record that is not read gives 0 even if it is flagged as changed.
int PaintLoad(bool loaded, bool changed) { return !loaded ? 0 : changed ? 2 : 1; }

}  // namespace quorvel
