#pragma once

#include <QObject>
#include <QTimer>

class QSessionManager;

namespace quorvel {

class TExitSignals;
class TfrmQuorvelMain;

// The end of the program that the system or the desktop session asks for, as the window's close does
// it: a signal (SIGTERM, SIGHUP, SIGINT) ends the program without questions, keeping the unsaved
// changes for the next start; the session manager's save request asks the close's questions when the
// manager lets the program ask, keeps the changes otherwise, and writes the settings, lists and layouts
// at once, since the session may end without the window's close.
class TSessionEnd : public QObject {
 public:
  TSessionEnd(TfrmQuorvelMain &window, TExitSignals &signals);
  // The signals that come while the program ends after this goes are let go.
  ~TSessionEnd() override;

  // The session manager's save request; false: the user chose to stay, and the session's end is to be
  // cancelled. interaction: the manager lets the program ask.
  bool CommitData(bool interaction);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void EndWithoutQuestions();
  // One step towards the end: the open dialogs and menus close (as Esc closes them), then the window.
  void CloseStep();
  void CommitDataRequest(QSessionManager &manager);

  TfrmQuorvelMain &FWindow;
  TExitSignals &FSignals;
  QTimer FCloseSteps;
  int FStepsLeft = 0;
};

}  // namespace quorvel
