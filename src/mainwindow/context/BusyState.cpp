/*
 * Keeps one long operation at a time: BeginBusy claims the state, and EndBusy frees it, reports
 * the change, hands over the parked commands and then calls OnIdle.
 */
#include "mainwindow/context/BusyState.h"

#include <utility>

namespace quorvel {

bool TBusyState::BeginBusy(int progressMax, const QString &text) {
  if (FBusy) return false;
  FCancel = false;
  FBusy = true;
  FProgressMax = progressMax;
  FBusyText = text;
  if (OnChanged) OnChanged();
  if (!text.isEmpty() && OnProgressShown) OnProgressShown(true, progressMax, text);
  return true;
}

void TBusyState::EndBusy() {
  if (!FBusy) return;
  if (!FBusyText.isEmpty() && OnProgressShown) OnProgressShown(false, 0, QString());
  FBusy = false;
  FCancel = false;
  FBusyText.clear();
  if (OnChanged) OnChanged();
  // The member list is emptied first, so a command parked again by a callback waits for the next
  // EndBusy instead of changing the list being walked.
  const QList<QObject *> parked = std::exchange(FParked, {});
  for (QObject *action : parked) {
    if (OnScheduleParked) OnScheduleParked(action);
  }
  if (OnIdle) OnIdle();
}

}  // namespace quorvel
