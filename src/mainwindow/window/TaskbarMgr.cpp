/*
 * Keeps the progress state, value and maximum at all times, but passes them to the two callbacks
 * only while active, so changes made while inactive show up at the next switch on.
 */
#include "mainwindow/window/TaskbarMgr.h"

namespace quorvel {

// The flags are not the enumeration's own numbers: fstpsError is 3 there and gives 4 here.
int TaskbarProgressFlag(int state) {
  switch (state) {
    case fstpsNoProgress: return 0;
    case fstpsIndeterminate: return 1;
    case fstpsNormal: return 2;
    case fstpsError: return 4;
    case fstpsPaused: return 8;
    default: return -1;
  }
}

void TfspTaskbarMgr::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (value) {
    if (FProgressState == fstpsNoProgress) return;
    if (OnShowState) OnShowState(TaskbarProgressFlag(FProgressState));
    // At 0 the bar is empty: the state alone shows it.
    if (FProgressValue != 0 && FProgressState != fstpsIndeterminate && OnShowValue)
      OnShowValue(FProgressValue, FProgressValueMax);
  } else if ((FProgressState != fstpsNoProgress || FProgressValue != 0) && OnShowState) {
    // FActive is already false here, so this goes to the callback directly; SetProgressState would
    // send nothing and would overwrite the kept state.
    OnShowState(TaskbarProgressFlag(fstpsNoProgress));
  }
}

void TfspTaskbarMgr::SetProgressState(TfspTaskProgressState value) {
  FProgressState = value;
  if (FActive && OnShowState) OnShowState(TaskbarProgressFlag(value));
}

void TfspTaskbarMgr::SetProgressValue(int value) {
  FProgressValue = value;
  if (FActive && OnShowValue) OnShowValue(FProgressValue, FProgressValueMax);
}

void TfspTaskbarMgr::SetProgressValueMax(int value) {
  FProgressValueMax = value;
  if (FActive && OnShowValue) OnShowValue(FProgressValue, FProgressValueMax);
}

}  // namespace quorvel
