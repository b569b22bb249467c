#pragma once

#include "platform/TaskbarProgress.h"

#include <memory>

namespace quorvel {

enum TfspTaskProgressState {
  fstpsNoProgress = 0,
  fstpsIndeterminate = 1,
  fstpsNormal = 2,
  fstpsError = 3,
  fstpsPaused = 4,
};

// The taskbar's progress flag of a state: 0, 1, 2, 4, 8; -1 for any other value.
int TaskbarProgressFlag(int state);

// Mirrors a long operation's progress on the program's taskbar button while active.
class TfspTaskbarMgr {
 public:
  // Without a backend (no taskbar) every call leaves the taskbar alone, and Active stays false.
  explicit TfspTaskbarMgr(std::shared_ptr<ITaskbarProgress> backend);

  bool GetActive() const { return FActive; }
  void SetActive(bool value);
  TfspTaskProgressState GetProgressState() const { return FProgressState; }
  void SetProgressState(TfspTaskProgressState value);
  int GetProgressValue() const { return FProgressValue; }
  void SetProgressValue(int value);
  int GetProgressValueMax() const { return FProgressValueMax; }
  void SetProgressValueMax(int value);

 private:
  void SendValue();

  std::shared_ptr<ITaskbarProgress> FBackend;
  bool FActive = false;
  TfspTaskProgressState FProgressState = fstpsNormal;
  int FProgressValue = 0;
  int FProgressValueMax = 100;
};

}  // namespace quorvel
