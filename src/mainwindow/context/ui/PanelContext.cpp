/*
 * Gives the panels one place to reach the window, the file list, the command timer and the notices
 * of changed records. SetFileList supplies the list later than the constructor, so the list
 * queries answer with an empty folder or false until then. WindowGone drops the list again and
 * puts an inert window in place of the real one. The time zone data is loaded on first use.
 */
#include "mainwindow/context/ui/PanelContext.h"

#include "common/files/Logger.h"
#include "geo/OlsonTZData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ActionTimer.h"
#include "settings/Settings.h"

#include "settings/StartupOptions.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

// The window after its own part went: closing, without docks, doing nothing.
class TGoneWindow : public IPanelWindow {
 public:
  QWidget *Widget() override { return nullptr; }
  QDockWidget *Dock(const QString &) const override { return nullptr; }
  QWidget *PanelWidget(const QString &) const override { return nullptr; }
  void SetPanelWidget(const QString &, QWidget *) override {}
  void AddIdleCheck(const QString &, std::function<bool()>) override {}
  bool Started() const override { return false; }
  bool Ready() const override { return false; }
  bool Closing() const override { return true; }
  TStartupOptions &StartupOptions() override { return FOptions; }
  // As with TBusyState::BeginBusy, false tells the caller that no operation was started.
  bool BeginBusy(int, const QString &) override { return false; }
  void StepBusy() override {}
  void EndBusy() override {}
  void UpdateActionStates() override {}
  void ShowError(const QString &) override {}

 private:
  TStartupOptions FOptions;
};

}  // namespace

TPanelContext::TPanelContext(IPanelWindow &window, TSettings &settings, TChangesHistory &history, TBusyState &busy,
                             TActionTimer &timer, QObject *parent)
    : QObject(parent), FWindow(&window), FSettings(settings), FHistory(history), FBusy(busy), FTimer(timer) {}

TPanelContext::~TPanelContext() = default;

// One panel serves as both the list and the selection, which is why WindowGone has to clear both
// pointers.
void TPanelContext::SetFileList(TFileListPanel *list) {
  FFileList = list;
  FSelection = list;
}

QString TPanelContext::ListFolder() const { return FFileList ? FFileList->GetCurrentFolder() : QString(); }

bool TPanelContext::ListInFlatMode() const { return FFileList && FFileList->Model().IsFlatMode(); }

void TPanelContext::WindowGone() {
  // Static, so it outlives the call and is shared by all contexts. FWindow keeps pointing at an
  // object, and RecordsChanged can call through it without a null test.
  static TGoneWindow gone;
  FWindow = &gone;
  FFileList = nullptr;
  FSelection = nullptr;
  FSaveQueue = nullptr;
}

// The first call decides: the first folder that loads wins, and the result is kept for later
// calls. When neither folder can be used the object stays without loaded data, and the folders are
// not tried again.
const TOlsonTZData &TPanelContext::TimeZoneData() {
  if (!FTimeZoneData) {
    FTimeZoneData = std::make_unique<TOlsonTZData>();
    // The build lays the system's zone data beside the program; an installed program reads the system's.
    for (const QString &folder : {FSettings.ProgramFolder() + QStringLiteral("tzdata"), QStringLiteral("/usr/share/zoneinfo")}) {
      // A folder without the compact file is passed over silently; only a load that raises is
      // logged.
      if (!QFileInfo::exists(QDir(folder).filePath(TOlsonTZData::CompactFileName()))) continue;
      try {
        FTimeZoneData->LoadFromFolder(folder);
        break;
      } catch (const std::exception &error) {
        // Without zone data the question still offers the system's zone.
        GLog(lcError, QStringLiteral("TOlsonTZData.LoadFromFolder ") + folder, &error);
        // A load that raised may have left part of its data behind, so the next folder starts with
        // a fresh object.
        FTimeZoneData = std::make_unique<TOlsonTZData>();
      }
    }
  }
  return *FTimeZoneData;
}

void TPanelContext::Schedule(const QString &command) const {
  // A name without an action is ignored, so nothing is queued for it.
  if (QAction *action = Action(command)) FTimer.Schedule(action);
}

void TPanelContext::RecordsChanged(const TRecordsChange &change) const {
  // The listeners go first, so the command states are updated after the panels have taken in the
  // change.
  FRecordsListeners.Notify(change);
  FWindow->UpdateActionStates();
}

}  // namespace quorvel
