/*
 * Builds the filter button as a widget action and keeps two feeds on it: the command's own changes
 * set caption, icon and check mark, while the window's states listener sets whether it is enabled
 * and how it pops up. The constructor does the wiring and already calls ToolbarGroupsChanged once
 * for the search button. UseFilter comes later, because the menu it looks up must exist by then.
 */
#include "mainwindow/commands/ui/SearchFilterButtons.h"

#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/context/ui/PanelContext.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace quorvel {

namespace {

const QString kSearch = QStringLiteral("acFilesSearch");
const QString kFilterEnabled = QStringLiteral("acFilesFilterEnabled");
const QString kFilterButton = QStringLiteral("subTBFilesFilter");

}  // namespace

TSearchFilterButtons::TSearchFilterButtons(TPanelContext &context, QToolBar &toolbar)
    : QObject(&toolbar), FContext(context), FToolbar(toolbar) {
  FSearchMenu = new QMenu(context.Window().Widget());
  FSearchMenu->setObjectName(QStringLiteral("subTBFilesSearch"));
  context.Commands().AddMenu(FSearchMenu);

  QAction *filterEnabled = context.Action(kFilterEnabled);
  FFilterButton = new QToolButton();
  FFilterButton->setObjectName(kFilterButton);
  FFilterButton->setAutoRaise(true);
  FFilterButton->setFocusPolicy(Qt::NoFocus);
  FFilterButton->setCheckable(true);
  FFilterButton->setPopupMode(QToolButton::InstantPopup);
  FFilterButton->setToolButtonStyle(toolbar.toolButtonStyle());
  FFilterButton->setIconSize(toolbar.iconSize());
  // The button sits inside a widget action, so later style and icon size changes of the toolbar
  // are passed on by these connections.
  connect(&toolbar, &QToolBar::toolButtonStyleChanged, FFilterButton, &QToolButton::setToolButtonStyle);
  connect(&toolbar, &QToolBar::iconSizeChanged, FFilterButton, &QToolButton::setIconSize);
  // The command is the button's besides its menu: the places of the window's commands name it here.
  FFilterButton->addAction(filterEnabled);
  // A click toggles a checkable button by itself, whatever the command does. Following the command
  // afterwards puts the check mark back to the command's real state, for instance when the command
  // is disabled and was not triggered.
  connect(FFilterButton, &QToolButton::clicked, this, [this, filterEnabled] {
    if (filterEnabled->isEnabled()) filterEnabled->trigger();
    FollowFilterCommand();
  });
  connect(filterEnabled, &QAction::changed, this, [this] { FollowFilterCommand(); });
  FFilterItem = new QWidgetAction(&toolbar);
  FFilterItem->setObjectName(kFilterButton);
  FFilterItem->setDefaultWidget(FFilterButton);
  // The button takes the command's place on the toolbar.
  if (toolbar.actions().contains(filterEnabled)) {
    // Insert before removing: the command marks the position, and once it had left the toolbar the
    // new item would be appended at the end.
    toolbar.insertAction(filterEnabled, FFilterItem);
    toolbar.removeAction(filterEnabled);
  }
  FollowFilterCommand();

  context.Commands().AddStatesListener([button = FFilterButton](const QHash<QString, bool> &states) {
    // An empty table means that no states were computed. Looking names up in it would give false
    // and disable the button.
    if (!button || states.isEmpty()) return;
    button->setEnabled(states.value(kFilterButton));
    button->setPopupMode(states.value(kFilterEnabled) ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  });
  ToolbarGroupsChanged();
}

void TSearchFilterButtons::UseFilter(TFilterCommands &filter) {
  if (!FFilterButton) return;
  FFilterButton->setMenu(FContext.Menu(QStringLiteral("subFilesFilter2")));
  FFilterButton->setToolTip(filter.FilterHint());
  // The callback holds a guarded pointer, so a hint arriving after the button was destroyed is
  // ignored.
  filter.OnFilterHintChanged = [button = FFilterButton](const QString &hint) {
    if (button) button->setToolTip(hint);
  };
}

void TSearchFilterButtons::ToolbarGroupsChanged() {
  // The lookup gives null when the search command is not on the toolbar, and then the menu waits
  // for the next call.
  if (auto *button = qobject_cast<QToolButton *>(FToolbar.widgetForAction(FContext.Action(kSearch)))) {
    button->setMenu(FSearchMenu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void TSearchFilterButtons::FollowFilterCommand() {
  const QAction *filterEnabled = FContext.Action(kFilterEnabled);
  if (!FFilterButton || !filterEnabled) return;
  FFilterButton->setText(filterEnabled->text());
  FFilterButton->setIcon(filterEnabled->icon());
  FFilterButton->setChecked(filterEnabled->isChecked());
  // The toolbar's settings list the button by the command's caption.
  if (FFilterItem) FFilterItem->setText(filterEnabled->text());
}

}  // namespace quorvel
