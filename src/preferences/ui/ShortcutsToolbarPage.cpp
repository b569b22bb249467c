/*
 * Runs a settings page with two halves: a tree of menu commands whose shortcuts can be edited, and
 * two lists that arrange the toolbar. Shortcut edits gather in FShortcuts and go to the window's
 * actions through ApplyShortcuts. Toolbar edits change FWindow->Toolbar and are handed to its
 * ApplyToolbar callback at once, so Revert has to put back the copy in FToolbarOpened.
 * SetWindowParts must come first; until then the tree and lists stay empty. Code that refills a
 * control blocks its signals, so that loading is not taken for an edit.
 */
#include "preferences/ui/ShortcutsToolbarPage.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "preferences/SettingsValues.h"
#include "settings/actions/ShortcutKeys.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Column 0 of a command's node holds the action's object name under this role. Menu nodes leave it
// empty, which is how the rest of the code tells the two apart.
constexpr int kActionRole = Qt::UserRole;

// Menu captions mark the access key with an ampersand, which a tree would show as text: "&File"
// becomes "File". The argument is a copy, so the action keeps its caption.
QString Plain(QString caption) { return caption.remove(u'&'); }

// Typing finds the first command whose caption contains the typed text, ignoring case.
class TMenuTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // Replaces the view's own search, which matches only the start of a caption. When nothing
  // matches, the current item stays.
  void keyboardSearch(const QString &search) override {
    // Keys typed within the system's input interval add up: "s" and then a quick "a" look for
    // "sa", while after a pause the "a" starts a new search. The timer is invalid before the first
    // key.
    if (!FTyping.isValid() || FTyping.elapsed() > QApplication::keyboardInputInterval()) FTyped.clear();
    FTyping.start();
    FTyped += search;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
      // Menu nodes carry no object name and can't be given a shortcut, so the search passes over
      // them.
      if ((*it)->data(0, kActionRole).toString().isEmpty()) continue;
      if (!(*it)->text(0).contains(FTyped, Qt::CaseInsensitive)) continue;
      setCurrentItem(*it);
      return;
    }
  }

 private:
  QString FTyped;
  QElapsedTimer FTyping;
};

QPushButton *IconButton(QStyle::StandardPixmap arrow, QWidget *parent) {
  auto *button = new QPushButton(parent);
  button->setIcon(parent->style()->standardIcon(arrow));
  return button;
}

}  // namespace

