#pragma once

#include "imagedata/record/ImageData.h"

#include <QObject>

#include <functional>
#include <vector>

namespace quorvel {

class TPanelContext;

// "Save Changes as Batch File...": the pending changes of the listed images as a shell script that
// writes them with ExifTool, in a file the user chooses (its folder is remembered in
// [ExifTool] SaveBatchPath). The records keep their changes: nothing is saved.
class TSaveBatchCommand : public QObject {
  Q_OBJECT

 public:
  // changedRecords: the listed records with unsaved changes, in the list's order.
  TSaveBatchCommand(TPanelContext &context, std::function<std::vector<TImageDataPtr>()> changedRecords);

 private:
  void SaveChangesToFile();

  TPanelContext &FContext;
  std::function<std::vector<TImageDataPtr>()> FChangedRecords;
};

}  // namespace quorvel
