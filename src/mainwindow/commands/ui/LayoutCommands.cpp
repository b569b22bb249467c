#include "mainwindow/commands/ui/LayoutCommands.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "settings/actions/ReservedShortcuts.h"

#include <QAction>
#include <QDebug>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <utility>

namespace quorvel {

namespace {

const QString kShortcutsSection = QStringLiteral("Shortcuts");
const QString kToolbarSection = QStringLiteral("Toolbar.Files");

void AddMenuCommands(const QMenu &menu, QSet<QString> &names) {
  for (const QAction *action : menu.actions()) {
    if (const QMenu *sub = action->menu()) AddMenuCommands(*sub, names);
    else if (!action->objectName().isEmpty()) names.insert(action->objectName());
  }
}

// The commands the main menu holds, its submenus included; the general rename key counts as the
// rename entries' own.
QSet<QString> MainMenuCommands(QMainWindow &window) {
  QSet<QString> names{QStringLiteral("acRename")};
  for (const QAction *action : window.menuBar()->actions()) {
    if (const QMenu *menu = action->menu()) AddMenuCommands(*menu, names);
    else names.insert(action->objectName());
  }
  return names;
}

// The file toolbar's groups: a command each holds, the fixed name they are stored by, and the caption
// the user sees them by.
struct TToolbarGroupName {
  const char *Command;
  const char *Name;
  const char *Caption;
};
constexpr TToolbarGroupName kToolbarGroupNames[] = {
    {"acFilesViewMode", "View", "View"},
    {"acFilesRefresh", "Refresh", "Data Refresh"},
    {"acFilesSearch", "Search", "Search and Filter"},
    {"acFilesRename", "Tools", "Tools"},
    {"acFilesEditLocation", "Edit", "Edit Data and Synchronize"},
    {"acSaveChanges", "Save", "Save, Undo and Redo"},
    {"acFilesExportGoogleEarth", "Export", "Export"}};

// The names are given before a stored layout is applied, which finds the groups by them.
void NameToolbarGroups(TToolbarGroups &groups) {
  for (const TToolbarGroupName &entry : kToolbarGroupNames) {
    const TToolbarGroupControl *control = groups.FindControlByName(QString::fromLatin1(entry.Command));
    if (TToolbarGroup *group = control ? groups.FindGroupOfItem(control->Item) : nullptr)
      group->Name = QString::fromLatin1(entry.Name);
  }
}

void SetToolbarGroupCaptions(TToolbarGroups &groups) {
  for (const TToolbarGroupName &entry : kToolbarGroupNames)
    if (TToolbarGroup *group = groups.GetGroup(groups.IndexOfGroup(QString::fromLatin1(entry.Name))))
      group->Caption = TranslateText(QString::fromLatin1(entry.Caption));
}

}  // namespace

TLayoutCommands::TLayoutCommands(TPanelContext &context, QMainWindow &window, QToolBar *toolbar, QStringList panelNames)
    : QObject(&window), FContext(context), FWindow(window), FMainToolbar(toolbar), FPanelNames(std::move(panelNames)) {
  // The table of the shortcuts as built, before any stored one is applied.
  FShortcuts = TActionShortcuts(window.actions());
  if (toolbar) {
    FBuiltToolbar = TToolbarGroups(toolbar->actions());
    NameToolbarGroups(FBuiltToolbar);
    SetToolbarGroupCaptions(FBuiltToolbar);
    FToolbar = FBuiltToolbar;
  }
  connect(context.Action(QStringLiteral("acViewDefaultLayout")), &QAction::triggered, this, [this] { ApplyDefaultLayout(); });
  connect(context.Action(QStringLiteral("acViewAddLayout")), &QAction::triggered, this, [this] { AddLayout(); });
  connect(context.Action(QStringLiteral("acViewEditLayouts")), &QAction::triggered, this, [this] { EditLayouts(); });
  ConnectPanelToggles();
  // A panel closed, opened, moved or floated is no dialog's Ok, yet the next start is to show it so
  // even after a kill: the arrangement is written once the changes have come to rest.
  FArrangementWrite.setSingleShot(true);
  FArrangementWrite.setInterval(500);
  connect(&FArrangementWrite, &QTimer::timeout, this, [this] { WriteLastLayout(); });
  for (const QString &name : std::as_const(FPanelNames)) {
    QDockWidget *dock = FContext.Window().Dock(name);
    if (!dock) continue;
    // The start's own arrangement, made before the window is ready, is the stored one.
    const auto changed = [this] {
      if (FContext.Window().Ready()) FArrangementWrite.start();
    };
    connect(dock, &QDockWidget::visibilityChanged, this, changed);
    connect(dock, &QDockWidget::dockLocationChanged, this, changed);
    connect(dock, &QDockWidget::topLevelChanged, this, changed);
  }
  if (QMenu *view = context.Menu(QStringLiteral("mnuView")))
    connect(view, &QMenu::aboutToShow, this, [this] { CheckPanelCommands(); });
}

void TLayoutCommands::SetCaptions() {
  SetToolbarGroupCaptions(FBuiltToolbar);
  SetToolbarGroupCaptions(FToolbar);
}

void TLayoutCommands::ConnectPanelToggles() {
  // The folder tree and the map log have toggles of their own, which do more than show the panel.
  for (const char *panel : {"Preview", "Map", "Tracks", "Metadata"}) {
    QAction *toggle = FContext.Action(QStringLiteral("acViewDock") + QLatin1String(panel));
    QDockWidget *dock = FContext.Window().Dock(QStringLiteral("aqdock") + QLatin1String(panel));
    if (!toggle || !dock) continue;
    toggle->setVisible(true);
    toggle->setChecked(!dock->isHidden());
    const bool map = QLatin1String(panel) == QLatin1String("Map");
    connect(toggle, &QAction::triggered, dock, [dock, map](bool checked) {
      if (map) qDebug().noquote() << "TfrmQuorvelMain.acViewDockMapExecute()";
      dock->setVisible(checked);
      if (checked) dock->raise();
    });
    // A panel behind another one's tab is still open: the toggle follows whether it is closed.
    connect(dock, &QDockWidget::visibilityChanged, toggle, [this, dock, toggle] {
      if (!FContext.Window().Closing()) toggle->setChecked(!dock->isHidden());
    });
  }
}

void TLayoutCommands::CheckPanelCommands() {
  for (const char *panel : {"Preview", "Map", "Tracks", "Metadata"}) {
    QAction *toggle = FContext.Action(QStringLiteral("acViewDock") + QLatin1String(panel));
    const QDockWidget *dock = FContext.Window().Dock(QStringLiteral("aqdock") + QLatin1String(panel));
    if (toggle && dock) toggle->setChecked(!dock->isHidden());
  }
  // The map log and the folder tree count as shown only in front: behind another panel's tab their
  // command brings them forward, as their own visibility listeners keep it.
  for (const char *panel : {"MapLog", "FolderTree"}) {
    QAction *toggle = FContext.Action(QStringLiteral("acViewDock") + QLatin1String(panel));
    const QDockWidget *dock = FContext.Window().Dock(QStringLiteral("aqdock") + QLatin1String(panel));
    if (toggle && dock) toggle->setChecked(dock->isVisible() && !dock->visibleRegion().isEmpty());
  }
}

void TLayoutCommands::ShowLayoutsInViewMenu() {
  QMenu *view = FContext.Menu(QStringLiteral("mnuView"));
  for (QAction *action : std::as_const(FLayoutActions)) view->removeAction(action);
  // The named layouts follow the default-layout entry.
  const QList<QAction *> items = view->actions();
  const qsizetype at = items.indexOf(FContext.Action(QStringLiteral("acViewDefaultLayout")));
  QAction *before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
  view->insertActions(before, FLayoutActions);
}

void TLayoutCommands::ReadStoredKeys(const TIniFile &ini) {
  try {
    FToolbar.LoadFromIni(ini, kToolbarSection);
    FStoredShortcuts = TActionShortcuts::StoredInIni(ini, kShortcutsSection);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TActionShortcuts.LoadFromIni"), &error);
    return;
  }
  // A restore: the window stands, and takes at once what the restored file holds.
  if (FCommandsComplete) {
    ApplyToolbarGroups();
    ApplyStoredShortcuts();
  }
}

void TLayoutCommands::LoadSettings() {
  TSettings &settings = FContext.Settings();
  FLayouts.RememberDefaultLayout(FWindow.saveState(kDockStateVersion));
  FLayouts.LoadLayouts(settings.DataFolder() + QStringLiteral("layouts.dat"));
  ApplyToolbarGroups();
}

void TLayoutCommands::LoadShortcuts() {
  FShortcuts = TActionShortcuts(FWindow.actions());
  ReserveWindowShortcuts(FShortcuts, MainMenuCommands(FWindow));
  FCommandsComplete = true;
  ApplyStoredShortcuts();
}

void TLayoutCommands::ApplyStoredShortcuts() {
  // An edit box may hold some shortcuts for the moment: they are the commands' own again first.
  if (RestoreOwnShortcuts) RestoreOwnShortcuts();
  // The file holds the shortcuts that differ from the built ones: every other command gets its own.
  FShortcuts.ApplyTo(FWindow.actions());
  FShortcuts.LoadStored(FWindow.actions(), FStoredShortcuts);
}

void TLayoutCommands::ApplyLastLayout() {
  TSettings &settings = FContext.Settings();
  RebuildLayoutCommands();
  // A state the window refuses, or one that hides the file list, gives the default arrangement.
  const QByteArray &last = FLayouts.LastArrangement();
  if (last.isEmpty() || !FWindow.restoreState(last, kDockStateVersion) || settings.FolderTreeIsNew)
    FWindow.restoreState(FLayouts.DefaultArrangement(), kDockStateVersion);
  settings.FolderTreeIsNew = false;
  SetMapEditPanelVisible(FLayouts.LastMapEditPanelVisible());
  CheckPanelCommands();
}

void TLayoutCommands::RememberLastLayout() {
  FLayouts.RememberLastLayout(FWindow.saveState(kDockStateVersion), IsMapEditPanelVisible());
}

void TLayoutCommands::WriteLastLayout() {
  // Only an arrangement the user sees: the start lays the panels out before it is ready, and the end
  // hides them.
  if (!FContext.Window().Ready() || FContext.Window().Closing() || !FWindow.isVisible() || FWindow.isMinimized())
    return;
  RememberLastLayout();
  try {
    FLayouts.SaveLayouts(FContext.Settings().DataFolder() + QStringLiteral("layouts.dat"));
  } catch (const std::exception &error) {
    // The window's end writes it again and says so when it still cannot.
    GLog(lcError, QStringLiteral("layouts.dat"), &error);
  }
}

bool TLayoutCommands::IsMapEditPanelVisible() const {
  const TMapEditPanel *panel = MapEditPanel ? MapEditPanel() : nullptr;
  return !panel || panel->IsMapEditPanelVisible();
}

void TLayoutCommands::SetMapEditPanelVisible(bool visible) {
  if (TMapEditPanel *panel = MapEditPanel ? MapEditPanel() : nullptr) panel->SetMapEditPanelVisible(visible);
}

QString TLayoutCommands::SaveFiles() {
  const TSettings &settings = FContext.Settings();
  try {
    FLayouts.SaveLayouts(settings.DataFolder() + QStringLiteral("layouts.dat"));
    TIniFile ini(settings.SettingsFile());
    // An edit box with the keys has taken some shortcuts away for the moment: their own ones are stored.
    if (RestoreOwnShortcuts) RestoreOwnShortcuts();
    FShortcuts.SaveToIni(FWindow.actions(), ini, kShortcutsSection);
    FToolbar.SaveToIni(ini, kToolbarSection);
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
  if (OnToolbarGroupsChanged) OnToolbarGroupsChanged();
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
  ShowLayoutsInViewMenu();
}

void TLayoutCommands::ApplyNamedLayout(int index) {
  const TDockingLayout *layout = FLayouts.GetLayout(index);
  if (!layout) return;
  if (MarkFolderTreeFollowUp) MarkFolderTreeFollowUp();
  FWindow.restoreState(layout->Arrangement, kDockStateVersion);
  SetMapEditPanelVisible(layout->MapEditPanelVisible);
  CheckPanelCommands();
}

void TLayoutCommands::ApplyDefaultLayout() {
  if (MarkFolderTreeFollowUp) MarkFolderTreeFollowUp();
  FWindow.restoreState(FLayouts.DefaultArrangement(), kDockStateVersion);
  if (QDockWidget *map = FContext.Window().Dock(QStringLiteral("aqdockMap"))) map->raise();
  SetMapEditPanelVisible(true);
  CheckPanelCommands();
  if (SetPanelCaptions) SetPanelCaptions();
}

void TLayoutCommands::AddLayout() {
  TfrmLayoutsAdd dialog(&FWindow, FLayouts);
  if (dialog.exec() != QDialog::Accepted) return;
  FLayouts.AddOrReplaceLayout(dialog.GetName(), FWindow.saveState(kDockStateVersion), IsMapEditPanelVisible());
  RebuildLayoutCommands();
}

void TLayoutCommands::EditLayouts() {
  TfrmLayoutsEdit dialog(&FWindow, FLayouts);
  if (dialog.exec() == QDialog::Accepted) RebuildLayoutCommands();
}

}  // namespace quorvel