// Builds both halves empty and connects them last, when every widget the handlers use exists. The
// values come later through Fill and SetWindowParts.
TShortcutsToolbarPage::TShortcutsToolbarPage(int tag) : TSettingsPage(tag) {
  auto *layout = new QHBoxLayout(this);

  auto *shortcuts = new QGroupBox(Tr("Shortcuts"), this);
  auto *left = new QVBoxLayout(shortcuts);
  tvMainMenu = new TMenuTree(shortcuts);
  tvMainMenu->setColumnCount(2);
  tvMainMenu->setHeaderHidden(true);
  // The last column would otherwise take the spare width. With this off, the captions stretch and
  // the shortcut column stays as wide as its text.
  tvMainMenu->header()->setStretchLastSection(false);
  tvMainMenu->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvMainMenu->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  left->addWidget(tvMainMenu, 1);
  lblMainMenuStatus = new QLabel(QStringLiteral(" "), shortcuts);
  left->addWidget(lblMainMenuStatus);
  auto *hotkey = new QHBoxLayout();
  lblMenuHotkey = new QLabel(Tr("Shortcut:"), shortcuts);
  edMenuHotkey = new QKeySequenceEdit(shortcuts);
  btnMenuHotkeyAssign = new QPushButton(Tr("Assign"), shortcuts);
  hotkey->addWidget(lblMenuHotkey);
  hotkey->addWidget(edMenuHotkey, 1);
  hotkey->addWidget(btnMenuHotkeyAssign);
  left->addLayout(hotkey);
  auto *existing = new QHBoxLayout();
  lblMenuHotkeyExisting = new QLabel(Tr("Assigned to Command:"), shortcuts);
  lblMenuHotkeyExistingCommand = new QLabel(shortcuts);
  lblMenuHotkeyExistingCommand->setWordWrap(true);
  existing->addWidget(lblMenuHotkeyExisting);
  existing->addWidget(lblMenuHotkeyExistingCommand, 1);
  left->addLayout(existing);
  auto *defaults = new QHBoxLayout();
  btnMenuHotkeyToDefault = new QPushButton(Tr("Set to Default"), shortcuts);
  btnMenuShortcutsDefault = new QPushButton(Tr("Reset All to Defaults"), shortcuts);
  defaults->addWidget(btnMenuHotkeyToDefault);
  defaults->addWidget(btnMenuShortcutsDefault);
  defaults->addStretch();
  left->addLayout(defaults);
  layout->addWidget(shortcuts, 3);
  ShowAssignedCommand(QString());

  auto *toolbar = new QGroupBox(Tr("Toolbar"), this);
  auto *grid = new QGridLayout(toolbar);
  lbToolbarGroups = new QListWidget(toolbar);
  lbToolbarGroupItems = new QListWidget(toolbar);
  btnToolbarGroupUp = IconButton(QStyle::SP_ArrowUp, toolbar);
  btnToolbarGroupDown = IconButton(QStyle::SP_ArrowDown, toolbar);
  btnToolbarControlUp = IconButton(QStyle::SP_ArrowUp, toolbar);
  btnToolbarControlDown = IconButton(QStyle::SP_ArrowDown, toolbar);
  auto *groupButtons = new QVBoxLayout();
  groupButtons->addWidget(btnToolbarGroupUp);
  groupButtons->addWidget(btnToolbarGroupDown);
  groupButtons->addStretch();
  auto *itemButtons = new QVBoxLayout();
  itemButtons->addWidget(btnToolbarControlUp);
  itemButtons->addWidget(btnToolbarControlDown);
  itemButtons->addStretch();
  grid->addWidget(lbToolbarGroups, 0, 0);
  grid->addLayout(groupButtons, 0, 1);
  grid->addWidget(lbToolbarGroupItems, 1, 0);
  grid->addLayout(itemButtons, 1, 1);
  grid->setRowStretch(1, 2);
  auto *checks = new QHBoxLayout();
  btnToolbarControlsCheckAll = new QPushButton(Tr("All"), toolbar);
  btnToolbarControlsCheckNone = new QPushButton(Tr("None"), toolbar);
  btnToolbarResetToDefault = new QPushButton(Tr("Reset to Default"), toolbar);
  checks->addWidget(btnToolbarControlsCheckAll);
  checks->addWidget(btnToolbarControlsCheckNone);
  checks->addStretch();
  checks->addWidget(btnToolbarResetToDefault);
  grid->addLayout(checks, 2, 0, 1, 2);
  cbtnToolbarLargeIcons = new QCheckBox(Tr("Large Toolbar Icons"), toolbar);
  grid->addWidget(cbtnToolbarLargeIcons, 3, 0, 1, 2);
  layout->addWidget(toolbar, 2);

  // clicked fires for the user's clicks but not for setChecked, so Fill can set the box without
  // sending IconSizeChosen.
  connect(cbtnToolbarLargeIcons, &QCheckBox::clicked, this, [this](bool checked) {
    Q_EMIT IconSizeChosen(checked ? 1 : 0);
  });
  connect(tvMainMenu, &QTreeWidget::currentItemChanged, this, &TShortcutsToolbarPage::MenuFocusChanged);
  connect(edMenuHotkey, &QKeySequenceEdit::keySequenceChanged, this, &TShortcutsToolbarPage::MenuHotkeyChanged);
  connect(btnMenuHotkeyAssign, &QPushButton::clicked, this, [this] {
    // A key sequence that can't be converted gives no value, and the click then does nothing.
    if (const auto shortcut = KeySequenceToShortcut(edMenuHotkey->keySequence())) AssignShortCut(*shortcut);
  });
  connect(btnMenuHotkeyToDefault, &QPushButton::clicked, this, [this] {
    if (!FShortcuts) return;
    // The default takes the same way as a typed shortcut, so it can also raise the question about
    // a command that already holds it.
    if (const auto shortcut = FShortcuts->DefaultShortCut(GetFocusedAction())) AssignShortCut(*shortcut);
  });
  connect(btnMenuShortcutsDefault, &QPushButton::clicked, this, &TShortcutsToolbarPage::ResetAllShortcuts);
  connect(lbToolbarGroups, &QListWidget::currentRowChanged, this, [this] {
    FillToolbarGroupItems();
    UpdateControls();
  });
  connect(lbToolbarGroupItems, &QListWidget::currentRowChanged, this, &TShortcutsToolbarPage::UpdateControls);
  // itemChanged fires for changes made by code as well as for the user's ticks, so every place
  // that fills or ticks rows in bulk blocks this list first.
  connect(lbToolbarGroupItems, &QListWidget::itemChanged, this, [this] {
    ApplyToolbarGroups();
    UpdateControls();
  });
  for (QPushButton *button : {btnToolbarControlsCheckAll, btnToolbarControlsCheckNone}) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      {
        // Without the blocker each changed row would apply the toolbar by itself. The inner scope
        // ends the blocking before the single update that follows.
        const QSignalBlocker blocker(lbToolbarGroupItems);
        for (int row = 0; row < lbToolbarGroupItems->count(); ++row)
          lbToolbarGroupItems->item(row)->setCheckState(button == btnToolbarControlsCheckAll ? Qt::Checked : Qt::Unchecked);
      }
      ApplyToolbarGroups();
      UpdateControls();
    });
  }
  connect(btnToolbarGroupUp, &QPushButton::clicked, this, [this] { MoveToolbarRow(lbToolbarGroups, -1); });
  connect(btnToolbarGroupDown, &QPushButton::clicked, this, [this] { MoveToolbarRow(lbToolbarGroups, 1); });
  connect(btnToolbarControlUp, &QPushButton::clicked, this, [this] { MoveToolbarRow(lbToolbarGroupItems, -1); });
  connect(btnToolbarControlDown, &QPushButton::clicked, this, [this] { MoveToolbarRow(lbToolbarGroupItems, 1); });
  connect(btnToolbarResetToDefault, &QPushButton::clicked, this, [this] {
    if (!FWindow) return;
    // The lists must be refilled before ApplyToolbarGroups, because that method reads the ticks
    // back from the list and would write the old ones over the defaults.
    FWindow->Toolbar.Assign(FWindow->DefaultToolbar);
    FillToolbarGroups();
    ApplyToolbarGroups();
    UpdateControls();
  });
}

