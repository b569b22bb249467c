#include "search/ui/SearchEditText.h"

#include "common/interaction/Prompt.h"
#include "common/text/UserNumber.h"
#include "search/ImageSearch.h"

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

void TfrmSearchEditText::accept() {
  const QString unreadable = QString::fromUtf8(FindUnreadableSearchNumber(GetConditionText().toUtf8()));
  if (unreadable.isEmpty()) {
    TfrmQuorvelCustomForm::accept();
    return;
  }
  MessageDlgCentered(this, UnreadableNumberMessage() + QStringLiteral("\r\n\r\n") + unreadable, mtError, mbOK);
  memCondition->moveCursor(QTextCursor::Start);
  memCondition->find(unreadable);
  memCondition->setFocus();
}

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
