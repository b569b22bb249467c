#include "mainwindow/commands/ui/LayoutCommands.h"

#include "common/IniFile.h"
#include "common/Logger.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/window/ui/PanelContext.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace quorvel {

TLayoutCommands::TLayoutCommands(TPanelContext &context, QMainWindow &window, QToolBar *toolbar, QStringList panelNames)
    : QObject(&window), FContext(context), FWindow(window), FMainToolbar(toolbar), FPanelNames(std::move(panelNames)) {
  // The table of the shortcuts as built, before any stored one is applied.
  FShortcuts = TActionShortcuts(window.actions());
  if (toolbar) {
    FBuiltToolbar = TToolbarGroups(toolbar->actions());
    FToolbar = FBuiltToolbar;
  }
  connect(context.Action(QStringLiteral("acViewDefaultLayout")), &QAction::triggered, this, [this] { ApplyDefaultLayout(); });
  connect(context.Action(QStringLiteral("acViewAddLayout")), &QAction::triggered, this, [this] { AddLayout(); });
  connect(context.Action(QStringLiteral("acViewEditLayouts")), &QAction::triggered, this, [this] { EditLayouts(); });
  // The named layouts follow the default-layout entry of the View menu.
  connect(context.Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, [this] { ShowLayoutsInViewMenu(); });
}

void TLayoutCommands::ShowLayoutsInViewMenu() {
  QMenu *view = FContext.Menu(QStringLiteral("mnuView"));
  for (QAction *action : FLayoutActions) view->removeAction(action);
  QAction *before = nullptr;
  const QList<QAction *> items = view->actions();
  const qsizetype at = items.indexOf(FContext.Action(QStringLiteral("acViewEditLayouts")));
  if (at >= 0 && at + 1 < items.size()) before = items[at + 1];
  view->insertActions(before, FLayoutActions);
  for (const QString &name : std::as_const(FPanelNames)) {
    const QString command = QStringLiteral("acViewDock") + name.mid(QStringLiteral("aqdock").size());
    if (QAction *action = FContext.Action(command)) action->setChecked(FContext.Window().Dock(name)->isVisible());
  }
}

void TLayoutCommands::LoadSettings() {
  TSettings &settings = FContext.Settings();
  FLayouts.RememberDefaultLayout(FWindow.saveState(kDockStateVersion));
  FLayouts.LoadLayouts(settings.DataFolder() + QStringLiteral("layouts.dat"));
  try {
    const TIniFile ini(settings.SettingsFile());
    FToolbar.LoadFromIni(ini, QStringLiteral("Toolbar.Files"));
    ApplyToolbarGroups();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TActionShortcuts.LoadFromIni"), &error);
  }
}

void TLayoutCommands::LoadShortcuts() {
  FShortcuts = TActionShortcuts(FWindow.actions());
  try {
    const TIniFile ini(FContext.Settings().SettingsFile());
    FShortcuts.LoadFromIni(FWindow.actions(), ini, QStringLiteral("Shortcuts"));
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TActionShortcuts.LoadFromIni"), &error);
  }
}

void TLayoutCommands::ApplyLastLayout() {
  TSettings &settings = FContext.Settings();
  RebuildLayoutCommands();
  // A state the window refuses, or one that hides the file list, gives the default arrangement.
  const QByteArray &last = FLayouts.LastArrangement();
  if (last.isEmpty() || !FWindow.restoreState(last, kDockStateVersion) || settings.FolderTreeIsNew)
    FWindow.restoreState(FLayouts.DefaultArrangement(), kDockStateVersion);
  settings.FolderTreeIsNew = false;
}

void TLayoutCommands::RememberLastLayout() { FLayouts.RememberLastLayout(FWindow.saveState(kDockStateVersion), true); }

QString TLayoutCommands::SaveFiles() {
  const TSettings &settings = FContext.Settings();
  try {
    FLayouts.SaveLayouts(settings.DataFolder() + QStringLiteral("layouts.dat"));
    TIniFile ini(settings.SettingsFile());
    // An edit box with the keys has taken some shortcuts away for the moment: their own ones are stored.
    if (RestoreOwnShortcuts) RestoreOwnShortcuts();
    FShortcuts.SaveToIni(FWindow.actions(), ini, QStringLiteral("Shortcuts"));
    FToolbar.SaveToIni(ini, QStringLiteral("Toolbar.Files"));
    ini.UpdateFile();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("SaveDataCommandsFiles"), &error);
    return QString::fromUtf8(error.what());
  }
  return {};
}

void TLayoutCommands::ApplyToolbarGroups() {
  if (!FMainToolbar) return;
  QToolBar *toolbar = FMainToolbar;
  // The separators are the toolbar's own: they go with the old arrangement. Items no group holds
  // (the buttons other panels add, unnamed) stay behind the groups.
  QList<QAction *> others;
  for (QAction *item : toolbar->actions()) {
    toolbar->removeAction(item);
    if (item->isSeparator() && item->parent() == toolbar) delete item;
    else if (!item->isSeparator() && item->objectName().isEmpty()) others.append(item);
  }
  for (QAction *item : FToolbar.Layout()) {
    if (item) toolbar->addAction(item);
    else toolbar->addSeparator();
  }
  toolbar->addActions(others);
}

void TLayoutCommands::RebuildLayoutCommands() {
  for (QAction *action : std::as_const(FLayoutActions)) {
    FWindow.removeAction(action);
    delete action;
  }
  FLayoutActions.clear();
  for (int i = 0; i < FLayouts.GetCount(); ++i) {
    auto *action = new QAction(QString(FLayouts.GetName(i)).replace(u'&', QStringLiteral("&&")), &FWindow);
    action->setObjectName(QStringLiteral("acLayout%1").arg(i));
    if (i < 8) action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 2)));
    connect(action, &QAction::triggered, this, [this, i] { ApplyNamedLayout(i); });
    FWindow.addAction(action);
    FLayoutActions.append(action);
  }
}

void TLayoutCommands::ApplyNamedLayout(int index) {
  if (const TDockingLayout *layout = FLayouts.GetLayout(index)) FWindow.restoreState(layout->Arrangement, kDockStateVersion);
}

void TLayoutCommands::ApplyDefaultLayout() {
  FWindow.restoreState(FLayouts.DefaultArrangement(), kDockStateVersion);
  if (QDockWidget *map = FContext.Window().Dock(QStringLiteral("aqdockMap"))) map->raise();
  if (SetPanelCaptions) SetPanelCaptions();
}

void TLayoutCommands::AddLayout() {
  TfrmLayoutsAdd dialog(&FWindow, FLayouts);
  if (dialog.exec() != QDialog::Accepted) return;
  FLayouts.AddOrReplaceLayout(dialog.GetName(), FWindow.saveState(kDockStateVersion), true);
  RebuildLayoutCommands();
}

void TLayoutCommands::EditLayouts() {
  TfrmLayoutsEdit dialog(&FWindow, FLayouts);
  if (dialog.exec() == QDialog::Accepted) RebuildLayoutCommands();
}

}  // namespace quorvel
