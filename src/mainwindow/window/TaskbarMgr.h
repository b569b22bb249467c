#pragma once

#include <QtGlobal>

#include <functional>

namespace quorvel {

enum TfspTaskProgressState { fstpsNoProgress = 0, fstpsIndeterminate, fstpsNormal, fstpsError, fstpsPaused };

// The taskbar's progress flag of a state; -1 for a value outside the enumeration.
int TaskbarProgressFlag(int state);

// The progress shown on the program's taskbar button. Without a backend it only keeps its values;
// a backend set later mirrors them while the manager is active.
class TfspTaskbarMgr {
 public:
  bool Active() const { return FActive; }
  void SetActive(bool value);
  TfspTaskProgressState ProgressState() const { return FProgressState; }
  void SetProgressState(TfspTaskProgressState value);
  int ProgressValue() const { return FProgressValue; }
  void SetProgressValue(int value);
  int ProgressValueMax() const { return FProgressValueMax; }
  void SetProgressValueMax(int value);

  // Shows value and maximum, and the state's flag; called only while active.
  std::function<void(qint64 value, qint64 max)> OnShowValue;
  std::function<void(int flag)> OnShowState;

 private:
  void Mirror();

  bool FActive = false;
  TfspTaskProgressState FProgressState = fstpsNormal;
  int FProgressValue = 0;
  int FProgressValueMax = 100;
};

}  // namespace quorvel
