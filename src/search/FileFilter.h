#pragma once

#include "search/ImageSearch.h"

#include <QString>
#include <array>
#include <memory>

namespace quorvel {

class TFileFormatGroups;
class TImageData;

// The file browser's filter: four condition trees (the user's own condition, file type, rating,
// location) and a switch for the whole filter. The match operations ignore the switch; callers
// test it.
class TFileFilter {
 public:
  enum GroupIndex : int { CustomGroup = 0, FileTypeGroup = 1, RatingGroup = 2, LocationGroup = 3 };
  static constexpr int kGroupCount = 4;

  explicit TFileFilter(TFileFormatGroups *fileFormatGroups);
  ~TFileFilter();
  TFileFilter(const TFileFilter &) = delete;
  TFileFilter &operator=(const TFileFilter &) = delete;

  void Clear();
  TImageSearchItemsGroup *GetGroup(int index) const;

  bool MatchesFileName(const QString &fileName) const;
  // Some active group needs the file's metadata: load the records before MatchesImageData.
  bool NeedsImageData() const;
  // The points are those coordinate conditions measure from (the map's marker, the current image, the
  // favourites); without them such a condition finds no reference.
  bool MatchesImageData(TImageData &record, const TImageSearchReferencePoints &points = {}) const;
  // NUL-separated "*.ext" masks.
  QString GetFileMasks() const;

  bool Enabled = false;

 private:
  std::array<std::unique_ptr<TImageSearchItemsGroup>, kGroupCount> FGroups;
};

}  // namespace quorvel