TShortcutsToolbarPage::~TShortcutsToolbarPage() = default;

void TShortcutsToolbarPage::Fill(const TSettingsValues &v) {
  cbtnToolbarLargeIcons->setChecked(v.LargeToolbarIcons);
  // Revert compares the box with this value, so each Fill sets a new starting point.
  FOpenedLargeIcons = v.LargeToolbarIcons;
}

void TShortcutsToolbarPage::Apply(TSettingsValues &v) const { v.LargeToolbarIcons = cbtnToolbarLargeIcons->isChecked(); }

void TShortcutsToolbarPage::UpdateControls() {
  UpdateShortcutControls();
  UpdateToolbarControls();
}

void TShortcutsToolbarPage::ApplyShortcuts() {
  // SetWindowParts sets FWindow before it creates the editor, so an existing editor also means
  // that FWindow can be used.
  if (FShortcuts) FShortcuts->ApplyTo(FWindow->Actions);
}

// Puts back the window's toolbar but does not refill the page's own lists or check box. The icon
// size is sent only if it differs from the opened one.
void TShortcutsToolbarPage::Revert() {
  if (cbtnToolbarLargeIcons->isChecked() != FOpenedLargeIcons) Q_EMIT IconSizeChosen(FOpenedLargeIcons ? 1 : 0);
  if (FWindow) {
    FWindow->Toolbar = FToolbarOpened;
    // The callback may be unset, and calling an empty std::function throws.
    if (FWindow->ApplyToolbar) FWindow->ApplyToolbar(FToolbarOpened);
  }
}

