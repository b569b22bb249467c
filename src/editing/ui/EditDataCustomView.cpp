/*
 * Lets the user copy entries from one list to another, order them there and write the result back.
 * Each row carries the address of its TControlPositionInfo, by which rows are compared and finally
 * traced back to their fields. Buttons, double clicks and keys lead to the same handlers, which
 * work on the list selections and end by refreshing the buttons. The dialog writes to FInfos in
 * accept alone, so closing it any other way changes nothing there.
 */
#include "editing/ui/EditDataCustomView.h"

#include "common/text/Translation.h"
#include "editing/ControlPositionInfos.h"
#include "imagedata/record/ImageDataFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Reverses the cast made in AddEntry. The row does not own the entry, so the entries in FInfos
// must live as long as the lists do.
TControlPositionInfo *EntryOf(const QListWidgetItem *item) {
  return reinterpret_cast<TControlPositionInfo *>(item->data(Qt::UserRole).value<quintptr>());
}

// The selected rows, top down.
std::vector<int> SelectedRows(const QListWidget *list) {
  std::vector<int> rows;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) rows.push_back(row);
  return rows;
}

// Compares addresses, not field ids or captions; -1 means that the entry has no row.
int RowOf(const QListWidget *list, const TControlPositionInfo *info) {
  for (int row = 0; row < list->count(); ++row)
    if (EntryOf(list->item(row)) == info) return row;
  return -1;
}

}  // namespace

QString GetControlPositionCaption(const TControlPositionInfo &info) {
  if (const auto *group = qobject_cast<const QGroupBox *>(info.Control())) return group->title();
  // An entry that is neither a group box nor has a positive field id gets an empty caption.
  if (info.GetFieldId() <= 0) return {};
  return GetImageDataItemCaption(ItemTypeFromOrd(info.GetFieldId()), !info.IsHome());
}

