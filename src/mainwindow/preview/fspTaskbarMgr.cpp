/*
 * Stores a progress state, value and maximum and passes them to the taskbar backend only while
 * active. The setters store even when inactive, so that SetActive(true) can send what was set
 * before it; deactivating clears the taskbar but keeps the stored values.
 */
#include "mainwindow/preview/fspTaskbarMgr.h"

#include <utility>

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

TfspTaskbarMgr::TfspTaskbarMgr(std::shared_ptr<ITaskbarProgress> backend) : FBackend(std::move(backend)) {}

void TfspTaskbarMgr::SendValue() {
  if (FActive && FBackend) FBackend->SetProgressValue(FProgressValue, FProgressValueMax);
}

void TfspTaskbarMgr::SetActive(bool value) {
  if (value == FActive || !FBackend) return;
  if (value) {
    if (FProgressState != fstpsNoProgress) {
      FBackend->SetProgressState(TaskbarProgressFlag(FProgressState));
      // With the initial state and value 0, activation sends only flag 2 and no value.
      if (FProgressValue != 0 && FProgressState != fstpsIndeterminate) {
        FBackend->SetProgressValue(FProgressValue, FProgressValueMax);
      }
    }
  } else if (FProgressState != fstpsNoProgress || FProgressValue != 0) {
    FBackend->SetProgressState(0);
  }
  // Set last: the calls above go to the backend directly, as SendValue would still find FActive
  // false on activation.
  FActive = value;
}

void TfspTaskbarMgr::SetProgressState(TfspTaskProgressState value) {
  FProgressState = value;
  if (FActive && FBackend) FBackend->SetProgressState(TaskbarProgressFlag(value));
}

void TfspTaskbarMgr::SetProgressValue(int value) {
  FProgressValue = value;
  SendValue();
}

void TfspTaskbarMgr::SetProgressValueMax(int value) {
  FProgressValueMax = value;
  SendValue();
}

}  // namespace quorvel
