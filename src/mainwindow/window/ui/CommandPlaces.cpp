/*
 * Lists the window's commands with their state and every place where a user can reach them.
 * CollectCommandStates first walks the menu bars, then the toolbars, the panels' own buttons and
 * last the context menus, while one TPlaceWalk gathers the places by action. The order matters:
 * the buttons pass skips what the toolbars pass has seen, and the context menus are those that the
 * earlier passes did not reach. Only then are the actions gathered, joined with their places and
 * sorted by name.
 */
#include "mainwindow/window/ui/CommandPlaces.h"

#include "mainwindow/context/ui/CommandRegistry.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quorvel {

namespace {

// Drops the mnemonic marks: "&Open" becomes "Open" and "Save && Close" becomes "Save & Close". An
// ampersand at the very end has nothing to mark and is kept.
QString PlainCaption(const QString &text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

class TPlaceWalk {
 public:
  explicit TPlaceWalk(const TCommandRegistry &commands) : FCommands(commands) {}

  QHash<const QAction *, QStringList> Places;
  QSet<const QMenu *> Reached;

  // A place is stored once per action, so the walks may safely meet the same entry twice, as when
  // a button and its default action share one menu.
  void Item(const QAction *action, const QString &place) {
    if (action && !Places[action].contains(place)) Places[action].append(place);
  }

  void Menu(const QMenu *menu, const QString &path) {
    // A menu that holds itself further down is walked once per path.
    if (FOnPath.contains(menu)) return;
    FOnPath.insert(menu);
    Reached.insert(menu);
    for (const QAction *action : menu->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      const QString here = path + QStringLiteral(" > ") + PlainCaption(action->text());
      // A command that opens a submenu is reached where its entry stands.
      if (const QMenu *sub = action->menu()) {
        // An entry without an object name is only a step in the path to its submenu, not a command
        // of its own.
        if (!action->objectName().isEmpty()) Item(action, here);
        Menu(sub, here);
      } else {
        Item(action, here);
      }
    }
    // The registry's fixed commands for this menu get a place as if they were entries; one that is
    // also among the actions yields the same path and is not added again.
    for (const QAction *action : FCommands.FixedCommands(menu))
      if (action->isVisible()) Item(action, path + QStringLiteral(" > ") + PlainCaption(action->text()));
    // Leaving the path lets the same menu be walked again from elsewhere, so its commands get a
    // place for each way in.
    FOnPath.remove(menu);
  }

  void Button(const QToolButton *button, const QString &place) {
    if (const QAction *action = button->defaultAction(); action && action->isVisible()) {
      Item(action, place);
      if (const QMenu *menu = action->menu()) Menu(menu, place);
    }
    if (const QMenu *menu = button->menu()) Menu(menu, place);
    // A command a click on the button runs besides its menu.
    for (const QAction *action : button->actions())
      if (action != button->defaultAction() && !action->menu() && action->isVisible()) Item(action, place);
  }

 private:
  const TCommandRegistry &FCommands;
  QSet<const QMenu *> FOnPath;
};

}  // namespace

QList<TCommandState> CollectCommandStates(const QWidget &window, const TCommandRegistry &commands) {
  TPlaceWalk walk(commands);
  for (const QMenuBar *bar : window.findChildren<QMenuBar *>()) {
    for (const QAction *action : bar->actions()) {
      // A hidden entry takes its whole menu with it: the commands below get no place from this
      // bar.
      if (!action->isVisible()) continue;
      if (const QMenu *menu = action->menu()) walk.Menu(menu, PlainCaption(action->text()));
      else walk.Item(action, PlainCaption(action->text()));
    }
  }
  QSet<const QToolButton *> toolbarButtons;
  for (const QToolBar *toolbar : window.findChildren<QToolBar *>()) {
    // A hidden toolbar gives its commands no place, unless the registry counts it as an occasional
    // bar.
    if (toolbar->isHidden() && !commands.IsOccasionalBar(toolbar)) continue;
    const QString place = QStringLiteral("toolbar ") + toolbar->objectName();
    for (QAction *action : toolbar->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      if (const auto *button = qobject_cast<const QToolButton *>(toolbar->widgetForAction(action))) {
        toolbarButtons.insert(button);
        // When the button's default action is another one, the toolbar's action is not what a
        // click runs, so it gets no place here.
        if (button->defaultAction() == action) walk.Item(action, place);
        walk.Button(button, place);
      } else {
        walk.Item(action, place);
        if (const QMenu *menu = action->menu()) walk.Menu(menu, place);
      }
    }
  }
  // The panels' own buttons outside their toolbars; Qt's own (a toolbar's overflow button) only
  // repeat what the toolbar holds.
  for (const QToolButton *button : window.findChildren<QToolButton *>()) {
    if (toolbarButtons.contains(button) || button->isHidden() || button->objectName().isEmpty() ||
        button->objectName().startsWith(QLatin1String("qt_")))
      continue;
    walk.Button(button, QStringLiteral("button ") + button->objectName());
  }
  // Context menus: named menus nothing above reaches and no other menu holds.
  QList<const QMenu *> menus;
  for (const QMenu *menu : window.findChildren<QMenu *>()) menus.append(menu);
  // The registry may know menus that are not children of the window; the check keeps one found
  // both ways from being listed twice.
  for (const QMenu *menu : commands.Menus())
    if (!menus.contains(menu)) menus.append(menu);
  std::sort(menus.begin(), menus.end(),
            [](const QMenu *a, const QMenu *b) { return a->objectName() < b->objectName(); });
  // A copy, since walking a context menu adds to Reached. Tested against the live set, a named
  // menu could be skipped or kept depending on how the names sort.
  const QSet<const QMenu *> reachedFromWindow = walk.Reached;
  for (const QMenu *menu : std::as_const(menus)) {
    // A menu whose own action has been added to some widget or menu opens from there, so it is not
    // a context menu.
    if (menu->objectName().isEmpty() || reachedFromWindow.contains(menu) ||
        !menu->menuAction()->associatedObjects().isEmpty())
      continue;
    walk.Menu(menu, menu->objectName());
  }

  QList<const QAction *> actions;
  for (const QAction *action : commands.Actions()) actions.append(action);
  // Actions outside the registry count as commands when their name begins with "ac"; the others
  // are left out even if the walk found places for them.
  for (const QAction *action : window.findChildren<QAction *>())
    if (action->objectName().startsWith(QLatin1String("ac")) && !actions.contains(action)) actions.append(action);
  QList<TCommandState> states;
  for (const QAction *action : std::as_const(actions)) {
    TCommandState state;
    state.Name = action->objectName();
    state.Caption = PlainCaption(action->text());
    state.Visible = action->isVisible();
    state.Enabled = action->isEnabled();
    state.Checked = action->isCheckable() && action->isChecked();
    for (const QKeySequence &key : action->shortcuts()) state.Shortcuts.append(key.toString(QKeySequence::PortableText));
    // An action that no walk met gets an empty list and stays in the result.
    state.Places = walk.Places.value(action);
    states.append(state);
  }
  // Stable, so that actions with equal names keep the order in which they were gathered, the
  // registry's first.
  std::stable_sort(states.begin(), states.end(),
                   [](const TCommandState &a, const TCommandState &b) { return a.Name < b.Name; });
  return states;
}

}  // namespace quorvel
