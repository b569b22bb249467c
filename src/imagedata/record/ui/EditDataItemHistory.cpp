/*
 * Lets the user edit several drop-down lists as plain lines, one field at a time. The constructor
 * copies each box's entries into FEditing, and from then on box, list and coItems entry share one
 * index. Choosing a field hands the memo's lines to FEditing and shows the lines it returns. The
 * boxes themselves change only in accept, so cancelling leaves them as they were.
 */
#include "imagedata/record/ui/EditDataItemHistory.h"

#include "common/text/Translation.h"
#include "imagedata/record/ui/EditFieldControls.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

TfrmEditDataItemHistory::TfrmEditDataItemHistory(QWidget *owner, std::vector<QComboBox *> combos)
    : TfrmQuorvelCustomForm(owner), FCombos(std::move(combos)) {
  setObjectName(QStringLiteral("frmEditDataItemHistory"));
  btnHelp->hide();
  coItems = new QComboBox(pnlBack);
  coItems->setObjectName(QStringLiteral("coItems"));
  Memo1 = new QPlainTextEdit(pnlBack);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setMinimumSize(360, 260);
  ContentLayout->addWidget(coItems);
  ContentLayout->addWidget(Memo1, 1);
  for (QComboBox *combo : FCombos) {
    const auto field = ItemTypeFromOrd(combo->property(kFieldTagProperty).toInt());
    QStringList values;
    for (int i = 0; i < combo->count(); ++i) values << combo->itemText(i);
    FEditing.Add(field, values);
    coItems->addItem(GetImageDataItemCaption(field, true));
  }
  connect(coItems, &QComboBox::currentIndexChanged, this, [this] { ShowSelected(); });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Paint(); });
  SetCaptions();
  if (coItems->count() > 0) {
    coItems->setCurrentIndex(0);
    // Index 0 became current with the first addItem, before the signal was connected, so
    // setCurrentIndex emits nothing and the first list has to be shown by hand.
    ShowSelected();
  }
}

void TfrmEditDataItemHistory::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Edit Most Recently Used Items")));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->setText(TranslateText(QStringLiteral("Cancel")));
}

QStringList TfrmEditDataItemHistory::MemoLines() const {
  QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
  // An empty memo splits into one empty string, which would count as an entry. A final line break
  // leaves one too.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void TfrmEditDataItemHistory::ShowSelected() {
  // The memo still holds the lines of the field shown before, so they are read before setPlainText
  // replaces them.
  const QStringList lines = FEditing.Show(coItems->currentIndex(), MemoLines());
  const QSignalBlocker block(Memo1);
  Memo1->setPlainText(lines.join(u'\n'));
  Paint();
}

void TfrmEditDataItemHistory::SelectField(TImageDataItemType field) {
  const int index = FEditing.IndexOf(field);
  if (index >= 0) coItems->setCurrentIndex(index);
}

void TfrmEditDataItemHistory::Paint() {
  // A field whose list is empty is shown grey, in the closed box and in the open list.
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  for (int i = 0; i < coItems->count(); ++i) {
    // FEditing has not received the current field's edits yet, so the memo tells whether that list
    // is empty.
    const bool empty = i == coItems->currentIndex() ? Memo1->toPlainText().isEmpty() : FEditing.Values(i).isEmpty();
    coItems->setItemData(i, empty ? QVariant(grey) : QVariant(), Qt::ForegroundRole);
  }
  QPalette shown = coItems->palette();
  shown.setColor(QPalette::ButtonText, Memo1->toPlainText().isEmpty() ? grey : palette().color(QPalette::ButtonText));
  shown.setColor(QPalette::Text, Memo1->toPlainText().isEmpty() ? grey : palette().color(QPalette::Text));
  coItems->setPalette(shown);
}

void TfrmEditDataItemHistory::accept() {
  const std::vector<QStringList> lists = FEditing.Result(MemoLines());
  for (size_t i = 0; i < FCombos.size(); ++i) {
    QComboBox *combo = FCombos[i];
    // Clearing and refilling the list changes an editable box's text, so it is kept here and put
    // back.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(lists[i]);
    if (combo->isEditable()) combo->setEditText(text);
  }
  TfrmQuorvelCustomForm::accept();
}

}  // namespace quorvel
