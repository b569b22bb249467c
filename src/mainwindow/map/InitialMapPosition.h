#pragma once

namespace quorvel {

class TSettings;

struct TInitialMapPosition {
  double Latitude;
  double Longitude;
  int Zoom;
};

// Where the map opens: the last position when the settings keep it and it is valid, else the last
// selected favourite at zoom 13, else the unset position (the page shows its default) at zoom 13.
TInitialMapPosition InitialMapPosition(const TSettings &settings);

}  // namespace quorvel