TfrmEditDataCustomView::TfrmEditDataCustomView(QWidget *owner, TControlPositionInfos &infos)
    : TfrmQuorvelCustomForm(owner), FInfos(infos) {
  setObjectName(QStringLiteral("frmEditDataCustomView"));
  btnHelp->hide();
  lblAvailableFields = new QLabel(pnlBack);
  lblDisplayFields = new QLabel(pnlBack);
  lbAvailableFields = new QListWidget(pnlBack);
  lbAvailableFields->setObjectName(QStringLiteral("lbAvailableFields"));
  lbDisplayFields = new QListWidget(pnlBack);
  lbDisplayFields->setObjectName(QStringLiteral("lbDisplayFields"));
  for (QListWidget *list : {lbAvailableFields, lbDisplayFields}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(220, 300);
    // Sends the list's key presses through eventFilter before the list itself sees them.
    list->installEventFilter(this);
    // UpdateButtons uses both lists and all four buttons, so nothing may change a selection before
    // the constructor has created them.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  }
  lblAvailableFields->setBuddy(lbAvailableFields);
  lblDisplayFields->setBuddy(lbDisplayFields);
  btnAddSelection = new QPushButton(pnlBack);
  btnAddSelection->setObjectName(QStringLiteral("btnAddSelection"));
  btnSelectionUp = new QPushButton(pnlBack);
  btnSelectionUp->setObjectName(QStringLiteral("btnSelectionUp"));
  btnSelectionDown = new QPushButton(pnlBack);
  btnSelectionDown->setObjectName(QStringLiteral("btnSelectionDown"));
  btnDeleteSelection = new QPushButton(pnlBack);
  btnDeleteSelection->setObjectName(QStringLiteral("btnDeleteSelection"));

  auto *grid = new QGridLayout;
  grid->addWidget(lblAvailableFields, 0, 0);
  grid->addWidget(lblDisplayFields, 0, 2);
  grid->addWidget(lbAvailableFields, 1, 0);
  grid->addWidget(btnAddSelection, 1, 1, Qt::AlignVCenter);
  grid->addWidget(lbDisplayFields, 1, 2);
  auto *side = new QVBoxLayout;
  side->addWidget(btnSelectionUp);
  side->addWidget(btnSelectionDown);
  side->addSpacing(12);
  side->addWidget(btnDeleteSelection);
  side->addStretch(1);
  grid->addLayout(side, 1, 3);
  ContentLayout->addLayout(grid, 1);

  // The available list holds every entry once, by field.
  std::vector<TControlPositionInfo *> byField;
  for (int i = 0; i < FInfos.Count(); ++i) {
    TControlPositionInfo *info = FInfos.GetItem(i);
    // Of several entries with the same field id, the first one in FInfos gets the row.
    const bool known = std::any_of(byField.begin(), byField.end(),
                                   [info](const TControlPositionInfo *other) { return other->GetFieldId() == info->GetFieldId(); });
    if (!known) byField.push_back(info);
  }
  std::stable_sort(byField.begin(), byField.end(), [](const TControlPositionInfo *a, const TControlPositionInfo *b) {
    return a->GetFieldId() < b->GetFieldId();
  });
  for (TControlPositionInfo *info : byField) AddEntry(lbAvailableFields, info, -1);
  // These rows follow the order of FInfos, not the field id order used for the available list.
  for (int i = 0; i < FInfos.Count(); ++i) {
    if (FInfos.GetItem(i)->Shown) AddEntry(lbDisplayFields, FInfos.GetItem(i), -1);
  }

  connect(btnAddSelection, &QPushButton::clicked, this, &TfrmEditDataCustomView::btnAddSelectionClick);
  connect(lbAvailableFields, &QListWidget::itemDoubleClicked, this, [this] { btnAddSelectionClick(); });
  connect(btnDeleteSelection, &QPushButton::clicked, this, &TfrmEditDataCustomView::btnDeleteSelectionClick);
  connect(btnSelectionUp, &QPushButton::clicked, this, &TfrmEditDataCustomView::btnSelectionUpClick);
  connect(btnSelectionDown, &QPushButton::clicked, this, &TfrmEditDataCustomView::btnSelectionDownClick);
  SetCaptions();
  UpdateButtons();
}

void TfrmEditDataCustomView::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Edit Custom View")));
  lblAvailableFields->setText(TranslateText(QStringLiteral("Available Fields")) + QStringLiteral(":"));
  lblDisplayFields->setText(TranslateText(QStringLiteral("Fields to Display")) + QStringLiteral(":"));
  btnAddSelection->setText(QStringLiteral(">"));
  btnAddSelection->setToolTip(TranslateText(QStringLiteral("Add")));
  btnSelectionUp->setText(TranslateText(QStringLiteral("Up")));
  btnSelectionDown->setText(TranslateText(QStringLiteral("Down")));
  btnDeleteSelection->setText(TranslateText(QStringLiteral("Remove")));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->setText(TranslateText(QStringLiteral("Cancel")));
}

void TfrmEditDataCustomView::AddEntry(QListWidget *list, TControlPositionInfo *info, int row) {
  auto *item = new QListWidgetItem(GetControlPositionCaption(*info));
  // Has to be stored as quintptr, because EntryOf asks the variant for exactly that type.
  item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
  if (row < 0) list->addItem(item);
  else list->insertItem(row, item);
}

void TfrmEditDataCustomView::btnAddSelectionClick() {
  // Read once, before the loop moves the current row. Each entry goes in at this same row and
  // pushes the one before it down: with X, Y shown and Y current, adding A and B gives X, A, Y and
  // then X, B, A, Y. Without a current row the value is -1 and entries are appended in their own
  // order.
  const int insertAt = lbDisplayFields->count() > 0 ? lbDisplayFields->currentRow() : -1;
  lbDisplayFields->clearSelection();
  for (int row : SelectedRows(lbAvailableFields)) {
    TControlPositionInfo *info = EntryOf(lbAvailableFields->item(row));
    // An entry already displayed moves instead of appearing twice. takeItem hands the item over to
    // the caller, hence the delete.
    if (const int there = RowOf(lbDisplayFields, info); there >= 0) delete lbDisplayFields->takeItem(there);
    const int target = insertAt < 0 ? lbDisplayFields->count() : std::min(insertAt, lbDisplayFields->count());
    AddEntry(lbDisplayFields, info, target);
    // Select adds the row to the selection instead of replacing it, so that at the end all the
    // added rows are selected.
    lbDisplayFields->setCurrentRow(target, QItemSelectionModel::Select);
  }
  UpdateButtons();
}

