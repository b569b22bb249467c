/*
 * Connects a track collection to the shared services and copies the user's options into it. The
 * collection keeps plain pointers to the cache and the formats, so the TTrackServices object must
 * outlive it.
 */
#include "tracks/collection/TrackSettings.h"

#include "settings/Settings.h"
#include "tracks/collection/GpsTracks.h"

#include <QStandardPaths>

namespace quorvel {

TTrackServices::TTrackServices(const TSettings &settings)
    : Cache(settings.DefaultDataFolder() + QStringLiteral("track_cache")) {
  BabelItems.AddPresets();
}

QString GpsBabelProgram(const TSettings &settings) {
  // A path of blanks counts as not set; a configured path is returned without a look at the disk.
  const QString configured = settings.GpsBabelPath.trimmed();
  if (!configured.isEmpty()) return configured;
  return QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
}

TTrackSettingsChange ApplyTrackSettings(const TSettings &settings, TTrackServices &services, TGpsTracks &tracks) {
  tracks.Cache = &services.Cache;
  tracks.BabelItems = &services.BabelItems;
  tracks.GpsBabelPath = GpsBabelProgram(settings);
  tracks.IgnoreRunaways = settings.TracksIgnoreRunaways;
  TTrackSettingsChange change;
  // With splitting off, both limits go out as 0. A limit of 99.9 metres becomes 99.
  const int splitSeconds = settings.TracksUseSplitting ? settings.TracksSplitSeconds : 0;
  const int splitMetres = settings.TracksUseSplitting ? static_cast<int>(settings.TracksSplitMeters) : 0;
  tracks.SetDisplayOptions(settings.TrackWidth, settings.TracksOpacity, splitSeconds, splitMetres, change.SplitChanged,
                           change.DisplayChanged);
  // Compared before the next line assigns the value, as the two would be equal afterwards.
  change.MaxVisiblePointsChanged = tracks.MaxVisiblePoints != settings.TracksMaxVisiblePoints;
  tracks.MaxVisiblePoints = settings.TracksMaxVisiblePoints;
  return change;
}

}  // namespace quorvel
