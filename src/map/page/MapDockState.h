#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// One photo marker as the page holds it.
struct TMapMarkerState {
  int Id = 0;
  QString File;  // full path of the item the marker stands for
  double Latitude = 0;
  double Longitude = 0;
  bool Selected = false;
  bool operator==(const TMapMarkerState &) const = default;
};

// The map dock in the state file, read from the page itself.
struct TMapDockState {
  QString PageState;  // "none", "loading", "ready" or "error"
  QString ErrorText;  // the error page's text while it is shown
  QList<TMapMarkerState> Markers;
  QString Popup;  // the open popup's text, empty when none is open
  QStringList LogErrors;

  QJsonObject ToJson() const;
  bool operator==(const TMapDockState &) const = default;
};

}  // namespace quorvel
