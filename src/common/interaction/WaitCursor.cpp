/*
 * Keeps a stack of cursors so that nested waits each restore what they found. The stack works on
 * the installed cursor, or on a remembered number without one.
 */
#include "common/interaction/WaitCursor.h"

#include <QList>

namespace quorvel {

namespace {

class TRememberedCursor : public TScreenCursor {
 public:
  qint16 Current() const override { return FCursor; }
  void Set(qint16 cursor) override { FCursor = cursor; }

 private:
  qint16 FCursor = crDefault;
};

TRememberedCursor gRemembered;
TScreenCursor *gScreenCursor = nullptr;
QList<qint16> gStack;

}  // namespace

void SetScreenCursor(TScreenCursor *cursor) { gScreenCursor = cursor; }

TScreenCursor &ScreenCursor() { return gScreenCursor ? *gScreenCursor : gRemembered; }

bool SetWaitCursor(bool on) {
  if (on) {
    gStack.append(ScreenCursor().Current());
    ScreenCursor().Set(crHourGlass);
  } else if (!gStack.isEmpty()) {
    // After two calls with true, the first false shows the hourglass again and the second the
    // original cursor.
    ScreenCursor().Set(gStack.takeLast());
  }
  return !gStack.isEmpty();
}

void ResetWaitCursor() {
  gStack.clear();
  ScreenCursor().Set(crDefault);
}

}  // namespace quorvel
