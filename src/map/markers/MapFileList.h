#pragma once

#include <QList>

#include "imagedata/record/ImageData.h"

namespace quorvel {

// The file list as the map's markers see it. Ids are item ids, which are also the marker ids.
class IMapFileList {
 public:
  virtual ~IMapFileList() = default;

  virtual QList<int> ItemIds() = 0;  // in list order
  virtual bool IsItemVisible(int id) = 0;
  virtual bool IsItemSelected(int id) = 0;
  virtual TImageDataPtr ItemImageData(int id) = 0;  // none when the item is no image
  virtual int FocusedItemId() = 0;                  // -1 when nothing is focused
  virtual int SelectedImageCount() = 0;
  virtual int VisibleFileCount() = 0;
  virtual bool IsMapShown() = 0;

  // MarkerShown of an item; setting it keeps the list's count of items with a marker.
  virtual bool MarkerShown(int id) = 0;
  virtual void SetMarkerShown(int id, bool shown) = 0;
};

}  // namespace quorvel
