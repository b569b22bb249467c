/*
 * Shows the templates of one folder in a list and lets the user create, edit, rename and delete
 * them. The list's selection is the shared state: the edit, rename and delete handlers take their
 * name from GetSelectedName, act on FTemplates, then bring the list and buttons back in step. New
 * and edited templates share one path in EditTemplate, which loads or creates a record, passes it
 * to EditRecord and writes it back. Where a name has to be asked for, AskTemplateName checks it
 * first.
 */
#include "editing/ui/TemplatesEdit.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

// The settings pointer is kept but not owned, and it may be null. The default EditRecord reads it
// and FOptions through this at each call, so the settings object has to outlive the dialog's use
// of them.
TfrmTemplatesEdit::TfrmTemplatesEdit(QWidget *owner, const QString &dataFolder, QString exifToolPath,
                                     TEditDataOptions options, TSettings *settings)
    : TfrmQuorvelCustomForm(owner),
      FTemplates(TDataTemplates::FolderOf(dataFolder)),
      FExifToolPath(std::move(exifToolPath)),
      FOptions(std::move(options)),
      FSettings(settings) {
  setObjectName(QStringLiteral("frmTemplatesEdit"));
  // The edit dialog works on a copy of the record, and the result is assigned back only after OK.
  // Cancelling therefore leaves the caller's record as it was, and EditTemplate stops at the false
  // return without writing.
  EditRecord = [this](QWidget *dialogOwner, const QString &name, TImageData &record) {
    std::vector<std::shared_ptr<TImageData>> images{TImageData::CreateCopy(record, true)};
    TfrmEditLocation dialog(dialogOwner, FOptions, images);
    dialog.SetTemplateName(name);
    if (FSettings) dialog.UseSettings(FSettings);
    if (dialog.exec() != QDialog::Accepted) return false;
    record.Assign(*images.front(), false, true);
    return true;
  };
  lblTemplates = new QLabel(pnlBack);
  lbTemplates = new QListWidget(pnlBack);
  lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
  lbTemplates->setMinimumHeight(200);
  // The list would otherwise receive its key presses first, so eventFilter has to be installed on
  // it to catch Delete and Enter.
  lbTemplates->installEventFilter(this);
  btnNew = new QPushButton(pnlBack);
  btnEdit = new QPushButton(pnlBack);
  btnRename = new QPushButton(pnlBack);
  btnDelete = new QPushButton(pnlBack);
  auto *row = new QHBoxLayout;
  for (QPushButton *button : {btnNew, btnEdit, btnRename, btnDelete}) row->addWidget(button);
  row->addStretch(1);
  ContentLayout->addWidget(lblTemplates);
  ContentLayout->addWidget(lbTemplates, 1);
  ContentLayout->addLayout(row);
  // Only OK closes; Esc acts as it does.
  btnCancel->hide();
  btnHelp->hide();
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(lbTemplates, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(lbTemplates, &QListWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
  SetCaptions();
  // The widgets and connections have to exist by now, because filling the list and choosing a row
  // both touch them.
  RefreshList();
  if (lbTemplates->count() > 0) lbTemplates->setCurrentRow(0);
  // Needed for an empty folder: no selection ever changes there, so the signal does not fire and
  // the three buttons would stay enabled.
  UpdateButtons();
}

void TfrmTemplatesEdit::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Edit Data Templates")));
  lblTemplates->setText(TranslateText(QStringLiteral("Templates")) + QStringLiteral(":"));
  btnNew->setText(TranslateText(QStringLiteral("New...")));
  btnEdit->setText(TranslateText(QStringLiteral("Edit...")));
  btnRename->setText(TranslateText(QStringLiteral("Rename")));
  btnDelete->setText(TranslateText(QStringLiteral("Delete")));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
}

// Clearing the list loses the selection, so the name is saved first and looked up again
// afterwards. If the folder no longer has that name, nothing is selected.
void TfrmTemplatesEdit::RefreshList() {
  const QString selected = GetSelectedName();
  lbTemplates->clear();
  lbTemplates->addItems(FTemplates.Names());
  SelectName(selected);
}

// The old selection goes first, so an empty or unknown name ends with no selection instead of
// leaving the former row marked. The comparison is case-sensitive.
void TfrmTemplatesEdit::SelectName(const QString &name) {
  lbTemplates->clearSelection();
  lbTemplates->setCurrentRow(-1);
  if (name.isEmpty()) return;
  for (int row = 0; row < lbTemplates->count(); ++row) {
    if (lbTemplates->item(row)->text() == name) {
      lbTemplates->setCurrentRow(row);
      return;
    }
  }
}

// An empty string stands for no selection, and the callers test for it before they touch a file.
QString TfrmTemplatesEdit::GetSelectedName() const {
  const QList<QListWidgetItem *> selected = lbTemplates->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmTemplatesEdit::UpdateButtons() {
  const bool selected = !GetSelectedName().isEmpty();
  btnEdit->setEnabled(selected);
  btnRename->setEnabled(selected);
  btnDelete->setEnabled(selected);
}

// For an existing template the order is read, edit, write. For a new one it is create, edit, ask
// for the name, write, so giving up at the name prompt discards what was entered. A name whose
// template has gone since the list was filled is ignored.
void TfrmTemplatesEdit::EditTemplate(const QString &name) {
  if (!name.isEmpty() && !FTemplates.Exists(name)) return;
  auto record = TImageData::CreateEmpty();
  if (!name.isEmpty()) {
    bool read = false;
    {
      // The inner block ends the wait cursor before a message box can appear.
      const TWaitCursorScope wait;
      read = FTemplates.Read(*record, name);
    }
    if (!read) {
      MessageDlgCentered(this,
                         TranslateText(QStringLiteral("An error occured while opening the template file")) +
                             QStringLiteral("\r\n\r\n") + name,
                         mtError, mbOK);
      return;
    }
  }
  // The names already listed are handed to ProposeName together with the translated base name. The
  // result is only a proposal: it titles the edit dialog and prefills the later question.
  QStringList names;
  for (int row = 0; row < lbTemplates->count(); ++row) names.append(lbTemplates->item(row)->text());
  QString shownName = name.isEmpty() ? TDataTemplates::ProposeName(names, TranslateText(QStringLiteral("Noname"))) : name;
  if (!EditRecord(this, shownName, *record)) return;
  if (name.isEmpty() && !AskTemplateName(TranslateText(QStringLiteral("New Template")), shownName)) return;
  // A new template replaces one of its name only after the user agreed in AskTemplateName; an edited one
  // is written over its own file. The writer keeps the old file until the new one is whole.
  QByteArray messages;
  bool written = false;
  {
    const TWaitCursorScope wait;
    // The complement of an empty set has every bit on, so no item type is left out of the write.
    // On failure, messages supplies the text shown to the user.
    written = FTemplates.Write(*record, shownName, FExifToolPath, ~TImageDataItemTypeSet(0), messages);
  }
  if (!written) {
    MessageDlgCentered(this,
                       TranslateText(QStringLiteral("The following error occured while trying to save the template:")) +
                           QStringLiteral("\r\n\r\n") + QString::fromUtf8(messages).trimmed(),
                       mtError, mbOK);
    return;
  }
  // Editing keeps the name, so the list is still right. Only a new template has to be added and
  // selected.
  if (name.isEmpty()) {
    RefreshList();
    SelectName(TDataTemplates::CleanName(shownName));
  }
}

// The caller's name changes only when an answer is accepted. Until then the loop works on its own
// copy, which also prefills the next prompt, so the user can correct the last entry rather than
// start again.
bool TfrmTemplatesEdit::AskTemplateName(const QString &caption, QString &name) {
  const QString given = name;
  QString answer = name;
  for (;;) {
    if (!InputQueryCentered(this, caption, TranslateText(QStringLiteral("Name")) + QStringLiteral(":"), answer))
      return false;
    // Cleaning comes before both checks, so the emptiness test and the search for an existing
    // template see the name that will be returned.
    answer = TDataTemplates::CleanName(answer);
    if (answer.isEmpty()) {
      if (MessageDlgCentered(this, TranslateText(QStringLiteral("The name of the template may not be empty.")), mtError,
                             mbOK | mbCancel) == mrCancel)
        return false;
      continue;
    }
    // The name passed in does not count as a clash, whatever its case. Renaming "Paris" to "paris"
    // therefore asks nothing, while "Rome" brings up the question if that template exists.
    if (answer.compare(given, Qt::CaseInsensitive) != 0 && FTemplates.Exists(answer)) {
      const int reply = MessageDlgCentered(
          this, SafeWideFormat(TranslateText(QStringLiteral("The name \"%s\" exists already.\r\n\r\nReplace?")), answer),
          mtConfirmation, mbYes | mbNo | mbCancel);
      // Cancel gives up altogether, No returns to the prompt with the same text, and Yes accepts
      // the name.
      if (reply == mrCancel) return false;
      if (reply != mrYes) continue;
    }
    name = answer;
    return true;
  }
}

void TfrmTemplatesEdit::btnNewClick() {
  EditTemplate(QString());
  lbTemplates->setFocus();
}

void TfrmTemplatesEdit::btnEditClick() {
  const QString name = GetSelectedName();
  if (!name.isEmpty()) EditTemplate(name);
  lbTemplates->setFocus();
}

void TfrmTemplatesEdit::btnRenameClick() {
  const QString oldName = GetSelectedName();
  if (oldName.isEmpty() || !FTemplates.Exists(oldName)) return;
  QString newName = oldName;
  if (!AskTemplateName(TranslateText(QStringLiteral("Rename Template")), newName)) return;
  // After Failed the list is reloaded and keeps the old name selected if it is still there.
  // OtherKept first reports that newName can't be deleted, then continues like Renamed and selects
  // the new name.
  switch (FTemplates.Rename(oldName, newName)) {
    case TDataTemplates::TRenameResult::Failed: RefreshList(); break;
    case TDataTemplates::TRenameResult::OtherKept:
      ShowCannotDelete(newName);
      [[fallthrough]];
    case TDataTemplates::TRenameResult::Renamed:
      RefreshList();
      SelectName(newName);
      break;
  }
  UpdateButtons();
  lbTemplates->setFocus();
}

void TfrmTemplatesEdit::btnDeleteClick() {
  const QString name = GetSelectedName();
  if (name.isEmpty() || !FTemplates.Exists(name)) return;
  if (MessageDlgCentered(this, SafeWideFormat(TranslateText(QStringLiteral("Do you really want to delete\r\n\"%s\"?")), name),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  // The file goes before the row, so a template that could not be removed stays in the list.
  if (!FTemplates.Remove(name)) {
    ShowCannotDelete(name);
    return;
  }
  // The row is read before the item is taken out, as that can move the current row. takeItem hands
  // ownership to the caller, hence the delete.
  const int row = lbTemplates->currentRow();
  delete lbTemplates->takeItem(row);
  lbTemplates->clearSelection();
  // The next template moves up into the freed row and is selected. After deleting the last of
  // four, row 3, min(3, 2) selects row 2. An emptied list selects nothing.
  if (lbTemplates->count() > 0) lbTemplates->setCurrentRow(std::min(row, lbTemplates->count() - 1));
  UpdateButtons();
  lbTemplates->setFocus();
}

void TfrmTemplatesEdit::ShowCannotDelete(const QString &name) {
  MessageDlgCentered(this, SafeWideFormat(TranslateText(QStringLiteral("The template\r\n\"%s\"\r\ncan't be deleted.")), name),
                     mtError, mbOK);
}

// Handled keys return true, so neither the list nor the dialog acts on them again. Everything else
// goes to the base class.
bool TfrmTemplatesEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == lbTemplates && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Delete) {
      btnDeleteClick();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      btnEditClick();
      return true;
    }
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

}  // namespace quorvel