void TShortcutsToolbarPage::SetWindowParts(TSettingsWindowParts parts) {
  // The parts are moved, so everything below must read FWindow and no longer the parameter.
  FWindow = std::move(parts);
  FShortcuts = std::make_unique<TShortcutEditor>(FWindow->DefaultShortcuts, FWindow->Actions);
  // This copy has to be taken before the user can change anything, since Revert relies on it.
  FToolbarOpened = FWindow->Toolbar;
  // Needs the editor from above, because only commands with an entry there get a node.
  FillMenuTree();
  FillToolbarGroups();
  // UpdateShortcutControls can only switch this button off, so whatever changes the shortcuts has
  // to set its state again like this.
  btnMenuShortcutsDefault->setEnabled(FShortcuts->DifferenceCount() > 0);
  // Called directly because filling the tree need not change the current item, and the shortcut
  // field and buttons must still be brought up to date.
  MenuFocusChanged();
}

// --- shortcuts ---

bool TShortcutsToolbarPage::HasActionItems(const QMenu *menu) const {
  // Looks through nested menus and stops at the first visible command with a shortcut entry. A
  // submenu that holds only separators, hidden actions or commands without an entry counts as
  // empty.
  for (QAction *child : menu->actions()) {
    if (child->isSeparator()) continue;
    if (QMenu *sub = child->menu()) {
      if (HasActionItems(sub)) return true;
    } else if (child->isVisible() && FShortcuts->HasEntry(child->objectName())) {
      return true;
    }
  }
  return false;
}

void TShortcutsToolbarPage::AddMenuNodes(QTreeWidgetItem *parent, QMenu *menu, const QStringList &path) {
  for (QAction *child : menu->actions()) {
    if (child->isSeparator()) continue;
    QMenu *sub = child->menu();
    const bool command = sub == nullptr && child->isVisible() && FShortcuts->HasEntry(child->objectName());
    // Drops whatever is neither an editable command nor a submenu that leads to one, so nested
    // menus never appear as dead ends.
    if (!command && !(sub != nullptr && HasActionItems(sub))) continue;
    auto *node = new QTreeWidgetItem(parent);
    node->setText(0, Plain(child->text()));
    node->setIcon(0, child->icon());
    // The path keeps the captions as the menu has them, ampersands included; only the text in the
    // tree goes through Plain.
    const QStringList childPath = path + QStringList{child->text()};
    if (command) {
      node->setData(0, kActionRole, child->objectName());
      // An action can sit in several menus. Each place gets its node, but the first path found is
      // the one shown in messages.
      if (!FMenuPaths.contains(child->objectName())) FMenuPaths.insert(child->objectName(), ShortcutMenuPath(childPath, child->objectName()));
    } else {
      AddMenuNodes(node, sub, childPath);
    }
  }
}

void TShortcutsToolbarPage::FillMenuTree() {
  tvMainMenu->clear();
  FMenuPaths.clear();
  if (!FWindow || FWindow->MainMenu == nullptr) return;
  for (QAction *top : FWindow->MainMenu->actions()) {
    QMenu *menu = top->menu();
    // A menu the window hides offers nothing to choose.
    if (menu == nullptr || !top->isVisible()) continue;
    auto *node = new QTreeWidgetItem(tvMainMenu);
    node->setText(0, Plain(top->text()));
    // A visible top menu keeps its node even when it has no editable command, unlike a submenu,
    // which AddMenuNodes leaves out.
    if (HasActionItems(menu)) AddMenuNodes(node, menu, {top->text()});
  }
  tvMainMenu->expandAll();
  ShowShortcutColumn();
}

