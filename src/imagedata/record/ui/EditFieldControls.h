#pragma once

#include <QString>

#include "imagedata/record/ImageDataFields.h"

class QComboBox;
class QListWidget;
class QWidget;

namespace quorvel {

// The input controls of a form bound to metadata fields: a control's "tag" property holds the
// field's TImageDataItemType value. List fields (supplemental categories, keywords) are bound to a
// list widget, every other field to a combo box, a line edit or a text edit. The drop-down list
// of a field's combo box is the history of the values entered, newest first, kept in the settings
// file.

inline constexpr char kFieldTagProperty[] = "tag";

void SetEditFieldTag(QWidget *control, TImageDataItemType field);

// The first combo box, line edit or text edit of the form bound to the field; null when none.
QWidget *FindEditFieldControl(const QWidget *form, TImageDataItemType field);
// The first list widget of the form bound to the field; null when none.
QListWidget *FindEditFieldListBox(const QWidget *form, TImageDataItemType field);

// The field's text without surrounding blanks; a list's entries joined by "; ". Empty when no
// control is bound.
QString GetEditFieldText(const QWidget *form, TImageDataItemType field);
// The same of the selected text, or of the selected entries of a list.
QString GetEditFieldSelText(const QWidget *form, TImageDataItemType field);

// Moves the box's text (trimmed) to the top of its history.
void AddComboTextToHistory(QComboBox *box);

// Adds the stored histories to the form's bound combo boxes.
void LoadEditHistory(const QWidget *form, const QString &settingsFile);
// Replaces the stored histories by the form's combo box lists. A settings file that cannot be
// written is logged; the form still closes.
void SaveEditHistory(const QWidget *form, const QString &settingsFile);

}  // namespace quorvel
