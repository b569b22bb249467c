#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "map/page/MapDockState.h"
#include "map/page/MapFeaturesState.h"

namespace quorvel {

// One panel of the window as the state file shows it.
struct TPanelState {
  QString Name;
  bool Visible = false;
  QRect Rect;  // in window coordinates
};

// One command of the window and where a user reaches it: "File > Refresh", "toolbar tbFiles2",
// "popupmnuFiles > Rating > Rating 4" (a context menu by its name), each step visible.
struct TCommandState {
  QString Name;
  QString Caption;
  bool Visible = false;
  bool Enabled = false;
  bool Checked = false;
  QStringList Shortcuts;
  QStringList Places;
  bool operator==(const TCommandState &other) const = default;
};

// What the window writes to its state file each time it settles.
struct TWindowState {
  QString Title;
  QString Theme;
  int IconSize = 24;  // pixels
  bool Ready = false;
  bool Busy = false;
  QList<TPanelState> Panels;
  // The file list: its folder (empty for a collection), status line, view ("report" or
  // "thumbnails"), items in the shown order, the selected ones and the focused one (full paths).
  QString Folder;
  QString Status;
  QString View;
  QStringList Items;
  QStringList Selected;
  QString Focused;
  QString PreviewFile;  // the file the preview shows, empty for none
  int PreviewZoom = 0;  // percent
  // The metadata panel: the file it shows (empty for none), its status line and its rows as
  // "name: value" lines in tree order (a group row is its name alone).
  QString MetadataFile;
  QString MetadataStatus;
  QStringList MetadataRows;
  // The save progress bar below the file list: shown, position and maximum.
  bool SavingShown = false;
  int SavingPosition = 0;
  int SavingMaximum = 0;
  // The map dock.
  TMapDockState Map;
  // The map's layers, coordinates box, tracks and the tracks tree.
  TMapFeaturesState MapFeatures;
  // Every command by name.
  QList<TCommandState> Commands;

  QByteArray ToJson() const;
  bool operator==(const TWindowState &other) const;
};

// Writes the state file atomically; false when it could not be written.
bool WriteWindowState(const TWindowState &state, const QString &fileName);

}  // namespace quorvel