// Returns an empty name both when nothing is current and when a menu node is, so callers need only
// one test for "no command".
QString TShortcutsToolbarPage::GetFocusedAction() const {
  const QTreeWidgetItem *item = tvMainMenu->currentItem();
  return item != nullptr ? item->data(0, kActionRole).toString() : QString();
}

QString TShortcutsToolbarPage::GetActionMenuPath(const QString &name) const {
  // A command that was not met in the menus has no stored path, so one is made from its name
  // alone.
  return FMenuPaths.value(name, ShortcutMenuPath({}, name));
}

QString TShortcutsToolbarPage::GetShortCutCommandText(quint16 shortcut) const {
  if (!FShortcuts) return {};
  const QString holder = FShortcuts->CommandHolding(shortcut);
  return holder.isEmpty() ? QString() : GetActionMenuPath(holder);
}

void TShortcutsToolbarPage::ShowAssignedCommand(const QString &text) {
  lblMenuHotkeyExistingCommand->setText(text);
  lblMenuHotkeyExisting->setVisible(!text.isEmpty());
  lblMenuHotkeyExistingCommand->setVisible(!text.isEmpty());
}

void TShortcutsToolbarPage::ShowShortcutColumn() {
  if (!FShortcuts) return;
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  // Goes over all rows and not just the edited one, because assigning a shortcut can take it away
  // from another command.
  for (QTreeWidgetItemIterator it(tvMainMenu); *it; ++it) {
    const QString name = (*it)->data(0, kActionRole).toString();
    if (name.isEmpty()) continue;
    // The result picks the look: 1 is bold, -1 is grey and anything else is plain. Font and colour
    // are set in every case, so a row also loses a look that no longer applies.
    const int compared = FShortcuts->Compare(name);
    (*it)->setText(1, FShortcuts->ShortcutText(name));
    QFont font = (*it)->font(1);
    font.setBold(compared == 1);
    (*it)->setFont(1, font);
    (*it)->setForeground(1, compared == -1 ? QBrush(grey) : QBrush());
  }
}

void TShortcutsToolbarPage::MenuFocusChanged() {
  const QString name = GetFocusedAction();
  {
    // Loading a command's shortcut must not run MenuHotkeyChanged as if the user had typed it.
    const QSignalBlocker blocker(edMenuHotkey);
    edMenuHotkey->setKeySequence(FShortcuts ? ShortcutToKeySequence(FShortcuts->ShortCut(name)) : QKeySequence());
  }
  lblMainMenuStatus->setText(name.isEmpty() ? QStringLiteral(" ") : GetActionMenuPath(name) + u' ');
  // Clears a conflict message that belonged to the command focused before.
  ShowAssignedCommand(QString());
  UpdateControls();
}

void TShortcutsToolbarPage::MenuHotkeyChanged() {
  const auto shortcut = KeySequenceToShortcut(edMenuHotkey->keySequence());
  const QString name = GetFocusedAction();
  // The order matters: shortcut is tested before it is dereferenced, so the else branch can rely
  // on a value. Zero stands for no key, and a command's own present shortcut is no conflict.
  if (!FShortcuts || !shortcut || *shortcut == 0 || (FShortcuts->HasEntry(name) && FShortcuts->ShortCut(name) == *shortcut))
    ShowAssignedCommand(QString());
  else
    ShowAssignedCommand(GetShortCutCommandText(*shortcut));
  UpdateControls();
}

