/*
 * Checks TPanelContext, which stands between the panels and the window. A record change goes to
 * the listeners in the order they were added and then refreshes the window's command states; after
 * WindowGone the context answers as a closing window. Listeners and fake window write to one
 * shared log, so its content shows the order of the calls.
 */
#include "mainwindow/context/ui/PanelContext.h"

#include "../../support/RecordTestSupport.h"
#include "imagedata/history/ChangesHistory.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "settings/Settings.h"
#include "support/FakePanelWindow.h"
#include "support/SettingsHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// The shared fake window, noting the command-state refreshes among what the context does.
class TNotingWindow : public test::TFakePanelWindow {
 public:
  explicit TNotingWindow(std::vector<QString> &log) : FLog(log) {}
  void UpdateActionStates() override { FLog.push_back(QStringLiteral("command states")); }

 private:
  // A reference to the log of the fixture, which must outlive this window.
  std::vector<QString> &FLog;
};

// The order of the members matters. FLog comes before FWindow, which binds to it, and FContext
// comes last, so it is destroyed before the objects handed to it.
class PanelContextTest : public testing::Test {
 protected:
  void SetUp() override {
    FSettings = FHome.MakeSettings();
    FContext = std::make_unique<TPanelContext>(FWindow, *FSettings, FHistory, FBusy, FTimer, nullptr);
  }

  test::TSettingsHome FHome;
  std::vector<QString> FLog;
  TNotingWindow FWindow{FLog};
  TChangesHistory FHistory;
  TBusyState FBusy;
  TActionTimer FTimer;
  std::unique_ptr<TSettings> FSettings;
  std::unique_ptr<TPanelContext> FContext;
};

TEST_F(PanelContextTest, AChangeReachesEveryListenerInTurnAndThenTheCommandStates) {
  const TImageDataPtr changed = test::EmptyRecord();
  FContext->AddRecordsListener([this](const TRecordsChange &) { FLog.push_back(QStringLiteral("file list")); });
  FContext->AddRecordsListener([this, changed](const TRecordsChange &change) {
    // A wrong record or kind of change is logged as text, so it shows up in the comparison of the
    // whole log.
    FLog.push_back(change.Concerns(changed.get()) && change.What == TRecordChanges(TRecordChange::Texts)
                       ? QStringLiteral("metadata panel")
                       : QStringLiteral("wrong change"));
  });
  FContext->RecordsChanged({{changed}, TRecordChange::Texts, {}});
  EXPECT_EQ(FLog, (std::vector<QString>{QStringLiteral("file list"), QStringLiteral("metadata panel"),
                                        QStringLiteral("command states")}));
}

TEST_F(PanelContextTest, OnceTheWindowWentItIsClosingWithoutListOrQueue) {
  EXPECT_FALSE(FContext->Window().Closing());
  FContext->WindowGone();
  EXPECT_TRUE(FContext->Window().Closing());
  // BeginBusy is refused although nothing is running, so an operation can't start on a window that
  // has gone.
  EXPECT_FALSE(FContext->Window().BeginBusy(1, QString()));
  EXPECT_EQ(FContext->Window().Dock(QStringLiteral("aqdockMap")), nullptr);
  EXPECT_FALSE(FContext->HasFileList());
  EXPECT_EQ(FContext->SaveQueue(), nullptr);
  // Nothing reaches the window's command states any more.
  FContext->RecordsChanged({{}, kAnyValueChanged, {}});
  // The window object still exists in the fixture, so a refresh sent to it would have left an
  // entry.
  EXPECT_TRUE(FLog.empty());
}

}  // namespace
}  // namespace quorvel
