#pragma once

#include <QObject>

class QAction;
class QToolBar;

namespace quorvel {

class TImageView;

// The preview tool bar of the synchronisation dialogs: moving through the photos, the four fit modes,
// automatic fit, 100% (with the zoom steps when asked for) and centring.
class TSyncPreviewBar : public QObject {
  Q_OBJECT

 public:
  TSyncPreviewBar(QToolBar *bar, TImageView &view, bool zoomSteps);

  // Checks the actions as the view stands.
  void UpdateChecks();

  QAction *acFirst;
  QAction *acPrior;
  QAction *acNext;
  QAction *acLast;
  QAction *acPreviewFitModes[4];
  QAction *acPreviewAutoFit;
  QAction *acPreview100;
  QAction *acPreviewCenter;

 private:
  TImageView &FView;
};

}  // namespace quorvel