void TfrmEditDataCustomView::btnDeleteSelectionClick() {
  const std::vector<int> rows = SelectedRows(lbDisplayFields);
  // Goes from the bottom up, since removing a row shifts the numbers of those below it.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) delete lbDisplayFields->takeItem(*row);
  UpdateButtons();
}

void TfrmEditDataCustomView::btnSelectionUpClick() { MoveSelection(-1); }

void TfrmEditDataCustomView::btnSelectionDownClick() { MoveSelection(1); }

void TfrmEditDataCustomView::MoveSelection(int step) {
  std::vector<int> rows = SelectedRows(lbDisplayFields);
  const int edge = step < 0 ? 0 : lbDisplayFields->count() - 1;
  // One selected row at the edge stops the whole move, so the selected rows keep their distances
  // from each other.
  if (rows.empty() || std::find(rows.begin(), rows.end(), edge) != rows.end()) return;
  // Moving rows 1 and 2 down has to begin with row 2. If row 1 went first, the other item would
  // slip up to row 1, and the second step would move the same item again.
  if (step > 0) std::reverse(rows.begin(), rows.end());
  // Read before the loop, as taking items out can change the current row.
  const int current = lbDisplayFields->currentRow();
  for (int row : rows) {
    QListWidgetItem *item = lbDisplayFields->takeItem(row);
    lbDisplayFields->insertItem(row + step, item);
    // The selection does not survive takeItem, so it is set again once the item is back in the
    // list.
    item->setSelected(true);
  }
  // The current row follows only if its own item was among those moved; NoUpdate leaves the
  // selection as the loop made it.
  if (current >= 0 && lbDisplayFields->item(current + step) && lbDisplayFields->item(current + step)->isSelected())
    lbDisplayFields->setCurrentRow(current + step, QItemSelectionModel::NoUpdate);
  UpdateButtons();
}

void TfrmEditDataCustomView::UpdateButtons() {
  const std::vector<int> shown = SelectedRows(lbDisplayFields);
  const bool selected = !shown.empty();
  btnAddSelection->setEnabled(!lbAvailableFields->selectedItems().isEmpty());
  // The rows are sorted top down, so front and back are the outermost ones; testing selected first
  // keeps them from being read on an empty vector.
  btnSelectionUp->setEnabled(selected && shown.front() != 0);
  btnSelectionDown->setEnabled(selected && shown.back() != lbDisplayFields->count() - 1);
  btnDeleteSelection->setEnabled(selected);
}

bool TfrmEditDataCustomView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == lbAvailableFields && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      btnAddSelectionClick();
      // The key counts as handled, so Return does not travel on to the dialog, where it could
      // press a default button.
      return true;
    }
    if (watched == lbDisplayFields && key == Qt::Key_Delete) {
      btnDeleteSelectionClick();
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

void TfrmEditDataCustomView::accept() {
  // Clearing first lets the rows alone decide what is shown: the first row's field gets position
  // 0, the next one 1. An empty display list leaves nothing shown. All this precedes the base
  // accept, so FInfos is up to date when the dialog closes.
  FInfos.ClearShown();
  for (int row = 0; row < lbDisplayFields->count(); ++row)
    FInfos.ShowField(EntryOf(lbDisplayFields->item(row))->GetFieldId(), row);
  TfrmQuorvelCustomForm::accept();
}

}  // namespace quorvel
