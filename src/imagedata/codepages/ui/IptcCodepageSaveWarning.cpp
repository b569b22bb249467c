/*
 * Lists the files whose IPTC texts failed a save's dry run and lets the user try other code pages
 * on them. A list row and an entry of FCheck share one index, so the rows must keep the order they
 * were added in. A new selection updates the error text and the selector; choosing a page or
 * pressing an assign button runs the check and refreshes colours and message. Closing goes through
 * done, which has FCheck give back code pages before the dialog ends.
 */
#include "imagedata/codepages/ui/IptcCodepageSaveWarning.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/TextCatalog.h"
#include "imagedata/codepages/IptcCodepageTexts.h"

namespace quorvel {

namespace {

// The button fits its text with 8 pixels on either side.
void FitToText(QPushButton *button) {
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
}

}  // namespace

// FCheck takes its entries from the log before the widgets exist, so their number is fixed when
// the list is filled. The log and the settings are held by reference and must outlive the dialog.
TfrmIptCodepageSaveWarning::TfrmIptCodepageSaveWarning(QWidget *owner, TImageDataLogItems &log,
                                                       const TImageDataSaveSettings &settings,
                                                       const TCodePages &codePages)
    : TfrmQuorvelCustomForm(owner), FCheck(log, settings) {
  setObjectName(QStringLiteral("frmIptCodepageSaveWarning"));
  setWindowTitle(GetCatalogText2(223));
  pnlBack->setFixedWidth(560);
  const QString colon = GetCatalogText(916);

  lblFiles = new QLabel(GetCatalogText(315) + colon, pnlBack);
  liFiles = new QListWidget(pnlBack);
  liFiles->setObjectName(QStringLiteral("liFiles"));
  liFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  liFiles->setFixedHeight(140);
  lblCodepages = new QLabel(GetCatalogText2(222) + colon, pnlBack);
  coCodepages = new QComboBox(pnlBack);
  for (const auto &[text, number] : CodepageSelectorEntries(codePages)) coCodepages->addItem(text, number);
  btnCodepageAssignToAll = new QPushButton(GetCatalogText2(227), pnlBack);
  btnCodepageAssignToSelection = new QPushButton(GetCatalogText2(228), pnlBack);
  // The width is measured once from the present text, so the text has to be set before.
  FitToText(btnCodepageAssignToAll);
  FitToText(btnCodepageAssignToSelection);
  lblErrors = new QLabel(GetCatalogText2(229) + colon, pnlBack);
  memErrors = new QTextEdit(pnlBack);
  memErrors->setReadOnly(true);
  memErrors->setFixedHeight(100);

  ContentLayout->addWidget(lblFiles);
  ContentLayout->addWidget(liFiles);
  ContentLayout->addSpacing(4);
  ContentLayout->addWidget(lblCodepages);
  ContentLayout->addWidget(coCodepages);
  auto *assignRow = new QHBoxLayout;
  assignRow->setSpacing(4);
  assignRow->addStretch(1);
  assignRow->addWidget(btnCodepageAssignToSelection);
  assignRow->addWidget(btnCodepageAssignToAll);
  ContentLayout->addLayout(assignRow);
  ContentLayout->addSpacing(4);
  ContentLayout->addWidget(lblErrors);
  ContentLayout->addWidget(memErrors);

  btnOk->setToolTip(GetCatalogText2(224));
  btnIgnore = new QPushButton(GetCatalogText2(231), pnlBack);
  btnIgnore->setObjectName(QStringLiteral("btnIgnore"));
  btnIgnore->setToolTip(GetCatalogText2(226));
  // Placed directly before Cancel, wherever the base form has put that button.
  ButtonLayout->insertWidget(ButtonLayout->indexOf(btnCancel), btnIgnore);

  for (int i = 0; i < FCheck.GetCount(); ++i) liFiles->addItem(FCheck.GetFileName(i));
  if (liFiles->count() > 0) {
    // The current row decides which error is shown, the selected rows decide what gets a page
    // assigned, so both are set for the first file.
    liFiles->setCurrentRow(0);
    liFiles->item(0)->setSelected(true);
  }
  // The signals are not connected yet, so the first state is produced by hand. With an empty list
  // this leaves the error box empty and no page chosen.
  UpdateList();
  liFilesClick();
  UpdateButtons();

  connect(liFiles, &QListWidget::itemSelectionChanged, this, [this] {
    UpdateList();
    liFilesClick();
  });
  // The activated signal comes from the user's choice only. When SelectSharedCodePage sets the
  // index from code, nothing is assigned.
  connect(coCodepages, &QComboBox::activated, this, [this] {
    // Choosing a code page applies it to the focused file only.
    const int focused = liFiles->currentRow();
    if (focused >= 0) {
      // Without the block, the changed selection would run liFilesClick, and SelectSharedCodePage
      // would put the selector back to the file's old page. Choosing 1250 for a file in 1252 would
      // then assign 1252 again. The block ends before AssignToSelection runs.
      const QSignalBlocker block(liFiles);
      liFiles->clearSelection();
      liFiles->item(focused)->setSelected(true);
    }
    AssignToSelection();
  });
  connect(btnCodepageAssignToSelection, &QPushButton::clicked, this, [this] { AssignToSelection(); });
  connect(btnCodepageAssignToAll, &QPushButton::clicked, this, [this] { AssignToAll(); });
  // Any result but mrCancel is treated alike in done: files that now fit keep their new page, and
  // those that still fail get the old one back.
  connect(btnIgnore, &QPushButton::clicked, this, [this] { done(mrIgnore); });
}

// Escape ends a QDialog through reject, so passing mrCancel on makes done give every record its
// old page back.
void TfrmIptCodepageSaveWarning::reject() { done(mrCancel); }

void TfrmIptCodepageSaveWarning::done(int result) {
  // Code pages are restored on the first call alone; a second call with another result must not
  // restore again. This comes before the base class ends the dialog, so the records are settled
  // when the caller goes on.
  if (!FClosed) {
    FClosed = true;
    TWaitCursorScope wait;
    FCheck.RestoreCodePages(result == mrCancel);
  }
  TfrmQuorvelCustomForm::done(result);
}

// UpdateButtons comes last because it reads the index that SelectSharedCodePage has just set.
void TfrmIptCodepageSaveWarning::liFilesClick() {
  ShowFocusedError();
  SelectSharedCodePage();
  UpdateButtons();
}

void TfrmIptCodepageSaveWarning::ShowFocusedError() {
  const int focused = liFiles->currentRow();
  const QString message = focused >= 0 ? FCheck.GetMessage(focused) : QString();
  // Cleared before the early return, so no old message remains when no row is current.
  memErrors->clear();
  if (focused < 0) return;
  QTextCharFormat format;
  if (message.isEmpty()) {
    format.setForeground(QColor(Qt::darkGreen));
    format.setFontWeight(QFont::Bold);
  } else {
    format.setForeground(QColor(192, 0, 75));
  }
  // Inserted through a cursor, the message stays plain text even if it contains markup, and takes
  // the colour chosen above.
  QTextCursor(memErrors->document()).insertText(message.isEmpty() ? QStringLiteral("OK") : message, format);
}

void TfrmIptCodepageSaveWarning::SelectSharedCodePage() {
  const QList<int> selected = SelectedRows();
  const int32_t shared = selected.isEmpty() ? 0 : FCheck.GetSharedCodePage(selected);
  // Index -1 leaves the selector blank when nothing is selected or the files differ. findData
  // gives the same for a page that the selector does not offer.
  coCodepages->setCurrentIndex(shared == 0 ? -1 : coCodepages->findData(shared));
}

void TfrmIptCodepageSaveWarning::UpdateList() {
  // Files that still fail are red; selected ones keep the selection colours.
  for (int i = 0; i < liFiles->count(); ++i) {
    QListWidgetItem *item = liFiles->item(i);
    if (FCheck.HasProblem(i) && !item->isSelected()) {
      item->setForeground(QColor(Qt::red));
    } else {
      // An invalid value removes the item's own colour, so the list's normal text colour applies
      // again.
      item->setData(Qt::ForegroundRole, QVariant());
    }
  }
}

void TfrmIptCodepageSaveWarning::UpdateButtons() {
  const bool chosen = coCodepages->currentIndex() >= 0;
  btnCodepageAssignToSelection->setEnabled(chosen);
  btnCodepageAssignToAll->setEnabled(chosen);
}

int32_t TfrmIptCodepageSaveWarning::ChosenCodePage() const {
  return coCodepages->currentIndex() < 0 ? 0 : coCodepages->currentData().toInt();
}

QList<int> TfrmIptCodepageSaveWarning::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex &index : liFiles->selectionModel()->selectedRows()) rows.append(index.row());
  // The selection model need not report rows in list order; sorting makes the dry runs follow the
  // list.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TfrmIptCodepageSaveWarning::AssignToSelection() { Assign(SelectedRows()); }

void TfrmIptCodepageSaveWarning::AssignToAll() {
  QList<int> rows;
  for (int i = 0; i < liFiles->count(); ++i) rows.append(i);
  Assign(rows);
}

void TfrmIptCodepageSaveWarning::Assign(const QList<int> &rows) {
  const int32_t codePage = ChosenCodePage();
  // 0 stands for no page chosen, so it must not reach the records.
  if (codePage == 0) return;
  {
    // The inner scope limits the wait cursor to the dry runs, one for each file whose page
    // changes.
    TWaitCursorScope wait;
    FCheck.Assign(codePage, rows);
  }
  // The selector is left alone here, so it keeps showing the page just assigned. Rows are coloured
  // anew because a dry run can clear a problem or bring one up.
  UpdateList();
  ShowFocusedError();
  UpdateButtons();
}

}  // namespace quorvel
