#include "search/ui/SearchEditText.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

TfrmSearchEditText::TfrmSearchEditText(QWidget *owner, const QString &text) : TfrmQuorvelCustomForm(owner) {
  btnHelp->hide();
  memCondition = new QPlainTextEdit(pnlBack);
  memCondition->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memCondition->setPlainText(text);
  memCondition->setMinimumSize(520, 300);
  memCondition->installEventFilter(this);
  ContentLayout->addWidget(memCondition);
}

QString TfrmSearchEditText::GetConditionText() const { return memCondition->toPlainText(); }

bool TfrmSearchEditText::eventFilter(QObject *watched, QEvent *event) {
  if (watched == memCondition && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

bool ShowSearchEditTextDialog(QWidget *owner, const QString &caption, QString &text) {
  TfrmSearchEditText dialog(owner, text);
  dialog.setWindowTitle(caption);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.GetConditionText();
  return true;
}

}  // namespace quorvel