void TShortcutsToolbarPage::AssignShortCut(quint16 shortcut) {
  const QString name = GetFocusedAction();
  if (!FShortcuts || name.isEmpty()) return;
  // The callback asks about the command that holds the shortcut and agrees only on Yes; closing
  // the question any other way counts as a refusal.
  const bool changed = FShortcuts->Assign(name, shortcut, [this](const QString &holder) {
    const QString question =
        SafeWideFormat(Tr("The shortcut is assigned alredy to the command:\r\n%s\r\n\r\nShould it be removed from this "
                          "command by assigning\r\nit to the selected command?"),
                       GetActionMenuPath(holder));
    return MessageDlgCentered(window(), question, mtConfirmation, mbYes | mbNo) == mrYes;
  });
  if (changed) {
    // The field may show something else when the default was assigned, so it is set to match. Its
    // signal is blocked because MenuHotkeyChanged is called below in any case.
    const QSignalBlocker blocker(edMenuHotkey);
    edMenuHotkey->setKeySequence(ShortcutToKeySequence(shortcut));
  }
  ShowShortcutColumn();
  btnMenuShortcutsDefault->setEnabled(FShortcuts->DifferenceCount() > 0);
  // After a successful assignment the command holds the shortcut in the field, so this call hides
  // the "Assigned to Command" line.
  MenuHotkeyChanged();
}

void TShortcutsToolbarPage::ResetAllShortcuts() {
  if (!FShortcuts) return;
  const QString question = SafeWideFormat(
      Tr("You already have %d self-defined shortcuts.\r\n\r\nDo you really wanto to reset them to their default values?"),
      FShortcuts->DifferenceCount());
  if (MessageDlgCentered(window(), question, mtConfirmation, mbYes | mbNo) != mrYes) return;
  FShortcuts->ResetAll();
  ShowShortcutColumn();
  btnMenuShortcutsDefault->setEnabled(FShortcuts->DifferenceCount() > 0);
  // The focused command may have a new shortcut although the focus has not moved, so the field is
  // loaded again.
  MenuFocusChanged();
}

void TShortcutsToolbarPage::UpdateShortcutControls() {
  const QString name = GetFocusedAction();
  const bool entry = FShortcuts && FShortcuts->HasEntry(name);
  lblMenuHotkey->setEnabled(entry);
  edMenuHotkey->setEnabled(entry);
  const auto shortcut = KeySequenceToShortcut(edMenuHotkey->keySequence());
  // entry is false without an editor, so the checks to its right can use FShortcuts, and shortcut
  // is tested before it is read.
  btnMenuHotkeyAssign->setEnabled(entry && shortcut && FShortcuts->CanAssign(name, *shortcut));
  btnMenuHotkeyToDefault->setEnabled(entry && FShortcuts->CanSetToDefault(name));
  if (!FShortcuts) btnMenuShortcutsDefault->setEnabled(false);
}

// --- toolbar ---

void TShortcutsToolbarPage::FillToolbarGroups() {
  {
    // Selecting row 0 would fill the item list through currentRowChanged. Blocked here, that
    // happens once in the call below, which also clears the items when there are no groups.
    const QSignalBlocker blocker(lbToolbarGroups);
    lbToolbarGroups->clear();
    if (FWindow) {
      for (int i = 0; i < FWindow->Toolbar.Count(); ++i) lbToolbarGroups->addItem(FWindow->Toolbar.GetGroup(i)->GetCaption());
    }
    if (lbToolbarGroups->count() > 0) lbToolbarGroups->setCurrentRow(0);
  }
  FillToolbarGroupItems();
}

void TShortcutsToolbarPage::FillToolbarGroupItems() {
  {
    // Setting a check state raises itemChanged, which would run ApplyToolbarGroups on a
    // half-filled list.
    const QSignalBlocker blocker(lbToolbarGroupItems);
    lbToolbarGroupItems->clear();
    const TToolbarGroup *group = FWindow ? FWindow->Toolbar.GetGroup(lbToolbarGroups->currentRow()) : nullptr;
    if (group != nullptr) {
      // Rows follow the order of Controls one to one. ApplyToolbarGroups and MoveToolbarRow use
      // the row number as an index into Controls and depend on this.
      for (const TToolbarGroupControl &control : group->Controls) {
        auto *row = new QListWidgetItem(control.Item->icon(), control.GetCaption(), lbToolbarGroupItems);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(control.Visible ? Qt::Checked : Qt::Unchecked);
      }
    }
    if (lbToolbarGroupItems->count() > 0) lbToolbarGroupItems->setCurrentRow(0);
  }
  UpdateControls();
}

