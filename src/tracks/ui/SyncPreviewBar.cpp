/*
 * Fills a tool bar with preview actions and connects the fit, zoom and centre ones straight to the
 * image view. The four navigation actions are only created, and whoever owns the bar connects
 * them. UpdateChecks goes the other way and copies the view's state into the check marks; it runs
 * once at the end of construction and has to be called again if the view's settings are changed
 * elsewhere.
 */
#include "tracks/ui/SyncPreviewBar.h"

#include "preview/ui/ImageView.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace quorvel {

namespace {

// The viewer's zoom steps in percent.
constexpr int kZoomSteps[] = {5, 10, 15, 20, 25, 33, 50, 66, 75, 100, 125, 150, 175,
                              200, 250, 300, 400, 500, 600, 700, 800, 1000, 1600};

QAction *HintedAction(QObject *parent, const QString &caption, const QString &hint) {
  auto *action = new QAction(caption, parent);
  action->setToolTip(hint);
  return action;
}

}  // namespace

// This object and its actions are children of the tool bar and go with it; the view is only
// referenced.
TSyncPreviewBar::TSyncPreviewBar(QToolBar *bar, TImageView &view, bool zoomSteps) : QObject(bar), FView(view) {
  acFirst = HintedAction(bar, tr("Goto first image"), tr("Goto first image"));
  acPrior = HintedAction(bar, tr("Goto previous image"), tr("Goto previous image"));
  acNext = HintedAction(bar, tr("Goto next image"), tr("Goto next image"));
  acLast = HintedAction(bar, tr("Goto last image"), tr("Goto last image"));
  for (QAction *action : {acFirst, acPrior, acNext, acLast}) bar->addAction(action);
  bar->addSeparator();

  const QString captions[] = {tr("Width and Height"), tr("Width"), tr("Height"), tr("Width or Height")};
  const QString hints[] = {tr("Fit image to width and height"), tr("Fit image to width"), tr("Fit image to height"),
                           tr("Fit image to width or height")};
  auto *fitMenu = new QMenu(bar);
  // An action group is exclusive by default, so checking one fit mode unchecks the others.
  auto *fitGroup = new QActionGroup(this);
  for (int mode = 0; mode < 4; ++mode) {
    acPreviewFitModes[mode] = HintedAction(bar, captions[mode], hints[mode]);
    acPreviewFitModes[mode]->setCheckable(true);
    fitGroup->addAction(acPreviewFitModes[mode]);
    fitMenu->addAction(acPreviewFitModes[mode]);
    // Uses triggered, which setChecked doesn't send, so UpdateChecks can tick a mode without
    // refitting the image.
    connect(acPreviewFitModes[mode], &QAction::triggered, this, [this, mode] {
      FView.SetFitMode(mode);
      FView.FitImage();
    });
  }
  auto *fit = HintedAction(bar, tr("Fit"), tr("Fit image"));
  fit->setMenu(fitMenu);
  connect(fit, &QAction::triggered, this, [this] { FView.FitImage(); });
  bar->addAction(fit);
  // The button exists only once the action is on the bar. In this popup mode a click on it fits
  // the image with the current mode, and its arrow opens the menu.
  if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(fit)))
    button->setPopupMode(QToolButton::MenuButtonPopup);

  acPreviewAutoFit = HintedAction(bar, tr("Fit Automatically"), tr("Fit image automatically"));
  acPreviewAutoFit->setCheckable(true);
  connect(acPreviewAutoFit, &QAction::toggled, this, [this](bool on) { FView.SetAutoFit(on); });
  bar->addAction(acPreviewAutoFit);

  acPreview100 = HintedAction(bar, tr("100%"), tr("100%"));
  connect(acPreview100, &QAction::triggered, this, [this] { FView.SetZoom(100); });
  bar->addAction(acPreview100);
  if (zoomSteps) {
    auto *zoomMenu = new QMenu(bar);
    // Rebuilt at each opening so that the tick matches the zoom at that moment. A zoom between the
    // steps, such as 110%, ticks none.
    connect(zoomMenu, &QMenu::aboutToShow, this, [this, zoomMenu] {
      zoomMenu->clear();
      for (int step : kZoomSteps) {
        QAction *item = zoomMenu->addAction(QStringLiteral("%1%").arg(step));
        item->setCheckable(true);
        item->setChecked(FView.GetZoom() == step);
        connect(item, &QAction::triggered, this, [this, step] { FView.SetZoom(step); });
      }
    });
    acPreview100->setMenu(zoomMenu);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(acPreview100)))
      button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  acPreviewCenter = HintedAction(bar, tr("Center"), tr("Center image automatically"));
  acPreviewCenter->setCheckable(true);
  connect(acPreviewCenter, &QAction::toggled, this, [this](bool on) { FView.SetAutoCenter(on); });
  bar->addAction(acPreviewCenter);
  // Has to follow the creation of all checkable actions, which it uses.
  UpdateChecks();
}

void TSyncPreviewBar::UpdateChecks() {
  const int mode = FView.GetFitMode();
  // A mode outside 0 to 3 has no action, so the ticks are left as they are.
  if (mode >= 0 && mode < 4) acPreviewFitModes[mode]->setChecked(true);
  acPreviewAutoFit->setChecked(FView.GetAutoFit());
  acPreviewCenter->setChecked(FView.GetAutoCenter());
}

}  // namespace quorvel
