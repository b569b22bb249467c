/*
 * Keeps the window's actions and menus by object name and puts the computed enabled states onto
 * the actions. The entries are weak pointers, so one deleted elsewhere reads as null and the
 * listings pass over it.
 */
#include "mainwindow/window/ui/CommandRegistry.h"

namespace quorvel {

void TCommandRegistry::AddAction(QAction *action) { FActions.insert(action->objectName(), action); }

void TCommandRegistry::AddMenu(QMenu *menu) { FMenus.insert(menu->objectName(), menu); }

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
  // Erasing already yields the next entry, so the iterator steps on only when an entry is kept.
  for (auto it = FActions.begin(); it != FActions.end();) {
    if (!it.value()) it = FActions.erase(it);
    else ++it;
  }
}

void TCommandRegistry::FillRuleInput(TActionRuleInput &in) const {
  for (const TRuleInput &fill : FRuleInputs) fill(in);
}

QHash<QString, bool> TCommandRegistry::ApplyStates(TActionRuleInput in) const {
  FillRuleInput(in);
  const QHash<QString, bool> states = ComputeActionStates(in);
  for (auto it = states.cbegin(); it != states.cend(); ++it) {
    // A rule may name a command that has no action here; the listeners below still get its state.
    if (QAction *action = Action(it.key())) action->setEnabled(it.value());
  }
  for (const TStatesListener &apply : FStatesListeners) apply(states);
  return states;
}

}  // namespace quorvel
