/*
 * Combines several groups of search conditions into one filter, where a file must match all active
 * groups and inactive ones let it pass. Names can be tested first, and NeedsImageData tells
 * whether reading a file's data is called for before MatchesImageData.
 */
#include "search/FileFilter.h"

#include "imagedata/formats/FileFormat.h"

#include <algorithm>

namespace quorvel {

TFileFilter::TFileFilter(TFileFormatGroups *fileFormatGroups) {
  for (auto &group : FGroups) group = std::make_unique<TImageSearchItemsGroup>(nullptr, fileFormatGroups);
}

TFileFilter::~TFileFilter() = default;

void TFileFilter::Clear() {
  for (auto &group : FGroups) {
    group->Clear();
    group->SetEnabled(false);
  }
}

// Null for an index out of range; the filter keeps ownership of the group.
TImageSearchItemsGroup *TFileFilter::GetGroup(int index) const {
  return index < 0 || index >= kGroupCount ? nullptr : FGroups[static_cast<size_t>(index)].get();
}

// With no active group this is true. Enabled is not looked at here, only in GetFileMasks.
bool TFileFilter::MatchesFileName(const QString &fileName) const {
  return std::all_of(FGroups.begin(), FGroups.end(),
                     [&](const auto &group) { return !group->IsActive() || group->MatchFileName(fileName); });
}

bool TFileFilter::NeedsImageData() const {
  return std::any_of(FGroups.begin(), FGroups.end(),
                     [](const auto &group) { return group->IsActive() && group->NeedsMetadata(); });
}

bool TFileFilter::MatchesImageData(TImageData &record, const TImageSearchReferencePoints &points) const {
  return std::all_of(FGroups.begin(), FGroups.end(),
                     [&](const auto &group) { return !group->IsActive() || group->MatchImage(&record, points); });
}

QString TFileFilter::GetFileMasks() const {
  const TImageSearchItemsGroup &fileType = *FGroups[FileTypeGroup];
  // Otherwise the masks of all the file format groups are used.
  if (Enabled && fileType.IsActive()) return fileType.GetFileMask();
  return fileType.FileFormatGroups().GetFileMasks();
}

}  // namespace quorvel
