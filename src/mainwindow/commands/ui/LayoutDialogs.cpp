/*
 * Two dialogs let the user name a new docking layout and rename, delete or order the existing
 * ones. The first changes nothing itself: it only yields a name once OK is accepted. The second
 * works on the rows of its list widget, each carrying the index its layout had on opening, and
 * hands all rows to the layouts in one call on OK, so closing it any other way leaves them as they
 * were. Both take btnOk over from the base form, and both ask the same question before a name that
 * exists already is used again.
 */
#include "mainwindow/commands/ui/LayoutDialogs.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/text/Translation.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// The name goes in after the translation, so a translated text must keep its "%s" for the name to
// appear. Anything but Yes counts as a refusal.
bool ConfirmOverwrite(QObject *owner, const QString &name) {
  TPromptRequest request;
  request.Owner = owner;
  request.Text = TranslateText(QStringLiteral("The layout \"%s\" exists already.\r\n\r\nOverwrite?"))
                     .replace(QStringLiteral("%s"), name);
  request.Kind = mtConfirmation;
  request.Buttons = mbYes | mbNo;
  return GetPrompter()->Show(request) == mrYes;
}

}  // namespace

TfrmLayoutsAdd::TfrmLayoutsAdd(QWidget *owner, const TDockingLayouts &layouts) : TfrmQuorvelCustomForm(owner) {
  setObjectName(QStringLiteral("frmLayoutsAdd"));
  setWindowTitle(TranslateText(QStringLiteral("Add Layout")));
  lblName = new QLabel(TranslateText(QStringLiteral("Name")) + Tr(":"), pnlBack);
  coName = new QComboBox(pnlBack);
  coName->setObjectName(QStringLiteral("coName"));
  coName->setEditable(true);
  // Enter confirms the name as typed: it must neither add it to the list, where OK would find it as
  // an existing layout, nor take the spelling of a listed name that differs from it only in case (the
  // box takes the item its completer matches when the editing ends).
  coName->setInsertPolicy(QComboBox::NoInsert);
  coName->completer()->setCaseSensitivity(Qt::CaseSensitive);
  for (int i = 0; i < layouts.GetCount(); ++i) coName->addItem(layouts.GetName(i), i);
  // Filling an empty box makes its first item current; without this the dialog would open with an
  // existing layout's name in the field.
  coName->setCurrentIndex(-1);
  coName->setMinimumWidth(280);
  ContentLayout->addWidget(lblName);
  ContentLayout->addWidget(coName);
  connect(coName, &QComboBox::editTextChanged, this, [this] { NameChanged(); });
  // Drops what btnOk was connected to on this form, so that OkClicked alone decides whether the
  // dialog closes. It must come before the connect below, which it would otherwise undo as well.
  disconnect(btnOk, nullptr, this, nullptr);
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  // The signal was connected after the box was filled, so the state of OK for the still empty name
  // is set by hand.
  NameChanged();
  coName->setFocus();
}

QString TfrmLayoutsAdd::GetName() const { return coName->currentText().trimmed(); }

// GetName trims, so a name of blanks alone keeps OK disabled too.
void TfrmLayoutsAdd::NameChanged() { btnOk->setEnabled(!GetName().isEmpty()); }

// A new name is accepted without a question, as findText returns -1 for it. After a No the dialog
// stays open with the typed name.
void TfrmLayoutsAdd::OkClicked() {
  if (GetName().isEmpty()) return;
  // Layout names are one whatever their case: "alpha" would replace "Alpha".
  if (coName->findText(GetName(), Qt::MatchFixedString) < 0 || ConfirmOverwrite(this, GetName())) accept();
}

