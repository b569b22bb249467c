#include "common/interaction/WaitCursor.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QList>

using namespace quorvel;

namespace {

class TRecordingCursor : public TScreenCursor {
 public:
  qint16 Current() const override { return FCursor; }
  void Set(qint16 cursor) override {
    FCursor = cursor;
    Shown.append(cursor);
  }
  // Starts at a cursor other than crDefault, so that restoring can be told from resetting.
  qint16 FCursor = 5;
  QList<qint16> Shown;
};

TEST(WaitCursor, NestedCallsRestoreTheCursorShownBefore) {
  TRecordingCursor screen;
  SetScreenCursor(&screen);
  EXPECT_TRUE(SetWaitCursor(true));
  EXPECT_TRUE(SetWaitCursor(true));
  EXPECT_EQ(screen.Current(), crHourGlass);
  EXPECT_TRUE(SetWaitCursor(false));
  EXPECT_EQ(screen.Current(), crHourGlass);
  // The result tells whether a wait is still open: false once the outermost call has ended.
  EXPECT_FALSE(SetWaitCursor(false));
  EXPECT_EQ(screen.Current(), 5);
  const auto shown = screen.Shown;
  EXPECT_FALSE(SetWaitCursor(false));  // an empty stack is left alone
  EXPECT_EQ(screen.Shown, shown);
  {
    TWaitCursorScope scope;
    EXPECT_EQ(screen.Current(), crHourGlass);
  }
  EXPECT_EQ(screen.Current(), 5);
  SetWaitCursor(true);
  SetWaitCursor(true);
  // Drops both open waits at once and shows crDefault, not the remembered 5.
  ResetWaitCursor();
  EXPECT_EQ(screen.Current(), crDefault);
  EXPECT_FALSE(SetWaitCursor(false));
  EXPECT_EQ(screen.Current(), crDefault);
  // The screen object is local, so it is unregistered before it goes.
  SetScreenCursor(nullptr);
}

}  // namespace
