#pragma once

#include <QString>

#include <functional>

namespace quorvel {

class TFileListModel;
class TMyExplorerItem;
class TImageDataQueue;

// The file counts the status text, the command states and the map read.
struct TFileCounts {
  int FilesTotal = 0;
  int FilesUnsaved = 0;
  int FilesSaved = 0;
  int FilesLoaded = 0;
  int FilesWithPosition = 0;
  int FilesMarkerShown = 0;
  int VisibleFiles = 0;
  int VisibleUnsaved = 0;
  int VisibleSaved = 0;
  int VisibleWithPosition = 0;
  int VisibleSelected = 0;
  int SelectedWithPosition = 0;
  int SelectedWithoutDirection = 0;
  int SelectedDirectionMismatch = 0;
  // Files and folders whose names are no UTF-8: shown greyed, never opened.
  int NamesNotText = 0;
  bool AllLoaded = true;
};

// Counts the file items of the list; a record counts as unsaved when it has changes that are not
// waiting in the save queue.
TFileCounts CountFiles(const TFileListModel &model, const std::function<bool(const TMyExplorerItem &)> &isSelected,
                       const TImageDataQueue *queue);
// Whether every file's record has been read: CountFiles' AllLoaded without the rest of its work.
bool AllRecordsLoaded(const TFileListModel &model);

// The status line under the list: "12 Images , Reading 42% (3 with Geo Data) - 2 selected", and
// " - 1 Names not UTF-8" while the list holds such names.
QString BuildFilesStatusText(const TFileCounts &counts, int foldersFound, bool filterOn);

// The share of a whole in percent, rounded half to even as every percentage the list and the long
// operations show; 0 of nothing.
int RoundedPercent(int part, int whole);

}  // namespace quorvel
