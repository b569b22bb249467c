#pragma once

#include <QColor>
#include <QWidget>

class QAction;
class QDockWidget;
class QTextEdit;
class QToolBar;

namespace quorvel {

class TGoogleMap;
class TGoogleMapLogItem;

// The map log dock's content: every call the map made and every report it read, errors in a red of
// the theme, in the system's fixed-pitch font. An error while the dock is hidden opens it showing
// errors only. The lines are not wrapped; the view keeps their beginnings in sight, and follows the new
// ones unless the user scrolled up to read.
class TMapLogPanel : public QWidget {
  Q_OBJECT

 public:
  TMapLogPanel(TGoogleMap &map, QDockWidget *dock, QWidget *parent = nullptr);

  QToolBar *tbMapLog() const { return FToolbar; }
  QTextEdit *memMapLog() const { return FText; }
  QAction *acMapLogShowErrorsOnly() const { return FErrorsOnly; }
  QAction *acMapLogShowDateAndTime() const { return FDateAndTime; }
  QAction *acMapLogClear() const { return FClear; }
  QAction *acMapLogSelectAll() const { return FSelectAll; }
  QAction *acMapLogCopy2Clipbrd() const { return FCopy; }
  // The map menu's "show errors": toggles errors-only while the dock is shown, else opens it so.
  QAction *acMapShowErrors() const { return FShowErrors; }
  // The toolbar's commands by name, for the settings that keep their states.
  QAction *Command(const QString &name) const;
  void SetShowErrorsOnly(bool on);
  void SetShowDateAndTime(bool on);

  void RebuildMapLog();
  void AddMapLogLine(const TGoogleMapLogItem &item);
  void MapLogItemAdded(const TGoogleMapLogItem &item);

 protected:
  void changeEvent(QEvent *event) override;

 private:
  QColor ErrorColour() const;
  bool DockShown() const;
  bool DockInSight() const;
  void ShowDock();
  void ScrollToEnd();
  QAction *AddAction(const QString &name, const QString &caption, bool checkable);

  TGoogleMap &FMap;
  QDockWidget *FDock;
  QToolBar *FToolbar;
  QTextEdit *FText;
  QAction *FErrorsOnly;
  QAction *FDateAndTime;
  QAction *FClear;
  QAction *FSelectAll;
  QAction *FCopy;
  QAction *FShowErrors;
  // New lines scroll into view while the user has left the view at the end (or not scrolled at all).
  bool FFollowEnd = true;
};

}  // namespace quorvel
