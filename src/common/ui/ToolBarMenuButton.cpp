#include "common/ui/ToolBarMenuButton.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace quorvel {

namespace {

// Qt's "»" button fills its menu with what did not fit each time the bar is laid out; the command goes
// before its menu's entry as the menu opens.
void ListCommandInOverflow(QToolBar &bar, QAction *entry, QAction *command) {
  const auto *overflow = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
  QMenu *menu = overflow ? overflow->menu() : nullptr;
  if (!menu) return;
  QObject::connect(menu, &QMenu::aboutToShow, entry, [menu, entry, command] {
    const QList<QAction *> entries = menu->actions();
    if (entries.contains(entry) && !entries.contains(command)) menu->insertAction(entry, command);
  });
}

}  // namespace

QAction *AddToolBarMenuButton(QToolBar &bar, const QString &buttonName, QAction *command, QMenu *menu) {
  // The entry stands for the menu: from here on the menu's title is the entry's text.
  auto *entry = new QAction(menu->title(), &bar);
  entry->setMenu(menu);
  bar.addAction(entry);
  auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(entry));
  button->setObjectName(buttonName);
  // The entry becomes the action of the button's menu; added to the button a second time for that, it
  // would drop out of both roles.
  button->removeAction(entry);
  button->setMenu(menu);
  button->setDefaultAction(command ? command : entry);
  button->setPopupMode(command ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  if (!command) return entry;
  entry->setEnabled(command->isEnabled());
  QObject::connect(command, &QAction::enabledChanged, entry, &QAction::setEnabled);
  ListCommandInOverflow(bar, entry, command);
  return entry;
}

}  // namespace quorvel
