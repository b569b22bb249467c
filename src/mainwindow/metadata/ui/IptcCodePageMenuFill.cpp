/*
 * Builds a menu from a tree of entries, calling itself for each submenu with the same enabled flag
 * and callback.
 */
#include "mainwindow/metadata/ui/IptcCodePageMenuFill.h"

#include <QAction>
#include <QMenu>

namespace quorvel {

void FillIptcCodePageMenu(QMenu *menu, const std::vector<TCodePageMenuEntry> &entries, bool enabled,
                          const std::function<void(int codePage)> &onChoose) {
  menu->clear();
  for (const TCodePageMenuEntry &entry : entries) {
    switch (entry.Kind) {
      case TCodePageMenuEntry::TKind::Separator:
        menu->addSeparator();
        break;
      case TCodePageMenuEntry::TKind::Submenu:
        FillIptcCodePageMenu(menu->addMenu(entry.Caption), entry.Children, enabled, onChoose);
        break;
      case TCodePageMenuEntry::TKind::CodePage: {
        QAction *action = menu->addAction(entry.Caption);
        action->setCheckable(true);
        action->setChecked(entry.Checked);
        action->setEnabled(enabled);
        action->setData(entry.CodePage);
        // Copied, as is onChoose, because the connection outlives the entry reference. With menu
        // as the context object, the connection ends when the menu is destroyed.
        const int codePage = entry.CodePage;
        QObject::connect(action, &QAction::triggered, menu, [onChoose, codePage] { onChoose(codePage); });
        break;
      }
    }
  }
}

}  // namespace quorvel
