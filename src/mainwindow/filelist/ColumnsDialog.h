#pragma once

#include <functional>

namespace quorvel {

class TFileListLayouts;

// The columns-and-captions dialog as the file list's command sees it: it edits the list's field
// sets in place, reports each change while it is open, and says whether the user confirmed.
class IColumnsAndCaptionsDialog {
 public:
  virtual ~IColumnsAndCaptionsDialog() = default;
  // thumbnailPage: open on the thumbnail captions instead of the report columns.
  virtual bool Execute(TFileListLayouts &layouts, bool thumbnailPage, const std::function<void()> &onChange) = 0;
};

}  // namespace quorvel
