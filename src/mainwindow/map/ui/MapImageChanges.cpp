#include "mainwindow/map/ui/MapImageChanges.h"

#include "imagedata/history/ChangesHistory.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/markers/MapPhotoMarkers.h"

namespace quorvel {

void TMapImageChanges::BeginChange() { FContext.History().BeginChange(); }

void TMapImageChanges::RecordChange(TImageData &record) {
  const TImageDataPtr shared = record.shared_from_this();
  if (TImageDataQueue *queue = FContext.SaveQueue()) queue->Remove(shared, true);
  FContext.History().AddChange(shared);
}

void TMapImageChanges::EndChange() { FContext.History().EndChange(); }

// The map's commands change the selected images; the panels hear of it, and images that gained a
// position get their markers.
void TMapImageChanges::ImagesChanged() {
  FContext.RecordsChanged({FFiles.SelectedImages(), kAnyValueChanged, {}});
  FMarkers.ShowImagesOnMap(false, true);
}

}  // namespace quorvel
