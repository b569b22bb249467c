// The two entries of a comparison: which caption "set as left side" takes for a selection, and which
// "compare" takes for the left side saved before.
#pragma once

#include <optional>
#include <string>

#include "MenuTexts.h"

namespace qvshell {

// The left side as its compare entry names it: its folders and image files, counted in order until
// both counts reach two, and the name of its one entry when it holds just one.
struct LeftSide {
  int dirs = 0;
  int files = 0;
  std::string name;
};

// Counts the paths of the side's text (one a line, CR LF after each).
LeftSide CountLeftSide(const std::string& lines);

// The caption of "set as left side" for a selection of that many folders and images in that many entries.
Caption SetLeftCaption(int dirs, int files, int entries);

// The caption of "compare" for the left side; none when the side holds nothing.
std::optional<Caption> CompareCaption(const LeftSide& side);

}  // namespace qvshell
