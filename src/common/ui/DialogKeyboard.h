#pragma once

#include <QObject>

class QCoreApplication;
class QWidget;

namespace quorvel {

// Every modal dialog takes the keyboard when it opens, also one opened while a long command runs: it
// is made the active window, and unless the dialog chose where its focus goes, its first input box
// takes the focus (without one, its first other control), not the button or page tab Qt would give it
// to, so that typed text lands there and Return and Esc answer the dialog at once.
class TDialogKeyboard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Watches the dialogs of the whole application; more calls change nothing.
  static void Install(QCoreApplication &application);
  // The control that takes the focus of a dialog that chose none: its first input box, else its first
  // control that is no button or page tab; null when it shows no such control.
  static QWidget *FirstBox(QWidget &dialog);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace quorvel
