#pragma once

#include "preferences/ShortcutEditor.h"
#include "preferences/ui/SettingsPage.h"
#include "settings/actions/ToolbarGroups.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvel {

// What the Shortcuts/Toolbar page edits of the main window: the commands in its menu bar with their
// shortcuts, and the arrangement of its toolbar, which follows the page at once.
struct TSettingsWindowParts {
  QMenuBar *MainMenu = nullptr;
  QList<QAction *> Actions;
  TActionShortcuts DefaultShortcuts;  // as built
  TToolbarGroups DefaultToolbar;      // as built
  TToolbarGroups Toolbar;             // as the toolbar shows it now
  // Shows the arrangement on the toolbar.
  std::function<void(const TToolbarGroups &)> ApplyToolbar;
};

// The Shortcuts/Toolbar page: the main menu's commands with their shortcuts, and the groups of the
// main toolbar with the size of its icons, which the window shows at once.
class TShortcutsToolbarPage : public TSettingsPage {
  Q_OBJECT

 public:
  explicit TShortcutsToolbarPage(int tag);
  ~TShortcutsToolbarPage() override;
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;
  // Without the window's parts the page edits nothing.
  void SetWindowParts(TSettingsWindowParts parts);
  // The edited shortcuts go to the window's commands.
  void ApplyShortcuts();
  // The toolbar and its icon size as at opening.
  void Revert();

  QTreeWidget *tvMainMenu;
  QLabel *lblMainMenuStatus;
  QLabel *lblMenuHotkey;
  QKeySequenceEdit *edMenuHotkey;
  QPushButton *btnMenuHotkeyAssign;
  QPushButton *btnMenuHotkeyToDefault;
  QPushButton *btnMenuShortcutsDefault;
  QLabel *lblMenuHotkeyExisting;
  QLabel *lblMenuHotkeyExistingCommand;
  QListWidget *lbToolbarGroups;
  QListWidget *lbToolbarGroupItems;
  QPushButton *btnToolbarControlsCheckAll;
  QPushButton *btnToolbarControlsCheckNone;
  QPushButton *btnToolbarResetToDefault;
  QPushButton *btnToolbarGroupUp;
  QPushButton *btnToolbarGroupDown;
  QPushButton *btnToolbarControlUp;
  QPushButton *btnToolbarControlDown;
  QCheckBox *cbtnToolbarLargeIcons;

 Q_SIGNALS:
  // The user chose the toolbar's icon size (1 large, 0 small); the window shows it at once.
  void IconSizeChosen(int large);

 private:
  void FillMenuTree();
  void AddMenuNodes(QTreeWidgetItem *parent, QMenu *menu, const QStringList &path);
  bool HasActionItems(const QMenu *menu) const;
  QString GetFocusedAction() const;
  QString GetActionMenuPath(const QString &name) const;
  QString GetShortCutCommandText(quint16 shortcut) const;
  void ShowAssignedCommand(const QString &text);
  void ShowShortcutColumn();
  void MenuFocusChanged();
  void MenuHotkeyChanged();
  void AssignShortCut(quint16 shortcut);
  void ResetAllShortcuts();
  void UpdateShortcutControls();
  void FillToolbarGroups();
  void FillToolbarGroupItems();
  void ApplyToolbarGroups();
  void MoveToolbarRow(QListWidget *list, int step);
  void UpdateToolbarControls();

  std::optional<TSettingsWindowParts> FWindow;
  std::unique_ptr<TShortcutEditor> FShortcuts;
  TToolbarGroups FToolbarOpened;
  QHash<QString, QString> FMenuPaths;
  bool FOpenedLargeIcons = true;
};

}  // namespace quorvel
