/*
 * Finds, checks, enables and measures menu entries by the number stored in their data, so callers
 * need not keep pointers to the actions. The functions walk the menu recursively: an entry with a
 * sub-menu is entered and never matched itself, and separators are skipped.
 */
#include "search/ui/MenuItemTools.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

namespace quorvel {

QAction *AddMenuItem(QMenu *menu, const QString &caption, int tag, const std::function<void()> &onClick) {
  // The menu owns the new action, so the returned pointer is valid only as long as the menu keeps
  // it.
  QAction *action = menu->addAction(caption);
  action->setData(tag);
  if (onClick) QObject::connect(action, &QAction::triggered, menu, onClick);
  return action;
}

int MenuItemTag(const QAction *action) {
  bool ok = false;
  // Data that was never set does not convert, which keeps a missing tag apart from the valid tag
  // 0.
  const int tag = action->data().toInt(&ok);
  return ok ? tag : -1;
}

namespace {

bool IsLeaf(const QAction *action) { return !action->isSeparator() && action->menu() == nullptr; }

}  // namespace

void CheckMenuItemsByTag(QMenu *menu, int tag) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr) {
      CheckMenuItemsByTag(action->menu(), tag);
    } else if (IsLeaf(action)) {
      // An action that isn't checkable ignores setChecked().
      action->setCheckable(true);
      action->setChecked(MenuItemTag(action) == tag);
    }
  }
}

void EnableMenuItemsByTag(QMenu *menu, int tag, bool enabled) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr) {
      EnableMenuItemsByTag(action->menu(), tag, enabled);
    } else if (IsLeaf(action) && MenuItemTag(action) == tag) {
      action->setEnabled(enabled);
      return;
    }
  }
}

QString GetMenuItemCaptionByTag(QMenu *menu, int tag) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr) {
      const QString caption = GetMenuItemCaptionByTag(action->menu(), tag);
      // An empty result means not found, so the search goes on behind this branch.
      if (!caption.isEmpty()) return caption;
    } else if (IsLeaf(action) && MenuItemTag(action) == tag) {
      return action->text();
    }
  }
  return QString();
}

int GetMenuItemsMaxTextWidth(QMenu *menu, const QFontMetrics &metrics) {
  int width = 0;
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr) {
      width = std::max(width, GetMenuItemsMaxTextWidth(action->menu(), metrics));
    } else if (IsLeaf(action) && MenuItemTag(action) >= 0) {
      width = std::max(width, metrics.horizontalAdvance(action->text()));
    }
  }
  return width;
}

}  // namespace quorvel
