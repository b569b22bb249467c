/*
 * Tells a TQelImageDataList what to collect for a record: the GPS and date groups through their
 * own calls, then a fixed list of kinds.
 */
#include "imagedata/reader/RecordItems.h"

#include "imagedata/reader/ImageDataList.h"

#include <array>

namespace quorvel {

void RequestRecordItems(TQelImageDataList &list) {
  list.AddGpsItems();
  list.AddDateItems();
  // The array takes its size from the list, so adding a kind needs no count.
  static constexpr std::array kKinds = {39,  43,  54,  73,  40,  30,  27,  26,  35,  36,  38,  421, 422, 423,
                                        424, 425, 426, 427, 428, 429, 431, 432, 433, 434, 435, 436, 437, 438,
                                        439, 440, 441, 442, 444, 445, 446, 447, 448, 449, 450, 451, 430, 472,
                                        252, 253, 14,  8,   4,   5,   6,   10,  11,  181, 3,   2,   473};
  list.AddItems(kKinds);
}

}  // namespace quorvel
