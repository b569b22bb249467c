#include "imagedata/reader/RecordItems.h"

#include "imagedata/reader/ImageDataList.h"

namespace quorvel {

void RequestRecordItems(TQelImageDataList &list) {
  list.AddGpsItems();
  list.AddDateItems();
  for (int kind : {39, 43, 54, 73, 40, 30, 27, 26, 35, 36, 38}) list.AddItem(kind);
  for (int kind = 421; kind <= 429; ++kind) list.AddItem(kind);
  for (int kind = 431; kind <= 442; ++kind) list.AddItem(kind);
  for (int kind = 444; kind <= 451; ++kind) list.AddItem(kind);
  for (int kind : {430, 472, 252, 253, 14, 8, 4, 5, 6, 10, 11, 181, 3, 2, 473}) list.AddItem(kind);
}

}  // namespace quorvel
