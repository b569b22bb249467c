/*
 * Turns two parallel path lists into groups of bare file names, keeping each file's index so that
 * a caller can get back to the full paths.
 */
#include "editing/RenameResultList.h"

#include <algorithm>

#include <QFileInfo>

namespace quorvel {

std::vector<TRenameListGroup> GroupRenameList(const QStringList &currentPaths, const QStringList &newPaths,
                                              const std::vector<bool> *outcomes) {
  std::vector<TRenameListGroup> groups;
  for (int i = 0; i < currentPaths.size() && i < newPaths.size(); ++i) {
    // A file beyond the end of outcomes is listed, as if it had failed.
    if (outcomes && i < static_cast<int>(outcomes->size()) && (*outcomes)[i]) continue;
    const QFileInfo current(currentPaths[i]);
    const QString folder = current.path();
    auto group = std::find_if(groups.begin(), groups.end(), [&folder](const TRenameListGroup &g) { return g.Folder == folder; });
    if (group == groups.end()) {
      groups.push_back({folder, {}});
      // push_back may reallocate, so the iterator is taken anew.
      group = groups.end() - 1;
    }
    group->Items.push_back({i, current.fileName(), QFileInfo(newPaths[i]).fileName()});
  }
  return groups;
}

}  // namespace quorvel
