/*
 * Two small dialogs that ask for a template's name: one for saving, where it is typed, and one for
 * loading, where it is picked from a list. The caller fills the list with ListTemplates, runs the
 * dialog and reads GetTemplateName. In both, OK is enabled only while that name isn't empty.
 */
#include "editing/ui/TemplateNameDialogs.h"

#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "editing/DataTemplates.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QListWidget *TemplateList(QWidget *parent) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("lbTemplates"));
  list->setMinimumSize(260, 180);
  return list;
}

// Asks TDataTemplates for the names anew on each call, and replaces what the list held.
void FillTemplateList(QListWidget *list, const QString &folder) {
  list->clear();
  list->addItems(TDataTemplates(folder).Names());
}

}  // namespace

TfrmSaveTemplate::TfrmSaveTemplate(QWidget *owner) : TfrmQuorvelCustomForm(owner) {
  setObjectName(QStringLiteral("frmSaveTemplate"));
  btnHelp->hide();
  lblName = new QLabel(pnlBack);
  edName = new QLineEdit(pnlBack);
  edName->setObjectName(QStringLiteral("edName"));
  edName->installEventFilter(this);
  lblTemplates = new QLabel(pnlBack);
  lbTemplates = TemplateList(pnlBack);
  ContentLayout->addWidget(lblName);
  ContentLayout->addWidget(edName);
  ContentLayout->addWidget(lblTemplates);
  ContentLayout->addWidget(lbTemplates, 1);
  connect(edName, &QLineEdit::textChanged, this, [this] { edNameChange(); });
  // A double click copies the existing name into the edit but doesn't close the dialog, so the
  // user still confirms with OK.
  connect(lbTemplates, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *item) { edName->setText(item->text()); });
  SetCaptions();
  // No textChanged has come yet, so this first call turns OK off for the empty name.
  edNameChange();
}

void TfrmSaveTemplate::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Save Template")));
  lblName->setText(TrColon("Name"));
  lblTemplates->setText(TrColon("Existing Templates"));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->setText(TranslateText(QStringLiteral("Cancel")));
}

bool TfrmSaveTemplate::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edName && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent *>(event)->text();
    // Returning true swallows the key before the edit sees it. Keys without text, such as the
    // arrows, pass through.
    if (text.size() == 1 && ReplaceInvalidFileNameChars(text) != text) return true;
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

void TfrmSaveTemplate::ListTemplates(const QString &folder) { FillTemplateList(lbTemplates, folder); }

// Trimmed, so a name of nothing but spaces counts as empty and keeps OK disabled.
QString TfrmSaveTemplate::GetTemplateName() const { return edName->text().trimmed(); }

void TfrmSaveTemplate::edNameChange() {
  // Typing drops these characters (eventFilter); a pasted text has them replaced.
  const QString cleaned = ReplaceInvalidFileNameChars(edName->text());
  // setText emits textChanged and so enters this method again; the comparison stops that once
  // there is nothing left to replace.
  if (cleaned != edName->text()) edName->setText(cleaned);
  btnOk->setEnabled(!GetTemplateName().isEmpty());
}

TfrmLoadTemplate::TfrmLoadTemplate(QWidget *owner) : TfrmQuorvelCustomForm(owner) {
  setObjectName(QStringLiteral("frmLoadTemplate"));
  btnHelp->hide();
  lblTemplates = new QLabel(pnlBack);
  lbTemplates = TemplateList(pnlBack);
  ContentLayout->addWidget(lblTemplates);
  ContentLayout->addWidget(lbTemplates, 1);
  connect(lbTemplates, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // Unlike in the save dialog, a double click accepts at once, provided an entry is selected.
  connect(lbTemplates, &QListWidget::itemDoubleClicked, this, [this] {
    if (!GetTemplateName().isEmpty()) accept();
  });
  SetCaptions();
  UpdateButtons();
}

void TfrmLoadTemplate::SetCaptions() {
  setWindowTitle(TranslateText(QStringLiteral("Load Template")));
  lblTemplates->setText(TrColon("Existing Templates"));
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->setText(TranslateText(QStringLiteral("Cancel")));
}

void TfrmLoadTemplate::ListTemplates(const QString &folder) {
  FillTemplateList(lbTemplates, folder);
  // A refill leaves nothing selected, so OK must go off until the user picks an entry.
  UpdateButtons();
}

// The list keeps its default single selection, so the first selected item is the only one; with
// none the result is empty.
QString TfrmLoadTemplate::GetTemplateName() const {
  const QList<QListWidgetItem *> selected = lbTemplates->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmLoadTemplate::UpdateButtons() { btnOk->setEnabled(!GetTemplateName().isEmpty()); }

}  // namespace quorvel
