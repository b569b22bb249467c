#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "map/images/MapPositionAssignment.h"

namespace quorvel {

class TMapFileListAdapter;
class TMapImageChanges;
class TMapImageDirections;
class TPanelContext;

// The height prompt's answer for an image: its height now and the one proposed; moreFollow shows the
// "to all" answers and the box, whose state comes in and goes out through emptyFieldsOnly.
using TAskOverwriteHeight =
    std::function<THeightAnswer(TImageData &record, double current, double proposed, bool moreFollow,
                                bool &emptyFieldsOnly)>;

// The window's side of a position given to the selected images from the map: their records, the
// undo group, the settings an assignment reads, the place services and the height prompt.
class TMapAssignAdapter : public IMapAssignHost {
 public:
  // services: the host's place services, which may be replaced after; askHeight: the prompt's
  // answer when set (tests), else the dialog asks.
  TMapAssignAdapter(TPanelContext &context, TMapFileListAdapter &files, TMapImageChanges &changes,
                    TMapImageDirections &directions, IMapLocationServices *const &services,
                    const TAskOverwriteHeight &askHeight);

  TMapPositionAssignment &Assignment() { return FAssignment; }

  // Set by the host: the focused image shown on the map afterwards.
  std::function<void()> ShowFocusedImage;

  // IMapAssignHost
  std::optional<std::vector<TImageDataPtr>> SelectedImagesLoaded() override;
  TImageDataPtr FocusedImage() override;
  void BeginChange() override;
  void RecordChange(TImageData &record) override;
  void EndChange() override;
  void RepaintFileList() override;
  void SetWaitCursor(bool on) override;
  IMapLocationServices *LocationServices() override { return FServices; }
  TMapAssignSettings AssignSettings() override;
  THeightAnswer AskOverwriteHeight(TImageData &record, double current, double proposed, bool moreFollow,
                                   bool &emptyFieldsOnly) override;
  void ShowError(const QString &text) override;
  void SetDefaultDirectionOfSelected() override;
  void ImagesChanged() override;
  void ShowFocusedImageOnMap() override;

 private:
  TPanelContext &FContext;
  TMapFileListAdapter &FFiles;
  TMapImageChanges &FChanges;
  TMapImageDirections &FDirections;
  IMapLocationServices *const &FServices;
  const TAskOverwriteHeight &FAskHeight;
  TMapPositionAssignment FAssignment{*this};
};

}  // namespace quorvel
