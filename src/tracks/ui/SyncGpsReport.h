#pragma once

#include "common/ui/QuorvelCustomForm.h"

class QCheckBox;
class QTreeWidget;

namespace quorvel {

class TGpsSyncItems;

// Every result of the last synchronisation, grouped by track; failed rows stand out.
class TfrmSyncGPSReport : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSyncGPSReport(QWidget *owner, const TGpsSyncItems &results);

  QTreeWidget *lvReport;
  QCheckBox *cbtnShowFailedOnly;

 private:
  void Fill();
  // Widens the columns that their caption or a row's text would cut; the group captions span the row.
  void FitColumns();
  QList<int> FColumnWidths;
  const TGpsSyncItems &FResults;
};

}  // namespace quorvel
