#pragma once

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"

class QDialog;

namespace quorvel {

// Shows prompts as message boxes: centred on the owner form (even where that reaches past the
// screen), or on the screen without one. Installed by the program at start.
class TMessageDialogPrompter : public TPrompter {
 public:
  int Show(const TPromptRequest &request) override;
};

// A dialog that asks as a message box does answers keys as one: a button's underlined letter, typed
// without Alt, presses it.
void AnswerButtonLetters(QDialog &dialog);

// The wait-cursor stack's screen: the hourglass as the application's override cursor.
class TWidgetScreenCursor : public TScreenCursor {
 public:
  qint16 Current() const override { return FCurrent; }
  void Set(qint16 cursor) override;

 private:
  qint16 FCurrent = crDefault;
};

}  // namespace quorvel
