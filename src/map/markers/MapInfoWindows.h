#pragma once

#include <QList>
#include <QString>

#include "map/page/MapToolCommands.h"

namespace quorvel {

class TGoogleMap;
class TLocationFavorite;

// The onclick text of a popup link that sends the command with its parameters back to the program.
QString MapCommandLinkCall(TMapToolCommandType command, const QString &params);

// Popup HTML, plain: the call serializer quotes it for the page. Data texts are written as numeric
// character references, and id lists hold only numbers.
QString ClusterPopupHtml(const QList<int> &ids);
QString DirectionPopupHtml();
// The window of a clicked map position, or of the position marker when the position is unset.
QString MapPositionPopupHtml(double latitude, double longitude, bool imperial);

// One row of an image's window: a field's caption and its text.
struct TMapInfoRow {
  QString Caption;
  QString Value;
};

// The window of an image: its name and rows, the copy links, the direction link when asked, and the
// links that select the images near it.
QString ImagePopupHtml(int id, const QString &displayName, const QList<TMapInfoRow> &rows, bool copyToSelected,
                       bool addDirection, bool imperial);

// How a favourite's window writes its values.
struct TMapFavoritePopupOptions {
  int CoordFormat = 0;  // 1: degrees, minutes and seconds; 2: degrees and minutes; else decimal
  bool Imperial = false;
  QString Language;            // of the position's reference letters
  bool SelectedFiles = false;  // a file is selected: the assignment link is offered
};

// The window of a favourite: name, position, radius, altitude, place texts, the first five keywords,
// and the links that assign, zoom and edit it.
QString FavoritePopupHtml(const TLocationFavorite &favorite, const TMapFavoritePopupOptions &options);

// Shows the popups that need nothing but the map.
class TMapInfoWindows {
 public:
  explicit TMapInfoWindows(TGoogleMap &map) : FMap(map) {}

  bool Imperial = false;

  void ShowClusterPopup(double latitude, double longitude, const QList<int> &ids);
  void ShowDirectionPopup();
  void ShowMapPositionWindow(double latitude, double longitude);

 private:
  TGoogleMap &FMap;
};

}  // namespace quorvel
