#pragma once

#include "common/ui/QuorvelCustomForm.h"

class QLineEdit;
class QPushButton;

namespace quorvel {

class TGpsTracks;

// Renames a track file on disk and in the collection, with the track date at hand for the name.
class TfrmTrackRename : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmTrackRename(QWidget *owner, TGpsTracks &tracks, const QString &fileName);

  // The full new name after OK.
  const QString &NewFileName() const { return FNewFileName; }

  QLineEdit *edName;
  QPushButton *btnInsertDate;

 protected:
  void accept() override;

 private:
  void UpdateOkState();

  TGpsTracks &FTracks;
  QString FFileName;
  QString FNewFileName;
};

}  // namespace quorvel
