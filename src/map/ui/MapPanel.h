#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QStatusBar;
class QToolBar;

namespace quorvel {

class TMapView;

// The map dock's content: its toolbar, the map view and the status bar with the status line and a
// progress bar that takes the bar's whole width while it is shown.
class TMapPanel : public QWidget {
  Q_OBJECT

 public:
  TMapPanel(TMapView *view, QWidget *parent = nullptr);

  TMapView &View() const { return *FView; }
  QToolBar *tbMapTop() const { return FToolbar; }
  QStatusBar *sbMap() const { return FStatusBar; }
  QLabel *lblTrackPointDistanceInfo() const { return FStatusLabel; }
  QProgressBar *pbMap() const { return FProgress; }

  // Puts the edit panel between the toolbar and the map.
  void SetEditPanel(QWidget *panel);
  // The status line; also its tool tip.
  void SetStatusText(const QString &text);
  // A passing message in the status line's place, for so long.
  void ShowStatusMessage(const QString &text, int timeoutMs);
  void ShowProgress(int max);
  void StepProgress();
  void HideProgress();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  TMapView *FView;
  QToolBar *FToolbar;
  QStatusBar *FStatusBar;
  QLabel *FStatusLabel;
  QProgressBar *FProgress;
};

}  // namespace quorvel
