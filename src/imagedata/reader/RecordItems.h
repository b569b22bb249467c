#pragma once

namespace quorvel {

class TQelImageDataList;

// Requests the item kinds that refreshing an image's record reads: GPS, dates, exposure, camera, IPTC,
// image size, file date and size, and the XMP packet.
void RequestRecordItems(TQelImageDataList &list);

}  // namespace quorvel
