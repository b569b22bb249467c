#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace quorvel {

// Where the progress of the program's taskbar button goes. Flags as the taskbar knows them:
// 0 none, 1 indeterminate, 2 normal, 4 error, 8 paused.
class ITaskbarProgress {
 public:
  virtual ~ITaskbarProgress() = default;
  virtual void SetProgressState(int flag) = 0;
  virtual void SetProgressValue(qint64 value, qint64 maximum) = 0;
};

// The desktop launcher's progress (the com.canonical.Unity.LauncherEntry signal on the session bus)
// for the program's desktop file; null without a session bus.
std::shared_ptr<ITaskbarProgress> CreateLauncherEntryProgress(const QString &desktopFileName);

}  // namespace quorvel
