#include "mainwindow/commands/ui/DataTemplatesButton.h"

#include "mainwindow/context/ui/PanelContext.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace quorvel {

TDataTemplatesButton::TDataTemplatesButton(TPanelContext &context, QToolBar &toolbar)
    : QObject(&toolbar), FToolbar(toolbar) {
  const QString name = QStringLiteral("subTBImageDataTemplates");
  FMenu = new QMenu(context.Window().Widget());
  FMenu->setObjectName(name);
  // The toolbar's groups keep their items by name.
  FMenu->menuAction()->setObjectName(name);
  context.Commands().AddMenu(FMenu);
  const QList<QAction *> items = toolbar.actions();
  const qsizetype at = items.indexOf(context.Action(QStringLiteral("acFilesEditLocation")));
  toolbar.insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, FMenu->menuAction());
  ToolbarGroupsChanged();
}

void TDataTemplatesButton::ToolbarGroupsChanged() {
  // The entry runs nothing of its own: a click anywhere on the button opens the menu.
  if (auto *button = qobject_cast<QToolButton *>(FToolbar.widgetForAction(FMenu->menuAction())))
    button->setPopupMode(QToolButton::InstantPopup);
}

}  // namespace quorvel
