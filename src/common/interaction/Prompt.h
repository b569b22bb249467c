#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace quorvel {

// Kind of a message dialog.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button set: one bit per button.
enum TMsgDlgBtn : quint16 {
  mbYes = 1 << 0,
  mbNo = 1 << 1,
  mbOK = 1 << 2,
  mbCancel = 1 << 3,
  mbAbort = 1 << 4,
  mbRetry = 1 << 5,
  mbIgnore = 1 << 6,
  mbAll = 1 << 7,
  mbNoToAll = 1 << 8,
  mbYesToAll = 1 << 9,
  mbHelp = 1 << 10,
};
using TMsgDlgButtons = quint16;

// Modal results; callers compare with these numbers.
enum TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

// The icon a message box shows; the message dialog derives its icon from the kind.
enum class TPromptIcon { ByKind, None, Warning, Information, Question };

// One question to the user, as the dialog shows it.
struct TPromptRequest {
  QObject *Owner = nullptr;  // the form to centre on; null: the screen
  QString Text;
  QString Details;  // shown whole below the text, in a scrollable area open from the start; empty: none
  TMsgDlgType Kind = mtInformation;
  TMsgDlgButtons Buttons = mbOK;
  int DefaultResult = mrNone;  // mrNone: the first button
  QString Caption;             // empty: the dialog's own caption for the kind
  TPromptIcon Icon = TPromptIcon::ByKind;
  bool Beep = false;           // sound the system beep for the icon first
  quint32 ExtraFlags = 0;      // further message-box flags handed through
};

// Shows prompts and returns the modal result. The user interface installs the real one; tests install
// a scripted one. The user-interface thread only.
class TPrompter {
 public:
  virtual ~TPrompter() = default;
  virtual int Show(const TPromptRequest &request) = 0;
};

// Installs the prompter (not owned); null removes it. Prompting without one is a programming error.
void SetPrompter(TPrompter *prompter);
TPrompter *GetPrompter();

// A message dialog centred on the owner form, or on the screen without one; no help context.
int MessageDlgCentered(QObject *owner, const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons);

// A plain message box for the simple button sets (Yes/No[/Cancel] with No as default, OK[/Cancel],
// Abort/Retry/Ignore, Retry/Cancel) with the caption and icon of the kind; any other set goes to the
// message dialog unchanged.
int MessageBoxDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons, quint32 extraFlags = 0);

// Answers prompts from a script and keeps every request, for tests.
class TScriptedPrompter : public TPrompter {
 public:
  TScriptedPrompter() : FPrevious(GetPrompter()) { SetPrompter(this); }
  ~TScriptedPrompter() override { SetPrompter(FPrevious); }
  TScriptedPrompter(const TScriptedPrompter &) = delete;
  TScriptedPrompter &operator=(const TScriptedPrompter &) = delete;

  // The next prompt returns this result.
  void Answer(int result) { FAnswers.append(result); }
  const QList<TPromptRequest> &Requests() const { return FRequests; }
  // Throws AssertionError when no answer is left.
  int Show(const TPromptRequest &request) override;

 private:
  TPrompter *FPrevious;
  QList<int> FAnswers;
  QList<TPromptRequest> FRequests;
};

}  // namespace quorvel
