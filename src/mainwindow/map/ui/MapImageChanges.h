#pragma once

namespace quorvel {

class TImageData;
class TMapFileListAdapter;
class TMapPhotoMarkers;
class TPanelContext;

// How the map's commands change records: in one undo group, each record's pending save dropped
// before it changes; afterwards the panels hear of the selected images and the markers follow.
class TMapImageChanges {
 public:
  TMapImageChanges(TPanelContext &context, TMapFileListAdapter &files, TMapPhotoMarkers &markers)
      : FContext(context), FFiles(files), FMarkers(markers) {}

  void BeginChange();
  void RecordChange(TImageData &record);
  void EndChange();
  void ImagesChanged();

 private:
  TPanelContext &FContext;
  TMapFileListAdapter &FFiles;
  TMapPhotoMarkers &FMarkers;
};

}  // namespace quorvel
