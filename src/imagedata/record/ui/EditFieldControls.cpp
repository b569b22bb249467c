/*
 * Finds a form's controls by the field ordinal in their tag property, and reads, fills and stores
 * their contents. Text requests go through FieldText, which picks a list widget or an edit control
 * by field and trims the result. Loading and saving histories both go through HistoryBoxes, so
 * they select boxes by the same rule and store each list under its field number. A control has to
 * be tagged before a lookup can find it.
 */
#include "imagedata/record/ui/EditFieldControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/storage/EditHistory.h"
#include "common/storage/IniFile.h"
#include "common/ui/ControlTools.h"

namespace quorvel {

namespace {

bool IsListField(TImageDataItemType field) {
  return field == TImageDataItemType::IptcSuppCategories || field == TImageDataItemType::IptcKeywords;
}

bool IsDateField(TImageDataItemType field) {
  return field == TImageDataItemType::ExifTakenDate || field == TImageDataItemType::IptcCreatedDate ||
         field == TImageDataItemType::IptcReleaseDate;
}

// Loading and saving leave the lists of the excluded fields alone.
bool KeepsHistory(TImageDataItemType field) {
  return !IsDateField(field) && field != TImageDataItemType::IptcCountryCode &&
         field != TImageDataItemType::IptcCountry;
}

// A missing or non-numeric tag counts as 0, which HistoryBoxes takes as unbound.
int FieldTagOf(const QWidget *widget) {
  bool ok = false;
  const int tag = widget->property(kFieldTagProperty).toInt(&ok);
  return ok ? tag : 0;
}

bool IsEditControl(const QWidget *widget) {
  return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
         qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// Text edits give paragraph separators in their selection.
QString PlainSelection(QString text) {
  // toPlainText gives line breaks for both separators, so selected text and whole text break their
  // lines alike.
  return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

QString ControlText(const QWidget *control, bool selected) {
  if (auto *combo = qobject_cast<const QComboBox *>(control)) {
    if (!selected) return combo->currentText();
    // A box that is not editable has no line edit and so no selected text.
    return combo->lineEdit() ? combo->lineEdit()->selectedText() : QString();
  }
  if (auto *edit = qobject_cast<const QLineEdit *>(control)) return selected ? edit->selectedText() : edit->text();
  if (auto *memo = qobject_cast<const QPlainTextEdit *>(control)) {
    return selected ? PlainSelection(memo->textCursor().selectedText()) : memo->toPlainText();
  }
  if (auto *memo = qobject_cast<const QTextEdit *>(control)) {
    return selected ? PlainSelection(memo->textCursor().selectedText()) : memo->toPlainText();
  }
  return {};
}

QString ListText(const QListWidget *list, bool selected) {
  QString text;
  // Entries come in list order, whatever order they were selected in: of Sea, Sun and Sky with the
  // outer two selected, the result is "Sea; Sky".
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem *item = list->item(i);
    if (selected && !item->isSelected()) continue;
    if (!text.isEmpty()) text += QStringLiteral("; ");
    text += item->text();
  }
  return text;
}

QString FieldText(const QWidget *form, TImageDataItemType field, bool selected) {
  if (IsListField(field)) {
    const QListWidget *list = FindEditFieldListBox(form, field);
    return list ? TrimBlanks(ListText(list, selected)) : QString();
  }
  const QWidget *control = FindEditFieldControl(form, field);
  return control ? TrimBlanks(ControlText(control, selected)) : QString();
}

// The form's combo boxes that keep a history, with their fields.
QList<QPair<QComboBox *, TImageDataItemType>> HistoryBoxes(const QWidget *form) {
  QList<QPair<QComboBox *, TImageDataItemType>> boxes;
  for (QComboBox *box : form->findChildren<QComboBox *>()) {
    const int tag = FieldTagOf(box);
    // The range is checked before the conversion, since a box may carry no tag or a number beyond
    // the last record field.
    if (tag <= 0 || tag > Ord(kLastRecordItem)) continue;
    const TImageDataItemType field = ItemTypeFromOrd(tag);
    if (KeepsHistory(field)) boxes.append({box, field});
  }
  return boxes;
}

}  // namespace

void SetEditFieldTag(QWidget *control, TImageDataItemType field) {
  control->setProperty(kFieldTagProperty, Ord(field));
}

QWidget *FindEditFieldControl(const QWidget *form, TImageDataItemType field) {
  if (!form) return nullptr;
  for (QWidget *widget : form->findChildren<QWidget *>()) {
    // The type test passes over other widgets with the same tag, such as a list widget.
    if (FieldTagOf(widget) == Ord(field) && IsEditControl(widget)) return widget;
  }
  return nullptr;
}

QListWidget *FindEditFieldListBox(const QWidget *form, TImageDataItemType field) {
  if (!form) return nullptr;
  for (QListWidget *list : form->findChildren<QListWidget *>()) {
    if (FieldTagOf(list) == Ord(field)) return list;
  }
  return nullptr;
}

QString GetEditFieldText(const QWidget *form, TImageDataItemType field) { return FieldText(form, field, false); }

QString GetEditFieldSelText(const QWidget *form, TImageDataItemType field) { return FieldText(form, field, true); }

void AddComboTextToHistory(QComboBox *box) {
  if (!box) return;
  QStringList history = ComboItems(box);
  const QString text = AddToEditHistory(history, box->currentText());
  if (text.isEmpty()) return;
  SetComboItems(box, history);
  // Replacing the items can change the edit text, so the text is set last.
  box->setEditText(text);
}

void LoadEditHistory(const QWidget *form, const QString &settingsFile) {
  if (!form) return;
  const TIniFile ini(settingsFile);
  for (const auto &[box, field] : HistoryBoxes(form)) {
    // Adding entries to an empty box selects the first one and overwrites the text, so the text is
    // noted beforehand.
    const QString text = box->currentText();
    box->addItems(ReadEditHistory(ini, GetImageDataItemFieldNumber(field)));
    if (!box->isEditable()) continue;
    // The list's first item stays unchosen unless it is the text: the Down key recalls the newest value.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // findText gives -1 for a text that is not listed, and choosing -1 clears the edit text, so it
    // is written back. With Oslo and Rome listed, Rome selects index 1, while Bern selects nothing
    // but stays in the box.
    box->setEditText(text);
  }
}

void SaveEditHistory(const QWidget *form, const QString &settingsFile) {
  if (!form) return;
  try {
    TIniFile ini(settingsFile);
    // Earlier versions kept histories of the dates.
    for (TImageDataItemType field : {TImageDataItemType::ExifTakenDate, TImageDataItemType::IptcCreatedDate,
                                     TImageDataItemType::IptcReleaseDate}) {
      // HistoryBoxes leaves the date fields out, so the loop below does not write these sections
      // again.
      ini.EraseSection(EditHistorySection(GetImageDataItemFieldNumber(field)));
    }
    for (const auto &[box, field] : HistoryBoxes(form)) {
      WriteEditHistory(ini, GetImageDataItemFieldNumber(field), ComboItems(box));
    }
    ini.UpdateFile();
  } catch (const Error &e) {
    GLog(lcError, QStringLiteral("Edit histories not saved to ") + settingsFile, &e);
  }
}

}  // namespace quorvel
