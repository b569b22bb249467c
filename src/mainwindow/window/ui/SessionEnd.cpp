#include "mainwindow/window/ui/SessionEnd.h"

#include "common/files/Logger.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "platform/ExitSignals.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QWidget>

namespace quorvel {

namespace {

// How often the end looks whether the dialogs have closed, and how long it lets them and a long
// operation take before the program ends anyway: the system sends KILL when it has waited long enough.
constexpr int kStepMs = 50;
constexpr int kSteps = 20 * 1000 / kStepMs;

}  // namespace

TSessionEnd::TSessionEnd(TfrmQuorvelMain &window, TExitSignals &signals) : QObject(&window), FWindow(window), FSignals(signals) {
  FCloseSteps.setInterval(kStepMs);
  connect(&FCloseSteps, &QTimer::timeout, this, [this] { CloseStep(); });
  signals.Watch([this](int signal) {
    GLogInformation(QStringLiteral("Asked to end by signal %1").arg(signal));
    EndWithoutQuestions();
  });
  // Called inside the request: the manager goes on when it returns.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TSessionEnd::CommitDataRequest, Qt::DirectConnection);
  qApp->installEventFilter(this);
}

TSessionEnd::~TSessionEnd() { FSignals.Watch(nullptr); }

bool TSessionEnd::eventFilter(QObject *watched, QEvent *event) {
  // A quit the toolkit passes on (the session manager's, once the session ends) closes the windows: the
  // user was asked at the save request, if at all, and is not there any more to answer.
  if (watched == qApp && event->type() == QEvent::Quit) FWindow.EndWithoutQuestions();
  return QObject::eventFilter(watched, event);
}

void TSessionEnd::EndWithoutQuestions() {
  if (FCloseSteps.isActive()) return;
  FWindow.EndWithoutQuestions();
  FStepsLeft = kSteps;
  FCloseSteps.start();
  CloseStep();
}

void TSessionEnd::CloseStep() {
  if (--FStepsLeft > 0) {
    // Closed as Esc closes them: a question answers Cancel, else No; a dialog drops what it was not told
    // to keep. The code that opened one goes on when this step has returned, and may open another.
    if (QWidget *popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
      modal->close();
      return;
    }
    // Refused while a long operation stops: the window closes itself once it has.
    if (FWindow.isVisible() && !FWindow.close()) return;
  } else if (FWindow.isVisible()) {
    GLog(lcError, QStringLiteral("The window did not close in time; the program ends without its close"));
    FWindow.Saving().KeepChangesForNextRun();
  }
  FCloseSteps.stop();
  // Every event loop ends, also those of dialogs that stayed open; the window's end writes the settings.
  QCoreApplication::exit(0);
}

bool TSessionEnd::CommitData(bool interaction) {
  if (FCloseSteps.isActive() || FWindow.Closing()) return true;
  // The request may be a checkpoint, after which the program goes on: what it decides holds for this
  // end of the session only, and a later close asks again. Should the session end, its quit keeps the
  // changes for the next start, as a signal does.
  if (interaction) {
    const bool answered = FWindow.AskAboutUnsavedData(false);
    FWindow.Saving().AskAgainBeforeDiscard();
    if (!answered) return false;
    FWindow.SaveAllSettings();
  } else {
    FWindow.EndWithoutQuestions();
    FWindow.Saving().KeepChangesForNextRun();
    FWindow.SaveAllSettings();
    FWindow.EndWithoutQuestions(false);
  }
  return true;
}

void TSessionEnd::CommitDataRequest(QSessionManager &manager) {
  const bool interaction = manager.allowsInteraction();
  if (!CommitData(interaction)) {
    manager.cancel();
  } else if (interaction) {
    manager.release();
  }
}

}  // namespace quorvel
