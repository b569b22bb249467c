#pragma once

#include <functional>
#include <memory>

namespace quorvel {

class TExifTool;
class TMetadataPanel;
class TPanelContext;
struct TWindowState;

// The window's side of the metadata panel: ExifTool's front end the panel reads with, the panel in its
// dock, and what the panel shows when the focus or the records change.
class TMetadataPanelHost {
 public:
  // Starts the front end and puts the panel into its dock; without the front end there is no panel.
  explicit TMetadataPanelHost(TPanelContext &context);
  // The panel holds the front end by reference: it goes first.
  ~TMetadataPanelHost();
  TMetadataPanelHost(const TMetadataPanelHost &) = delete;
  TMetadataPanelHost &operator=(const TMetadataPanelHost &) = delete;

  // Null when ExifTool's front end could not be created.
  TMetadataPanel *Panel() const { return FPanel; }
  TExifTool *ExifTool() const { return FExifTool.get(); }
  // The front end has started; set by the window (the release notice follows it).
  std::function<void()> OnExifToolReady;

  // The focused file's data read again, while the dock is shown.
  void ShowFocused();
  // The focused file's data read again, while the panel can be seen.
  void ShowFocusedWhenVisible();
  // The dock was shown again: the panel catches up with the focus it missed while hidden.
  void aqdockMetadataShow();
  void FillState(TWindowState &state) const;

 private:
  bool DockShown() const;

  TPanelContext &FContext;
  std::unique_ptr<TExifTool> FExifTool;
  TMetadataPanel *FPanel = nullptr;  // owned by its dock, deleted before FExifTool
};

}  // namespace quorvel
