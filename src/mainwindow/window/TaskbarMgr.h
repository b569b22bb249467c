#pragma once

#include <QtGlobal>

#include <functional>

namespace quorvel {

enum TfspTaskProgressState { fstpsNoProgress = 0, fstpsIndeterminate, fstpsNormal, fstpsError, fstpsPaused };

// The taskbar's progress flag of a state; -1 for a value outside the enumeration.
int TaskbarProgressFlag(int state);

// The progress shown on the program's taskbar button. Without a backend it only keeps its values.
// Switching on shows the state, and the value once it is above 0; switching off hides the progress
// once; a switch to the state it is in sends nothing.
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
  bool FActive = false;
  TfspTaskProgressState FProgressState = fstpsNormal;
  int FProgressValue = 0;
  int FProgressValueMax = 100;
};

}  // namespace quorvel
