#pragma once

#include "common/ui/QuorvelCustomForm.h"

#include <QStringList>

class QTableWidget;

namespace quorvel {

class TExifToolCommandSettings;

// The files a user command would process: folder and file name, one row each. The window keeps its
// placement in the command settings' file.
class TfrmShowFilesGrid : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // settings may be null: then no placement is kept.
  TfrmShowFilesGrid(QWidget *owner, const TExifToolCommandSettings *settings, const QStringList &files,
                    const QString &commandName);

  QTableWidget *grdFiles;
};

}  // namespace quorvel
