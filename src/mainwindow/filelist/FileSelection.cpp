/*
 * Asks each shown row in turn whether it is selected, so items the filter hides contribute no
 * path.
 */
#include "mainwindow/filelist/FileSelection.h"

#include "mainwindow/filelist/MyExplorerItem.h"

namespace quorvel {

QStringList SelectedPaths(const IFileSelection &selection) {
  QStringList paths;
  for (int row = 0; row < selection.ItemRowCount(); ++row)
    if (selection.IsRowSelected(row)) paths.append(selection.ItemAtRow(row)->GetFilePath());
  return paths;
}

}  // namespace quorvel
