#pragma once

#include "common/ui/QuorvelCustomForm.h"

#include <QStringList>

class QTableWidget;

namespace quorvel {

// The files a user command would process: folder and file name, one row each.
class TfrmShowFilesGrid : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmShowFilesGrid(QWidget *owner, const QString &commandName, const QStringList &files);

  QTableWidget *grdFiles;
};

}  // namespace quorvel
