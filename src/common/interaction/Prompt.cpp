/*
 * Turns questions to the user into a TPromptRequest and hands it to the one installed prompter,
 * whose modal result goes back to the caller. The prompter is a plain global pointer, so it must
 * be installed before the first prompt and removed or replaced before it is destroyed.
 */
#include "common/interaction/Prompt.h"

#include "common/base/Errors.h"

namespace quorvel {

namespace {

TPrompter *gPrompter = nullptr;

int ShowPrompt(const TPromptRequest &request) {
  QelAssert(gPrompter != nullptr, "No prompter is installed");
  return gPrompter->Show(request);
}

}  // namespace

void SetPrompter(TPrompter *prompter) { gPrompter = prompter; }

TPrompter *GetPrompter() { return gPrompter; }

int MessageDlgCentered(QObject *owner, const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  TPromptRequest request;
  request.Owner = owner;
  request.Text = text;
  request.Kind = kind;
  request.Buttons = buttons;
  return ShowPrompt(request);
}

int MessageBoxDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons, quint32 extraFlags) {
  TPromptRequest request;
  request.Text = text;
  request.Kind = kind;
  if (buttons & mbYes) {
    // The first bit found, in the order Yes, OK, Abort, Retry, chooses a complete button set:
    // mbYes alone becomes Yes and No.
    request.Buttons = (buttons & mbCancel) ? (mbYes | mbNo | mbCancel) : (mbYes | mbNo);
    request.DefaultResult = mrNo;
  } else if (buttons & mbOK) {
    request.Buttons = (buttons & mbCancel) ? (mbOK | mbCancel) : mbOK;
  } else if (buttons & mbAbort) {
    request.Buttons = mbAbort | mbRetry | mbIgnore;
  } else if (buttons & mbRetry) {
    request.Buttons = mbRetry | mbCancel;
  } else {
    // The request begun here is dropped, so extraFlags has no effect on this path.
    return MessageDlgCentered(nullptr, text, kind, buttons);
  }
  switch (kind) {
    case mtWarning:
      request.Caption = QStringLiteral("Warnung");
      request.Icon = TPromptIcon::Warning;
      break;
    case mtError:
      request.Caption = QStringLiteral("Fehler");
      request.Icon = TPromptIcon::Warning;
      break;
    case mtInformation:
      request.Caption = QStringLiteral("Warnung");
      request.Icon = TPromptIcon::Information;
      break;
    case mtConfirmation:
      request.Caption = QStringLiteral("Bestätigung");
      request.Icon = TPromptIcon::Question;
      break;
    case mtCustom:
      request.Icon = TPromptIcon::None;
      break;
  }
  request.Beep = true;
  request.ExtraFlags = extraFlags;
  return ShowPrompt(request);
}

int TScriptedPrompter::Show(const TPromptRequest &request) {
  // Kept before the check for an answer, so a prompt without one is still found in Requests().
  FRequests.append(request);
  QelAssert(!FAnswers.isEmpty(), "A prompt came that the test gave no answer for");
  // Answers are used up in the order they were given.
  return FAnswers.takeFirst();
}

}  // namespace quorvel
