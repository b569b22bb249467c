#pragma once

#include <QObject>

class QCoreApplication;
class QWidget;

namespace quorvel {

// Every modal dialog takes the keyboard when it opens, also one opened while a long command runs: it
// is made the active window, and when nothing but one of its buttons (or nothing) holds its focus, its
// first input box takes the focus (without one, its first other control), so that typed text lands
// there and Return and Esc answer the dialog at once.
class TDialogKeyboard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Watches the dialogs of the whole application; more calls change nothing.
  static void Install(QCoreApplication &application);
  // The control that takes the focus of a dialog opening with it on a button or nowhere; null when
  // the dialog holds no control that takes the focus by Tab.
  static QWidget *FirstBox(QWidget &dialog);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace quorvel
