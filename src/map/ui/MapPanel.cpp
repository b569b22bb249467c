/*
 * Stacks a toolbar, a map view that takes the spare height and a status bar, with a slot for an
 * edit panel. The status label and the progress bar take turns in the status bar: starting
 * progress hides the label, ending it brings the label back. A run therefore goes ShowProgress,
 * StepProgress for each step, then HideProgress. An event filter on the status bar refits the
 * progress bar when the width changes.
 */
#include "map/ui/MapPanel.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/text/TextTools.h"
#include "map/ui/MapView.h"

#include <algorithm>

namespace quorvel {

TMapPanel::TMapPanel(TMapView *view, QWidget *parent)
    : QWidget(parent),
      FView(view),
      FToolbar(new QToolBar(this)),
      FStatusBar(new QStatusBar(this)),
      FStatusLabel(new QLabel(FStatusBar)),
      FProgress(new QProgressBar(FStatusBar)) {
  setObjectName(QStringLiteral("pnlMapPanel"));
  FToolbar->setObjectName(QStringLiteral("tbMapTop"));
  FStatusBar->setObjectName(QStringLiteral("sbMap"));
  FStatusBar->setSizeGripEnabled(false);
  FStatusLabel->setObjectName(QStringLiteral("lblTrackPointDistanceInfo"));
  FStatusLabel->setTextFormat(Qt::PlainText);  // names of favourites and places
  FStatusLabel->setText(QStringLiteral(" "));
  FProgress->setObjectName(QStringLiteral("pbMap"));
  FProgress->setTextVisible(false);
  FProgress->hide();
  FStatusBar->addWidget(FStatusLabel, 1);
  FStatusBar->addWidget(FProgress);
  FStatusBar->installEventFilter(this);

  auto *pnlMap = new QWidget(this);
  pnlMap->setObjectName(QStringLiteral("pnlMap"));
  auto *mapLayout = new QVBoxLayout(pnlMap);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  // The view must not be null; from here on its Qt parent is pnlMap, which deletes it along with
  // itself.
  view->setParent(pnlMap);
  mapLayout->addWidget(view);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolbar);
  layout->addWidget(pnlMap, 1);
  layout->addWidget(FStatusBar);
}

void TMapPanel::SetEditPanel(QWidget *panel) {
  panel->setParent(this);
  // Index 1 is the place right after the toolbar. The cast relies on the constructor's vertical
  // layout, and a second call would not take out the earlier panel.
  static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
}

void TMapPanel::SetStatusText(const QString &text) {
  FStatusLabel->setText(text);
  FStatusLabel->setToolTip(PlainToolTip(text));
}

// The bar cuts a message wider than its room off in mid-word; an elided one says that it goes on. The
// bar draws a message from 6 pixels in up to 2 before its first shown permanent widget.
void TMapPanel::ShowStatusMessage(const QString &text, int timeoutMs) {
  // With a bar 400 wide and a permanent widget at x 300, right falls from 388 to 298 and the text
  // gets 292 pixels.
  int right = FStatusBar->width() - 12;
  for (const QWidget *child : FStatusBar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (child != FStatusLabel && child != FProgress && child->isVisible()) right = std::min(right, child->x() - 2);
  FStatusBar->showMessage(FStatusBar->fontMetrics().elidedText(text, Qt::ElideRight, right - 6), timeoutMs);
}

// A max of 0 makes Qt show a busy bar without a value.
void TMapPanel::ShowProgress(int max) {
  FProgress->setMaximum(max);
  FProgress->setValue(0);
  FStatusLabel->hide();
  FProgress->setFixedWidth(FStatusBar->contentsRect().width());
  FProgress->show();
}

// Qt ignores a value above the maximum, so with max 3 a fourth step leaves the bar at 3.
void TMapPanel::StepProgress() { FProgress->setValue(FProgress->value() + 1); }

void TMapPanel::HideProgress() {
  FProgress->hide();
  FStatusLabel->show();
}

bool TMapPanel::eventFilter(QObject *watched, QEvent *event) {
  // The fixed width does not follow the bar by itself. The event is still passed on, so the bar
  // handles its own resize.
  if (watched == FStatusBar && event->type() == QEvent::Resize && FProgress->isVisible())
    FProgress->setFixedWidth(FStatusBar->contentsRect().width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
