#pragma once

#include <QString>
#include <functional>

class QAction;
class QFontMetrics;
class QMenu;

namespace quorvel {

// Menu entries carry their tag in QAction::data(); an entry with a sub-menu is a branch.

// Appends an entry with the caption and tag; the handler runs when it is chosen.
QAction *AddMenuItem(QMenu *menu, const QString &caption, int tag, const std::function<void()> &onClick = {});
// An entry's tag; -1 for one without (separators).
int MenuItemTag(const QAction *action);
// Every leaf at any depth is checked exactly when its tag equals the tag.
void CheckMenuItemsByTag(QMenu *menu, int tag);
// At each level the first leaf with the tag is enabled or disabled, and that level's search stops
// there; branches are searched the same way.
void EnableMenuItemsByTag(QMenu *menu, int tag, bool enabled);
// The caption of the first leaf (depth first, in order) with the tag; empty when none.
QString GetMenuItemCaptionByTag(QMenu *menu, int tag);
// The widest caption of the leaves with a tag of 0 or more, at any depth.
int GetMenuItemsMaxTextWidth(QMenu *menu, const QFontMetrics &metrics);

}  // namespace quorvel
