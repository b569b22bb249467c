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

// The buttons Qt gives the focus to when a dialog opens: a default button, or whichever comes first.
bool IsButton(const QWidget *widget) {
  return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget);
}

void TakeKeyboard(QDialog &dialog) {
  const QWidget *focus = dialog.focusWidget();
  if (!focus || IsButton(focus)) {
    if (QWidget *box = TDialogKeyboard::FirstBox(dialog)) box->setFocus();
  }
  // The window is not mapped yet: it asks to be activated once it is.
  QTimer::singleShot(0, &dialog, [dialog = QPointer<QDialog>(&dialog)] {
    if (dialog && dialog->isVisible() && !dialog->isActiveWindow()) dialog->activateWindow();
  });
}

}  // namespace

void TDialogKeyboard::Install(QCoreApplication &application) {
  if (application.findChild<TDialogKeyboard *>(QString(), Qt::FindDirectChildrenOnly)) return;
  application.installEventFilter(new TDialogKeyboard(&application));
}

QWidget *TDialogKeyboard::FirstBox(QWidget &dialog) {
  QWidget *firstControl = nullptr;
  for (QWidget *widget = dialog.nextInFocusChain(); widget && widget != &dialog; widget = widget->nextInFocusChain()) {
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(&dialog) ||
        widget->window() != &dialog)
      continue;
    if (IsInputBox(widget)) return widget;
    if (!firstControl && !IsButton(widget)) firstControl = widget;
  }
  return firstControl;
}

bool TDialogKeyboard::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    // A modal dialog asks the user now; a window beside the program (a progress window) leaves the
    // keyboard where it is.
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal) TakeKeyboard(*dialog);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
