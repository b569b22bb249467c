#include "mainwindow/window/ui/QuorvelApplication.h"

#include "common/files/Logger.h"
#include "common/interaction/WaitCursor.h"
#include "common/interaction/Prompt.h"
#include "common/ui/DialogKeyboard.h"
#include "common/ui/KeyboardReturn.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace quorvel {

TQuorvelApplication::TQuorvelApplication(int &argc, char **argv) : QApplication(argc, argv) {
  TDialogKeyboard::Install(*this);
  TKeyboardReturn::Install(*this);
}

bool TQuorvelApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("A command failed"), &error);
    ReportFailure(QString::fromUtf8(error.what()));
  } catch (...) {
    GLog(lcError, QStringLiteral("A command failed with an unknown error"));
    ReportFailure(QStringLiteral("The command failed with an unknown error."));
  }
  return false;
}

// Shown after the event: a dialog inside the failed event's handling would run an event loop in a
// state Qt did not finish. The failed command's hourglass goes first: what it pushed, it no longer pops.
void TQuorvelApplication::ReportFailure(const QString &text) {
  ResetWaitCursor();
  QMetaObject::invokeMethod(
      this,
      [text, owner = QPointer<QWidget>(activeWindow())] {
        TPrompter *prompter = GetPrompter();
        if (!prompter) return;
        TPromptRequest request;
        request.Owner = owner.data();
        request.Text = text;
        request.Kind = mtError;
        request.Buttons = mbOK;
        prompter->Show(request);
      },
      Qt::QueuedConnection);
}

}  // namespace quorvel
