#pragma once

#include <QtGlobal>

namespace quorvel {

// Screen cursor numbers as the cursor stack keeps them.
enum TCursorId : qint16 { crDefault = 0, crHourGlass = -11 };

// The screen's cursor as the wait-cursor stack sees it. The user interface installs one that shows
// the cursor; without one the cursor is only remembered (logic and tests).
class TScreenCursor {
 public:
  virtual ~TScreenCursor() = default;
  virtual qint16 Current() const = 0;
  virtual void Set(qint16 cursor) = 0;
};

// Installs the screen cursor the stack works on (null: the remembered one); not owned.
void SetScreenCursor(TScreenCursor *cursor);
TScreenCursor &ScreenCursor();

// On: pushes the current cursor and shows the hourglass. Off: restores the cursor on top of the stack
// (nothing on an empty stack). Returns whether the stack still holds an entry. Calls nest; the user
// interface thread only.
bool SetWaitCursor(bool on);
// Empties the stack and shows the default cursor.
void ResetWaitCursor();

// SetWaitCursor(true) for a scope, SetWaitCursor(false) at its end, also when it is left by an error.
class TWaitCursorScope {
 public:
  TWaitCursorScope() { SetWaitCursor(true); }
  ~TWaitCursorScope() { SetWaitCursor(false); }
  TWaitCursorScope(const TWaitCursorScope &) = delete;
  TWaitCursorScope &operator=(const TWaitCursorScope &) = delete;
};

}  // namespace quorvel
