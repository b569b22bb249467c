#pragma once

#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncOffsetGroup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace quorvel::test {

// The synchronisation dialog's answer for a track file and a camera clock two hours ahead of UTC,
// photos matched within 90 s of a point.
inline void SyncWithTrack(TfrmSyncGps &dialog, const QString &track) {
  dialog.rbtnSyncWithFile->setChecked(true);
  dialog.edSyncFile->setText(track);
  dialog.grpTAWaypoint->edHours->setValue(-2);
  dialog.edMaxTimeDifference->setValue(90);
}

}  // namespace quorvel::test
