#include "common/ui/DialogKeyboard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace quorvel {

namespace {

bool IsInputBox(const QWidget *widget) {
  if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) return !edit->isReadOnly();
  if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) return !spin->isReadOnly();
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget)) return !text->isReadOnly();
  if (const auto *text = qobject_cast<const QTextEdit *>(widget)) return !text->isReadOnly();
  return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QKeySequenceEdit *>(widget);
}

// Where Qt leaves the focus of a dialog that sets none: its default button, whichever button or page
// tab comes first. None of them takes text.
bool TakesNoText(const QWidget *widget) {
  return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget) ||
         qobject_cast<const QTabBar *>(widget);
}

// Decided once the dialog is shown: its own show handling and Qt's choice of a default button have
// had their say, and a page the dialog turned to on showing is the one whose box is meant. A focus the
// dialog gave before it showed, or a box it gave it to while showing, stays.
void TakeKeyboard(QDialog &dialog, bool focusGivenBefore) {
  const QWidget *focus = dialog.focusWidget();
  if (!focusGivenBefore && !(focus && IsInputBox(focus))) {
    if (QWidget *box = TDialogKeyboard::FirstBox(dialog)) box->setFocus();
  }
  if (!dialog.isActiveWindow()) dialog.activateWindow();
}

}  // namespace

void TDialogKeyboard::Install(QCoreApplication &application) {
  if (application.findChild<TDialogKeyboard *>(QString(), Qt::FindDirectChildrenOnly)) return;
  application.installEventFilter(new TDialogKeyboard(&application));
}

QWidget *TDialogKeyboard::FirstBox(QWidget &dialog) {
  QWidget *firstControl = nullptr;
  for (QWidget *widget = dialog.nextInFocusChain(); widget && widget != &dialog; widget = widget->nextInFocusChain()) {
    // A widget that hands its focus on (a page control to its tabs) is met again as the one it hands to.
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !widget->isEnabled() ||
        !widget->isVisibleTo(&dialog) || widget->window() != &dialog)
      continue;
    if (IsInputBox(widget)) return widget;
    if (!firstControl && !TakesNoText(widget)) firstControl = widget;
  }
  return firstControl;
}

bool TDialogKeyboard::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    // A modal dialog asks the user now; a window beside the program (a progress window) leaves the
    // keyboard where it is.
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal) {
      const bool focusGivenBefore = dialog->focusWidget() != nullptr;
      QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog), focusGivenBefore] {
        if (dialog && dialog->isVisible()) TakeKeyboard(*dialog, focusGivenBefore);
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
