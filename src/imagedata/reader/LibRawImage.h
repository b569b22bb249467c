#pragma once

#include <libraw/libraw.h>

#include <memory>

namespace quorvel {

// A picture LibRaw made in memory (dcraw_make_mem_image, dcraw_make_mem_thumb); LibRaw frees it.
struct TLibRawImageDeleter {
  void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};
using TLibRawImage = std::unique_ptr<libraw_processed_image_t, TLibRawImageDeleter>;

}  // namespace quorvel
