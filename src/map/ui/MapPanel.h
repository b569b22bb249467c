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

  TMapView &View() const { return *m_View; }
  QToolBar *tbMapTop() const { return m_Toolbar; }
  QStatusBar *sbMap() const { return m_StatusBar; }
  QLabel *lblTrackPointDistanceInfo() const { return m_StatusLabel; }
  QProgressBar *pbMap() const { return m_Progress; }

  // Puts the edit panel between the toolbar and the map.
  void SetEditPanel(QWidget *panel);
  // The status line; also its tool tip.
  void SetStatusText(const QString &text);
  void ShowProgress(int max);
  void StepProgress();
  void HideProgress();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  TMapView *m_View;
  QToolBar *m_Toolbar;
  QStatusBar *m_StatusBar;
  QLabel *m_StatusLabel;
  QProgressBar *m_Progress;
};

}  // namespace quorvel
