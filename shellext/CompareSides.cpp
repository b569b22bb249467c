/*
 * Chooses captions from counts of folders and images. CountLeftSide turns the saved side's text
 * into a LeftSide, which CompareCaption maps to a caption, while SetLeftCaption works from the
 * current selection's counts.
 */
#include "CompareSides.h"

#include "PathList.h"

namespace qvshell {

LeftSide CountLeftSide(const std::string& lines) {
  LeftSide side;
  int counted = 0;
  std::size_t start = 0;
  // Beyond two of each kind the caption stays the same, so a long list need not be read to its
  // end.
  while (start < lines.size() && !(side.dirs >= 2 && side.files >= 2)) {
    auto end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string path = lines.substr(start, end - start);
    start = end + 1;
    if (!path.empty() && path.back() == '\r') path.pop_back();
    if (path.empty()) continue;
    ++(IsFolder(path) ? side.dirs : side.files);
    // Only a lone entry keeps its name: the first path sets it and the second clears it.
    side.name = ++counted == 1 ? path : std::string();
  }
  if (!side.name.empty()) side.name = NameOf(side.name);
  return side;
}

// Comparing with entries rules out a mix: 1 folder and 2 images make 3 entries, equal to neither
// count, so the general caption is taken.
Caption SetLeftCaption(int dirs, int files, int entries) {
  if (dirs == 1 && entries == dirs) return Caption::SetLeftFolder;
  if (dirs > 1 && entries == dirs) return Caption::SetLeftFolders;
  if (files == 1 && entries == files) return Caption::SetLeftImage;
  if (files > 1 && entries == files) return Caption::SetLeftImages;
  return Caption::SetLeftSide;
}

std::optional<Caption> CompareCaption(const LeftSide& side) {
  if (!side.name.empty() && side.dirs == 1 && side.files == 0) return Caption::CompareFolder;
  if (side.dirs >= 2 && side.files == 0) return Caption::CompareFolders;
  if (!side.name.empty() && side.dirs == 0 && side.files == 1) return Caption::CompareImage;
  if (side.dirs > 0 && side.files > 0) return Caption::CompareImagesAndFolders;
  if (side.dirs == 0 && side.files >= 2) return Caption::CompareImages;
  return std::nullopt;
}

}  // namespace qvshell
