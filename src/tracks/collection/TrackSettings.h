#pragma once

#include "tracks/collection/GpsBabel.h"
#include "tracks/collection/GpsTrackCache.h"

#include <QString>

namespace quorvel {

class TGpsTracks;
class TSettings;

// The services the track collections share for the program's run: the GPSBabel formats (the five
// presets registered) and the conversion cache in "track_cache" of the default data folder. A cache of
// this computer's track files stays on it when [Configuration] path moves the data elsewhere (a share
// or a synchronised folder).
class TTrackServices {
 public:
  explicit TTrackServices(const TSettings &settings);
  TTrackServices(const TTrackServices &) = delete;
  TTrackServices &operator=(const TTrackServices &) = delete;

  TGpsBabelItems BabelItems;
  TGpsTrackCache Cache;
};

// What applying the settings changed in a collection; the caller reloads or redraws tracks by it.
struct TTrackSettingsChange {
  bool SplitChanged = false;
  bool DisplayChanged = false;
  bool MaxVisiblePointsChanged = false;
};

// The GPSBabel program: [GpsBabel] Path when set, else "gpsbabel" found in PATH (empty when none).
QString GpsBabelProgram(const TSettings &settings);

// Gives the collection the services and the [GpsBabel] and [Tracks] options: the split limits only with
// [Tracks] UseSplitting (the metres truncated), the line width of [Map] TrackWidth and the opacity.
TTrackSettingsChange ApplyTrackSettings(const TSettings &settings, TTrackServices &services, TGpsTracks &tracks);

}  // namespace quorvel
