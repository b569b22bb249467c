#include "settings/ui/AssignImageLists.h"

#include "settings/Settings.h"
#include "settings/ToolbarMode.h"
#include "settings/ui/ToolbarWrap.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace quorvel {

void AssignImageLists(QWidget &form, const TSettings &settings, int iconSize) {
  auto *window = qobject_cast<QMainWindow *>(&form);
  for (QToolBar *toolbar : form.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
    const int pixels = ToolbarIconPixels(iconSize, settings.ToolbarsIconSize, false);
    toolbar->setIconSize(QSize(pixels, pixels));
    const bool wraps = ToolbarWraps(settings.ToolbarsWrap, toolbar->property("tag").toInt());
    toolbar->setProperty("wrap", wraps);
    // Its items go on in further rows where the width ends, instead of behind the "»" button.
    TToolbarWrap::SetWrapping(*toolbar, wraps);
    // A wrapping toolbar takes a row of its own in the window, as wide as the window.
    if (window && window->toolBarArea(toolbar) != Qt::NoToolBarArea) {
      window->removeToolBarBreak(toolbar);
      if (wraps) window->insertToolBarBreak(toolbar);
    }
    toolbar->show();
  }
  if (window && window->menuBar()) {
    const int pixels = ToolbarIconPixels(iconSize, settings.ToolbarsIconSize, true);
    window->menuBar()->setProperty("iconSize", pixels);
  }
}

}  // namespace quorvel
