#include "mainwindow/metadata/SaveProgress.h"

#include <algorithm>

namespace quorvel {

void TSaveProgress::Started(int pendingCount, int unreported) {
  Maximum = pendingCount;
  FReported = 0;
  Count(unreported);
  Shown = true;
}

void TSaveProgress::Removed() {
  if (Maximum > 0) --Maximum;
}

void TSaveProgress::Saved(int unreported) {
  ++FReported;
  Count(unreported);
}

void TSaveProgress::Count(int unreported) {
  // Never past the end: a save left running by a cancel may still report after the next start.
  Position = std::min(FReported + unreported, Maximum);
}

}  // namespace quorvel
