#pragma once

#include <QString>

#include <functional>

namespace quorvel {

class TFileListLayouts;

// The thumbnail values the columns-and-captions dialog edits besides the field sets.
struct TColumnsDialogValues {
  int ThumbnailSize = 120;
  int LinesCount = 0;
  bool ShowCaption = true;
  // The named layout the sets came from: "#" the default one, empty when changed since.
  QString LayoutName;
};

// The columns-and-captions dialog as the file list's command sees it: it edits the list's field
// sets and values in place, reports each change while it is open, and says whether the user confirmed.
class IColumnsAndCaptionsDialog {
 public:
  virtual ~IColumnsAndCaptionsDialog() = default;
  // thumbnailPage: open on the thumbnail captions instead of the report columns.
  virtual bool Execute(TFileListLayouts &layouts, TColumnsDialogValues &values, bool thumbnailPage,
                       const std::function<void()> &onChange) = 0;
};

}  // namespace quorvel
