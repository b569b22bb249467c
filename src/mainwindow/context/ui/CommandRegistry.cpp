/*
 * Finds commands, menus and controls by object name and spreads the rules' states over them.
 * ApplyStates lets the registered panels fill the input, computes the states, sets each target it
 * finds and then tells the listeners. The tables hold guarded pointers, so an object deleted
 * elsewhere reads as null and is skipped.
 */
#include "mainwindow/context/ui/CommandRegistry.h"

#include <algorithm>

namespace quorvel {

void TCommandRegistry::AddAction(QAction *action) { FActions.insert(action->objectName(), action); }

void TCommandRegistry::AddMenu(QMenu *menu) { FMenus.insert(menu->objectName(), menu); }

void TCommandRegistry::AddControl(QWidget *control) { FControls.insert(control->objectName(), control); }

// findChildren searches the whole subtree, not just direct children. An action needs the "ac"
// prefix to be taken as a command; a menu needs just a name, since unnamed ones would all replace
// each other under the empty key.
void TCommandRegistry::AddPanelCommands(const QObject &panel) {
  for (QAction *action : panel.findChildren<QAction *>())
    if (action->objectName().startsWith(QLatin1String("ac"))) AddAction(action);
  for (QMenu *menu : panel.findChildren<QMenu *>())
    if (!menu->objectName().isEmpty()) AddMenu(menu);
}

QList<QAction *> TCommandRegistry::Actions() const {
  QList<QAction *> actions;
  for (const QPointer<QAction> &action : FActions)
    if (action) actions.append(action);
  return actions;
}

QList<QMenu *> TCommandRegistry::Menus() const {
  QList<QMenu *> menus;
  for (const QPointer<QMenu> &menu : FMenus)
    if (menu) menus.append(menu);
  return menus;
}

void TCommandRegistry::RemoveDeletedActions() {
  // erase already returns the next entry, so the iterator is advanced only when nothing was
  // removed; doing both would skip an entry.
  for (auto it = FActions.begin(); it != FActions.end();) {
    if (!it.value()) it = FActions.erase(it);
    else ++it;
  }
}

void TCommandRegistry::AddFilledMenu(QMenu *menu, const QList<QAction *> &fixedCommands) {
  TFilledMenu filled{menu, {}};
  for (QAction *action : fixedCommands) filled.Fixed.append(action);
  FFilledMenus.append(filled);
}

// A menu added more than once gets the commands of all its entries, in the order they were added.
// An unknown menu gives an empty list.
QList<QAction *> TCommandRegistry::FixedCommands(const QMenu *menu) const {
  QList<QAction *> fixed;
  for (const TFilledMenu &filled : FFilledMenus) {
    if (filled.Menu != menu) continue;
    for (const QPointer<QAction> &action : filled.Fixed)
      if (action) fixed.append(action);
  }
  return fixed;
}

bool TCommandRegistry::IsOccasionalBar(const QToolBar *bar) const {
  return std::any_of(FOccasionalBars.begin(), FOccasionalBars.end(),
                     [bar](const QPointer<QToolBar> &occasional) { return occasional == bar; });
}

void TCommandRegistry::FillRuleInput(TActionRuleInput &in) const {
  for (const TRuleInput &fill : FRuleInputs) fill(in);
}

void TCommandRegistry::ApplyState(QAction *action, bool enabled) {
  // A hidden action stays disabled whatever it is told: it is shown first.
  if (IsShownOnlyWhenEnabled(action->objectName())) action->setVisible(enabled);
  action->setEnabled(enabled);
}

// The input is taken by value, so what the panels fill in does not reach the caller's copy. For a
// name used twice an action goes before a menu and a menu before a control; a name found nowhere
// is passed over here but still reaches the listeners and the caller.
QHash<QString, bool> TCommandRegistry::ApplyStates(TActionRuleInput in) const {
  FillRuleInput(in);
  const QHash<QString, bool> states = ComputeActionStates(in);
  // A menu the rules name is greyed where it is offered, so none of its entries can be reached.
  for (auto it = states.cbegin(); it != states.cend(); ++it) {
    if (QAction *action = Action(it.key())) ApplyState(action, it.value());
    else if (QMenu *menu = Menu(it.key())) menu->menuAction()->setEnabled(it.value());
    else if (QWidget *control = Control(it.key())) control->setEnabled(it.value());
  }
  for (const TStatesListener &apply : FStatesListeners) apply(states);
  return states;
}

}  // namespace quorvel
