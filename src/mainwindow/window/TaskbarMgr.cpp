#include "mainwindow/window/TaskbarMgr.h"

namespace quorvel {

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
  FActive = value;
  if (FActive) {
    Mirror();
  } else if (OnShowState) {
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

void TfspTaskbarMgr::Mirror() {
  if (OnShowState) OnShowState(TaskbarProgressFlag(FProgressState));
  if (OnShowValue) OnShowValue(FProgressValue, FProgressValueMax);
}

}  // namespace quorvel
