/*
 * Asks for a name in a modal dialog built around an editable combo box.
 * ShowSearchTemplateNameDialog fills the box with the existing names and the proposed one, runs
 * the dialog and writes to the caller's name only after OK. While the dialog is open, each change
 * of the text runs coNameChange, which keeps OK enabled just for text that is not blank. A name
 * already in the list is accepted like a new one, so the caller has to deal with duplicates.
 */
#include "search/ui/SearchAddRenameTemplate.h"

#include "common/text/Translation.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

TfrmSearchAddRenameTemplate::TfrmSearchAddRenameTemplate(QWidget *owner) : QDialog(owner) {
  auto *layout = new QVBoxLayout(this);
  lblName = new QLabel(this);
  coName = new QComboBox(this);
  coName->setEditable(true);
  coName->setInsertPolicy(QComboBox::NoInsert);
  coName->setMinimumWidth(280);
  // The name stays as typed: completion and the list's match on Return would put an existing name's
  // spelling in its place ("k2" becoming "K2").
  coName->completer()->setCaseSensitivity(Qt::CaseSensitive);
  lblName->setBuddy(coName);
  layout->addWidget(lblName);
  layout->addWidget(coName);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOk = new QPushButton(TranslateText(QStringLiteral("Ok")), this);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(coName, &QComboBox::editTextChanged, this, &TfrmSearchAddRenameTemplate::coNameChange);
  // The signal fires on changes only, so this first call disables OK for the box that is still
  // empty.
  coNameChange();
}

void TfrmSearchAddRenameTemplate::coNameChange() { btnOk->setEnabled(!coName->currentText().trimmed().isEmpty()); }

bool ShowSearchTemplateNameDialog(QWidget *owner, const QString &caption, const QString &label, QString &name,
                                  const QStringList &names) {
  TfrmSearchAddRenameTemplate dialog(owner);
  dialog.setWindowTitle(caption);
  dialog.lblName->setText(label);
  dialog.coName->addItems(names);
  // Adding items to an empty box selects the first one. Clearing the selection also clears the
  // edit text, so it has to come before the proposed name is set.
  dialog.coName->setCurrentIndex(-1);
  dialog.coName->setEditText(name);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.coName->currentText().trimmed();
  return true;
}

}  // namespace quorvel
