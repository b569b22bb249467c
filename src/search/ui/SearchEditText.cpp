/*
 * Lets the user edit a search condition as plain text in a dialog and returns the text only after
 * OK. Closing with OK goes through accept, which keeps the dialog open while
 * FindUnreadableSearchNumber still reports something in the text. An event filter on the edit box
 * catches Escape and Ctrl+Return before the box handles them itself.
 */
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
  // The condition needs no tab character: Tab goes on to the buttons, as in the other dialogs.
  memCondition->setTabChangesFocus(true);
  memCondition->installEventFilter(this);
  ContentLayout->addWidget(memCondition);
}

QString TfrmSearchEditText::GetConditionText() const { return memCondition->toPlainText(); }

void TfrmSearchEditText::accept() {
  // An empty result means that every number can be read; otherwise it is the offending piece of
  // text, used below for both the message and the search.
  const QString unreadable = QString::fromUtf8(FindUnreadableSearchNumber(GetConditionText().toUtf8()));
  if (unreadable.isEmpty()) {
    TfrmQuorvelCustomForm::accept();
    return;
  }
  MessageDlgCentered(this, UnreadableNumberMessage() + QStringLiteral("\r\n\r\n") + unreadable, mtError, mbOK);
  // find searches forward from the cursor, so starting at the top finds the first occurrence
  // wherever the user was typing. The match is left selected, ready to be overtyped.
  memCondition->moveCursor(QTextCursor::Start);
  memCondition->find(unreadable);
  memCondition->setFocus();
}

bool TfrmSearchEditText::eventFilter(QObject *watched, QEvent *event) {
  if (watched == memCondition && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    // Return makes a new line in the text; with Ctrl it is the dialog's OK.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
      // Clicking the button, rather than calling accept, does nothing while the button is
      // disabled.
      btnOk->click();
      return true;
    }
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
