#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

namespace quorvel {

// One panel of the window as the state file shows it.
struct TPanelState {
  QString Name;
  bool Visible = false;
  QRect Rect;  // in window coordinates
};

// What the window writes to its state file each time it settles.
struct TWindowState {
  QString Title;
  QString Theme;
  int IconSize = 24;  // pixels
  bool Ready = false;
  bool Busy = false;
  QList<TPanelState> Panels;

  QByteArray ToJson() const;
  bool operator==(const TWindowState &other) const;
};

// Writes the state file atomically; false when it could not be written.
bool WriteWindowState(const TWindowState &state, const QString &fileName);

}  // namespace quorvel