void TShortcutsToolbarPage::ApplyToolbarGroups() {
  if (!FWindow) return;
  if (TToolbarGroup *group = FWindow->Toolbar.GetGroup(lbToolbarGroups->currentRow())) {
    // The actions are gathered first, so the loop below does not read Controls while
    // SetItemVisible is changing the toolbar.
    std::vector<const QAction *> items;
    for (const TToolbarGroupControl &control : group->Controls) items.push_back(control.Item);
    // Bounded by both lengths, so neither the list nor the vector is read past its end.
    for (int row = 0; row < lbToolbarGroupItems->count() && row < int(items.size()); ++row)
      FWindow->Toolbar.SetItemVisible(items[size_t(row)], lbToolbarGroupItems->item(row)->checkState() == Qt::Checked);
  }
  if (FWindow->ApplyToolbar) FWindow->ApplyToolbar(FWindow->Toolbar);
  btnToolbarResetToDefault->setEnabled(FWindow->Toolbar.DiffersFrom(FWindow->DefaultToolbar));
}

void TShortcutsToolbarPage::MoveToolbarRow(QListWidget *list, int step) {
  if (!FWindow) return;
  const int row = list->currentRow();
  const int target = row + step;
  // With four rows, moving row 0 up gives target -1 and moving row 3 down gives 4; both stop here,
  // as does a list without a current row (-1).
  if (row < 0 || target < 0 || target >= list->count()) return;
  if (list == lbToolbarGroups) {
    FWindow->Toolbar.MoveGroup(FWindow->Toolbar.GetGroup(row)->Name, target);
    // Refilling selects row 0 and loads its items. The moved group is therefore selected again and
    // its items loaded, or ApplyToolbarGroups would work on the wrong group.
    FillToolbarGroups();
    const QSignalBlocker blocker(lbToolbarGroups);
    lbToolbarGroups->setCurrentRow(target);
    FillToolbarGroupItems();
  } else {
    // Items move within the selected group only, and the row is the item's index in Controls.
    TToolbarGroup *group = FWindow->Toolbar.GetGroup(lbToolbarGroups->currentRow());
    if (group == nullptr) return;
    FWindow->Toolbar.MoveItem(group->Controls[size_t(row)].Item, target);
    FillToolbarGroupItems();
    const QSignalBlocker blocker(lbToolbarGroupItems);
    lbToolbarGroupItems->setCurrentRow(target);
  }
  ApplyToolbarGroups();
  UpdateControls();
}

void TShortcutsToolbarPage::UpdateToolbarControls() {
  // Without the window's parts the row counts as -1, which fails both tests below. With three
  // groups and row 2 current, Up is on and Down is off, since 2 < 2 is false.
  const int group = FWindow ? lbToolbarGroups->currentRow() : -1;
  btnToolbarGroupUp->setEnabled(group > 0);
  btnToolbarGroupDown->setEnabled(group >= 0 && group < lbToolbarGroups->count() - 1);
  const int item = FWindow ? lbToolbarGroupItems->currentRow() : -1;
  btnToolbarControlUp->setEnabled(item > 0);
  btnToolbarControlDown->setEnabled(item >= 0 && item < lbToolbarGroupItems->count() - 1);
  int checked = 0;
  for (int row = 0; row < lbToolbarGroupItems->count(); ++row)
    if (lbToolbarGroupItems->item(row)->checkState() == Qt::Checked) ++checked;
  // All is offered while a box is unticked and None while one is ticked. An empty list gives 0 < 0
  // and 0 > 0, so both are off.
  btnToolbarControlsCheckAll->setEnabled(FWindow && checked < lbToolbarGroupItems->count());
  btnToolbarControlsCheckNone->setEnabled(FWindow && checked > 0);
  // Only switches the button off; ApplyToolbarGroups decides when it is on, by comparing with the
  // default toolbar.
  if (!FWindow) btnToolbarResetToDefault->setEnabled(false);
}

}  // namespace quorvel
