#pragma once

namespace quorvel {

class TSettings;

// Hands the store's service addresses, account (user and token), proxy and time-out to the place-service
// clients; the window calls it at start, after a settings restore and after the settings dialog.
void ApplyGeoNamesSettings(TSettings &settings);

}  // namespace quorvel
