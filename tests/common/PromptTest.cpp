/*
 * Checks what the prompt functions hand to the installed prompter and that its answer comes back
 * as their result. TScriptedPrompter stands in for a user: it is in force while it lives, gives
 * the queued answers in order and records each request for the checks. MessageDlgCentered passes
 * its arguments on, while MessageBoxDlg first fits buttons, caption and icon to its own rules.
 */
#include "common/base/Errors.h"
#include "common/interaction/Prompt.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

TEST(Prompt, MessageDlgCenteredHandsTextKindButtonsAndOwnerOver) {
  TScriptedPrompter prompter;
  QObject owner;
  // Queued before the calls; the first call takes this answer, the second call the next.
  prompter.Answer(mrYesToAll);
  prompter.Answer(mrNoToAll);
  EXPECT_EQ(MessageDlgCentered(&owner, "Overwrite?", mtConfirmation, mbYes | mbNo | mbYesToAll | mbNoToAll), mrYesToAll);
  EXPECT_EQ(MessageDlgCentered(nullptr, "Again?", mtWarning, mbYes | mbNo | mbCancel), mrNoToAll);
  ASSERT_EQ(prompter.Requests().size(), 2);
  const TPromptRequest &first = prompter.Requests()[0];
  EXPECT_EQ(first.Owner, &owner);
  EXPECT_EQ(first.Text, "Overwrite?");
  EXPECT_EQ(first.Kind, mtConfirmation);
  EXPECT_EQ(first.Buttons, mbYes | mbNo | mbYesToAll | mbNoToAll);
  EXPECT_EQ(first.Icon, TPromptIcon::ByKind);
  EXPECT_EQ(prompter.Requests()[1].Owner, nullptr);
  EXPECT_EQ(prompter.Requests()[1].Buttons, 11);  // Yes/No/Cancel as callers write it
}

TEST(Prompt, MessageBoxDlgMapsButtonSetsCaptionsAndIcons) {
  struct Case {
    TMsgDlgType kind;
    TMsgDlgButtons given, shown;
    int defaultResult;
    const char *caption;
    TPromptIcon icon;
  } cases[] = {
      {mtWarning, mbYes | mbCancel, mbYes | mbNo | mbCancel, mrNo, "Warnung", TPromptIcon::Warning},
      {mtError, mbYes | mbNo | mbOK, mbYes | mbNo, mrNo, "Fehler", TPromptIcon::Warning},
      {mtInformation, mbOK | mbCancel, mbOK | mbCancel, mrNone, "Warnung", TPromptIcon::Information},
      {mtConfirmation, mbOK, mbOK, mrNone, "Bestätigung", TPromptIcon::Question},
      {mtCustom, mbAbort, mbAbort | mbRetry | mbIgnore, mrNone, "", TPromptIcon::None},
      {mtError, mbRetry | mbIgnore, mbRetry | mbCancel, mrNone, "Fehler", TPromptIcon::Warning},
  };
  // The buttons given are fitted to a fixed set: Yes and Cancel gain a No, an OK beside Yes and No
  // is dropped, Abort alone brings Retry and Ignore, and Retry with Ignore becomes Retry with
  // Cancel. The default is No wherever No is shown, otherwise none.
  for (const Case &c : cases) {
    TScriptedPrompter prompter;
    prompter.Answer(mrRetry);
    // mrRetry comes back even where no Retry is shown, since the answer is not matched against the
    // buttons. The flags have to arrive unchanged in ExtraFlags.
    EXPECT_EQ(MessageBoxDlg("Text", c.kind, c.given, 0x1000), mrRetry);
    ASSERT_EQ(prompter.Requests().size(), 1);
    const TPromptRequest &r = prompter.Requests()[0];
    EXPECT_EQ(r.Buttons, c.shown) << c.given;
    EXPECT_EQ(r.DefaultResult, c.defaultResult) << c.given;
    EXPECT_EQ(r.Caption, QString::fromUtf8(c.caption)) << c.given;
    EXPECT_EQ(r.Icon, c.icon) << c.given;
    EXPECT_TRUE(r.Beep);
    EXPECT_EQ(r.ExtraFlags, 0x1000u);
  }
}

TEST(Prompt, OtherButtonSetsGoToTheMessageDialogUnchanged) {
  TScriptedPrompter prompter;
  prompter.Answer(mrAll);
  // All and No to All fit none of those sets, so the request looks like one from
  // MessageDlgCentered: no caption, no beep, the icon by kind.
  EXPECT_EQ(MessageBoxDlg("Text", mtWarning, mbAll | mbNoToAll, 0), mrAll);
  const TPromptRequest &r = prompter.Requests().at(0);
  EXPECT_EQ(r.Buttons, mbAll | mbNoToAll);
  EXPECT_EQ(r.Icon, TPromptIcon::ByKind);
  EXPECT_TRUE(r.Caption.isEmpty());
  EXPECT_FALSE(r.Beep);
}

TEST(Prompt, APromptWithoutAnAnswerOrPrompterIsAProgrammingError) {
  {
    TScriptedPrompter prompter;
    EXPECT_THROW(MessageDlgCentered(nullptr, "Unexpected", mtWarning, mbOK), AssertionError);
    // The request is recorded although the call threw for want of an answer.
    EXPECT_EQ(prompter.Requests().size(), 1);
  }
  // The scripted prompter took itself out at the end of the block, so the next call finds none.
  EXPECT_EQ(GetPrompter(), nullptr);
  EXPECT_THROW(MessageDlgCentered(nullptr, "Nobody asks", mtWarning, mbOK), AssertionError);
}

}  // namespace
