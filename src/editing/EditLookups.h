#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;

// How a run of web look-ups over the edit dialog's images ended.
struct TLookupRun {
  int Found = 0;         // images that got a value
  bool Failed = false;   // a request failed: the run stopped at that image
  bool Cancelled = false;
};

// The ground height of a position: false when the request failed; a height of -10000 or less is none.
using TAltitudeSource = std::function<bool(double latitude, double longitude, double &height)>;
// The zone of a position at a date: false when the request failed; an offset of magnitude 1 or more is
// none.
using TTimeZoneSource =
    std::function<bool(double date, double latitude, double longitude, QString &zoneId, double &offset)>;

// Writes the heights into the images, in order. Images without a valid position are skipped (and count
// as without a height). Cancel is read before each image; step runs after each.
TLookupRun GetAltitudes(const std::vector<std::shared_ptr<TImageData>> &images, const TAltitudeSource &source,
                        const std::atomic<bool> &cancel, const std::function<void()> &step);
// Sets each image's taken-date zone, asked for its taken date with the pending shift (now when it has
// none); zoneFound receives the image's index and the zone id.
TLookupRun GetTimeZones(const std::vector<std::shared_ptr<TImageData>> &images, const TTimeZoneSource &source,
                        const std::atomic<bool> &cancel, const std::function<void()> &step,
                        const std::function<void(int index, const QString &zoneId)> &zoneFound);

enum class TLookupKind { Altitude, TimeZone };
// The information after a run in which fewer images than the list got a value; empty when all did.
QString MissingLookupText(TLookupKind kind, int found, int count);

}  // namespace quorvel
