#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// One file of the rename list: its current name and the name it gets, without folders.
struct TRenameListItem {
  int Index = 0;  // into the lists given
  QString CurrentName;
  QString NewName;
  bool Unchanged() const { return CurrentName == NewName; }
};

// The files of one folder, in the order of the selection.
struct TRenameListGroup {
  QString Folder;
  std::vector<TRenameListItem> Items;
};

// Groups the files by their current folder, folders in the order they first occur. With outcomes
// given (true: renamed or unchanged) only the files that failed are listed.
std::vector<TRenameListGroup> GroupRenameList(const QStringList &currentPaths, const QStringList &newPaths,
                                              const std::vector<bool> *outcomes = nullptr);

}  // namespace quorvel
