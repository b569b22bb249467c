#pragma once

#include "locations/ui/LocationDialogs.h"

namespace quorvel {

class TSettings;

// The window's side of the place services: the clients' settings, the location cache with its time
// zones, and the place-name dialogs; the cache is written when the host goes.
class TLocationsHost {
 public:
  explicit TLocationsHost(const TSettings &settings);
  ~TLocationsHost();
  TLocationsHost(const TLocationsHost &) = delete;
  TLocationsHost &operator=(const TLocationsHost &) = delete;

  // After the settings dialog or a restore.
  void ApplySettings();

 private:
  const TSettings &FSettings;
  TLocationDialogsUi FDialogs;
};

}  // namespace quorvel
