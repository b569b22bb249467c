#pragma once

#include "mainwindow/context/ActionRules.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <vector>

namespace quorvel {

// The window's commands and menus by name, and what decides their states: the panels fill in the
// counters and flags the rules read, and apply the states of controls of their own.
class TCommandRegistry {
 public:
  using TRuleInput = std::function<void(TActionRuleInput &)>;
  using TStatesListener = std::function<void(const QHash<QString, bool> &)>;

  QAction *Action(const QString &name) const { return FActions.value(name); }
  QMenu *Menu(const QString &name) const { return FMenus.value(name); }
  QWidget *Control(const QString &name) const { return FControls.value(name); }
  // Registers by object name; a later one of the same name takes the place.
  void AddAction(QAction *action);
  void AddMenu(QMenu *menu);
  // A box the rules name (the directory box, the map's favourites and coordinates).
  void AddControl(QWidget *control);
  // A panel's own commands: every action under it with a command's name, and its named menus.
  void AddPanelCommands(const QObject &panel);
  bool HasCommands() const { return !FActions.isEmpty(); }
  // The commands and menus that still exist.
  QList<QAction *> Actions() const;
  QList<QMenu *> Menus() const;
  // Forgets the commands that were deleted (those of named searches that are gone).
  void RemoveDeletedActions();
  // Places a look at the window cannot see now: a menu filled only as it opens names the commands it
  // always holds; a bar hidden until its work starts is named as a place all the same.
  void AddFilledMenu(QMenu *menu, const QList<QAction *> &fixedCommands);
  QList<QAction *> FixedCommands(const QMenu *menu) const;
  void AddOccasionalBar(QToolBar *bar) { FOccasionalBars.append(bar); }
  bool IsOccasionalBar(const QToolBar *bar) const;

  void AddRuleInput(TRuleInput fill) { FRuleInputs.push_back(std::move(fill)); }
  void AddStatesListener(TStatesListener apply) { FStatesListeners.push_back(std::move(apply)); }
  // Every panel's part of the input.
  void FillRuleInput(TActionRuleInput &in) const;
  // The rules' states for the input: the commands, menus and controls are enabled or disabled by them
  // and the listeners hear them. The input is filled by the panels first.
  QHash<QString, bool> ApplyStates(TActionRuleInput in) const;
  // Gives a command the rules' state; one shown only while enabled is shown or hidden with it.
  static void ApplyState(QAction *action, bool enabled);

 private:
  QHash<QString, QPointer<QAction>> FActions;
  QHash<QString, QPointer<QMenu>> FMenus;
  QHash<QString, QPointer<QWidget>> FControls;
  struct TFilledMenu {
    QPointer<QMenu> Menu;
    QList<QPointer<QAction>> Fixed;
  };
  QList<TFilledMenu> FFilledMenus;
  QList<QPointer<QToolBar>> FOccasionalBars;
  std::vector<TRuleInput> FRuleInputs;
  std::vector<TStatesListener> FStatesListeners;
};

}  // namespace quorvel
