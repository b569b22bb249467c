// The keyword and category lists with their input boxes: what is typed into a list goes to its box, and
// the box's text goes into the list on Return or, when still pending, on any store, so no typed or
// recalled entry is lost.
#include "editing/ui/EditLocation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace quorvel {

QComboBox *TfrmEditLocation::ListInput(TField field) const {
  return field == TField::IptcKeywords ? edKeywords : edSuppCategories;
}

void TfrmEditLocation::WatchListInput(QComboBox *input) {
  // Only the user's typing or choice of a recent value leaves a pending entry; texts the dialog puts
  // into the box do not.
  connect(input->lineEdit(), &QLineEdit::textEdited, this, [this, input] { FTypedInputs.insert(input); });
  connect(input, &QComboBox::activated, this, [this, input] { FTypedInputs.insert(input); });
}

void TfrmEditLocation::EnterListInput(TField field) {
  QComboBox *input = ListInput(field);
  FTypedInputs.erase(input);
  const QString text = input->currentText().trimmed();
  if (text.isEmpty()) return;
  FForm.EnterListEntry(field, text);
  AddToRecentValues(input);
  // The entry is the chosen recent value now: leaving the box then reports no choice, which would mark
  // the entry pending again and bring it back after the user deleted it from the list.
  input->setCurrentIndex(input->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  ShowListEntries(field);
  // The entry typed is the one selected.
  QListWidget *list = field == TField::IptcKeywords ? lbKeywords : lbSuppCategories;
  const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
  if (!found.isEmpty()) {
    list->clearSelection();
    list->setCurrentItem(found.first());
  }
  input->lineEdit()->selectAll();
  SelectMatchingFavorite();
}

bool TfrmEditLocation::TypeIntoListInput(QListWidget *list, QKeyEvent *key) {
  // A list takes no text: a printable key starts an entry in its box instead of searching the list.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  QComboBox *input = ListInput(list == lbKeywords ? TField::IptcKeywords : TField::IptcSuppCategories);
  input->setFocus(Qt::OtherFocusReason);
  QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
  QCoreApplication::sendEvent(input->lineEdit(), &typed);
  return true;
}

void TfrmEditLocation::EnterTypedListInputs() {
  for (TField field : {TField::IptcKeywords, TField::IptcSuppCategories})
    if (FTypedInputs.count(ListInput(field))) EnterListInput(field);
}

void TfrmEditLocation::ClearListInputs() {
  // An entry shown in a box belongs to the image it was typed for.
  // No recent value is chosen either, so that the Down key starts at the newest.
  for (TField field : {TField::IptcKeywords, TField::IptcSuppCategories}) {
    ListInput(field)->setCurrentIndex(-1);
    ListInput(field)->setEditText(QString());
  }
  FTypedInputs.clear();
}

}  // namespace quorvel
