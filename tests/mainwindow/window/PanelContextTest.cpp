/*
 * Checks in which order a TPanelContext passes on a record change, and what it answers once its
 * window has gone. The fixture builds the context over a stub window whose UpdateActionStates
 * writes to a log. The first test's listeners write to that same log, so one vector holds the
 * order of calls across both. The second test calls WindowGone and then expects a closed window's
 * answers and an empty log.
 */
#include "mainwindow/window/ui/PanelContext.h"

#include "../../common/RecordTestSupport.h"
#include "imagedata/history/ChangesHistory.h"
#include "mainwindow/window/ActionTimer.h"
#include "mainwindow/window/BusyState.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// A window that only notes what the context asks of it.
class TNotingWindow : public IPanelWindow {
 public:
  explicit TNotingWindow(std::vector<QString> &log) : FLog(log) {}
  QWidget *Widget() override { return nullptr; }
  QDockWidget *Dock(const QString &) const override { return nullptr; }
  QWidget *PanelWidget(const QString &) const override { return nullptr; }
  void SetPanelWidget(const QString &, QWidget *) override {}
  void AddIdleCheck(const QString &, std::function<bool()>) override {}
  bool Started() const override { return true; }
  bool Ready() const override { return true; }
  bool Closing() const override { return false; }
  TStartupOptions &StartupOptions() override { return FOptions; }
  bool BeginBusy(int, const QString &) override { return true; }
  void StepBusy() override {}
  void EndBusy() override {}
  void UpdateActionStates() override { FLog.push_back(QStringLiteral("command states")); }
  void ShowError(const QString &) override {}

 private:
  // Held by reference, so the vector must outlive this window.
  std::vector<QString> &FLog;
  TStartupOptions FOptions;
};

class PanelContextTest : public testing::Test {
 protected:
  void SetUp() override {
    FFolders.ProgramFolder = FRoot.filePath(QStringLiteral("program"));
    FFolders.DocumentsFolder = FRoot.filePath(QStringLiteral("documents"));
    FFolders.AppDataFolder = FRoot.filePath(QStringLiteral("appdata"));
    // The settings take their folders when constructed, so the paths are filled in first; only the
    // program folder is created here.
    QDir().mkpath(FFolders.ProgramFolder);
    FSettings = std::make_unique<TSettings>(FFolders);
    FContext = std::make_unique<TPanelContext>(FWindow, *FSettings, FHistory, FBusy, FTimer, nullptr);
  }

  QTemporaryDir FRoot;
  TSettingsFolders FFolders;
  // Declared before FWindow, which binds to it; members are built in this order and destroyed in
  // reverse, so FContext goes before everything it was given.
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
    // A wrong record or kind of change is logged as "wrong change", so it shows up in the
    // comparison of the log below.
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
  // The stub would return true here, so false shows that the context no longer answers through it.
  EXPECT_FALSE(FContext->Window().BeginBusy(1, QString()));
  EXPECT_EQ(FContext->Window().Dock(QStringLiteral("aqdockMap")), nullptr);
  EXPECT_FALSE(FContext->HasFileList());
  EXPECT_EQ(FContext->SaveQueue(), nullptr);
  // Nothing reaches the window's command states any more.
  FContext->RecordsChanged({{}, kAnyValueChanged, {}});
  // No listener was added in this test, so the only entry that could appear is the stub's "command
  // states".
  EXPECT_TRUE(FLog.empty());
}

}  // namespace
}  // namespace quorvel
