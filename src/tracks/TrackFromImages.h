#pragma once

#include <memory>
#include <vector>

namespace quorvel {

class TGpsTrack;
class TImageData;

// A track through the images' positions in the order of their UTC taken dates; nothing when no
// image has a position and a taken date.
std::unique_ptr<TGpsTrack> CreateGpsTrackFromImages(const std::vector<std::shared_ptr<TImageData>> &records);

}  // namespace quorvel