TfrmLayoutsEdit::TfrmLayoutsEdit(QWidget *owner, TDockingLayouts &layouts)
    : TfrmQuorvelCustomForm(owner), FLayouts(layouts) {
  setObjectName(QStringLiteral("frmLayoutsEdit"));
  setWindowTitle(TranslateText(QStringLiteral("Edit Layouts")));
  lblLayouts = new QLabel(TranslateText(QStringLiteral("Layouts")) + Tr(":"), pnlBack);
  lbLayouts = new QListWidget(pnlBack);
  lbLayouts->setObjectName(QStringLiteral("lbLayouts"));
  lbLayouts->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < layouts.GetCount(); ++i) {
    auto *item = new QListWidgetItem(layouts.GetName(i), lbLayouts);
    // The index in FLayouts stays with the row through renaming and moving; OkClicked uses it to
    // tell which layout the row stands for.
    item->setData(Qt::UserRole, i);
  }
  btnRename = new QPushButton(TranslateText(QStringLiteral("Rename")), pnlBack);
  btnRename->setObjectName(QStringLiteral("btnRename"));
  btnDelete = new QPushButton(TranslateText(QStringLiteral("Delete")), pnlBack);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  btnSelectionUp = new QPushButton(QStringLiteral("▲"), pnlBack);
  btnSelectionUp->setObjectName(QStringLiteral("btnSelectionUp"));
  btnSelectionDown = new QPushButton(QStringLiteral("▼"), pnlBack);
  btnSelectionDown->setObjectName(QStringLiteral("btnSelectionDown"));
  auto *row = new QHBoxLayout;
  row->addWidget(lbLayouts, 1);
  auto *buttons = new QVBoxLayout;
  for (QPushButton *button : {btnRename, btnDelete, btnSelectionUp, btnSelectionDown}) buttons->addWidget(button);
  buttons->addStretch(1);
  row->addLayout(buttons);
  ContentLayout->addWidget(lblLayouts);
  ContentLayout->addLayout(row);

  // A std::function rather than a direct call, so the question can be answered without a dialog.
  // The answer is cut to 255 characters here and trimmed by RenameClicked.
  AskName = [this](const QString &current) -> std::optional<QString> {
    QString name = current;
    if (!InputQueryCentered(this, TranslateText(QStringLiteral("Rename Layout")),
                            TranslateText(QStringLiteral("New Name")) + Tr(":"), name))
      return std::nullopt;
    return name.left(255);
  };
  connect(lbLayouts, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameClicked(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(btnSelectionUp, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
  connect(btnSelectionDown, &QPushButton::clicked, this, [this] { MoveSelection(1); });
  disconnect(btnOk, nullptr, this, nullptr);
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  UpdateButtons();
}

void TfrmLayoutsEdit::UpdateButtons() {
  const int index = lbLayouts->currentRow();
  // With extended selection the current row can be unselected (Ctrl+click), so being current is
  // not enough.
  const bool chosen = index >= 0 && lbLayouts->currentItem() && lbLayouts->currentItem()->isSelected();
  btnRename->setEnabled(chosen);
  btnDelete->setEnabled(chosen);
  btnSelectionUp->setEnabled(chosen && index > 0);
  btnSelectionDown->setEnabled(chosen && index < lbLayouts->count() - 1);
}

void TfrmLayoutsEdit::DeleteClicked() {
  // takeItem hands the item over to the caller, who has to delete it. The layout itself stays in
  // FLayouts until OK.
  delete lbLayouts->takeItem(lbLayouts->currentRow());
  UpdateButtons();
}

void TfrmLayoutsEdit::RenameClicked() {
  QListWidgetItem *chosen = lbLayouts->currentItem();
  if (!chosen) return;
  QString current = chosen->text();
  // Asks until the user cancels or gives a usable name; an empty one brings the question again
  // with the same default.
  for (;;) {
    const std::optional<QString> answer = AskName(current);
    if (!answer) return;
    const QString name = answer->trimmed();
    if (name.isEmpty()) continue;
    QListWidgetItem *other = nullptr;
    for (int i = 0; i < lbLayouts->count(); ++i) {
      QListWidgetItem *item = lbLayouts->item(i);
      // The row being renamed is skipped, so "alpha" can become "Alpha" without a question about
      // itself.
      if (item != chosen && item->text().compare(name, Qt::CaseInsensitive) == 0) other = item;
    }
    if (other) {
      if (!ConfirmOverwrite(this, name)) {
        // The refused name becomes the next default, so the user can amend it instead of typing it
        // again.
        current = name;
        continue;
      }
      // The renamed row takes the other's place by name only: it keeps its own index, while the
      // other's index leaves the list.
      delete lbLayouts->takeItem(lbLayouts->row(other));
    }
    chosen->setText(name);
    lbLayouts->setCurrentItem(chosen);
    break;
  }
  UpdateButtons();
}

void TfrmLayoutsEdit::MoveSelection(int step) {
  QList<int> rows;
  for (const QListWidgetItem *item : lbLayouts->selectedItems()) rows.append(lbLayouts->row(item));
  std::sort(rows.begin(), rows.end());
  // Rows are moved starting from the side they move to. With rows 1 and 2 going down, 2 goes to 3
  // first, then 1 to 2; in the other order the item from row 1 would be picked up again at row 2
  // and end at 3.
  if (step > 0) std::reverse(rows.begin(), rows.end());
  const int current = lbLayouts->currentRow();
  int newCurrent = current;
  for (const int row : std::as_const(rows)) {
    const int target = row + step;
    if (target < 0 || target >= lbLayouts->count()) continue;
    QListWidgetItem *item = lbLayouts->takeItem(row);
    lbLayouts->insertItem(target, item);
    // Taking an item out of the list loses its selection, so it is set again for the next press of
    // the button.
    item->setSelected(true);
    if (row == current) newCurrent = target;
  }
  // NoUpdate moves only the current row; the default would reduce a multiple selection to this one
  // row.
  lbLayouts->setCurrentRow(newCurrent, QItemSelectionModel::NoUpdate);
  UpdateButtons();
}

// The order of the rows is the new order, the number in each the old index. From A, B, C (0, 1,
// 2), deleting A and moving C up gives {2, "C"}, {1, "B"}.
void TfrmLayoutsEdit::OkClicked() {
  std::vector<TDockingLayouts::TEditItem> items;
  for (int i = 0; i < lbLayouts->count(); ++i)
    items.push_back({lbLayouts->item(i)->data(Qt::UserRole).toInt(), lbLayouts->item(i)->text()});
  FLayouts.ApplyEdits(items);
  accept();
}

}  // namespace quorvel
