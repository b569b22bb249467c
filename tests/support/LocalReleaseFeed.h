#pragma once

#include <QtGlobal>

namespace quorvel::test {

// ExifTool's release feed lies on the internet, where no test goes: a test program run outside ctest
// (which sets the same address) asks a closed local port instead.
inline void KeepReleaseFeedLocal() {
  if (qEnvironmentVariableIsEmpty("QUORVEL_EXIFTOOL_FEED_URL"))
    qputenv("QUORVEL_EXIFTOOL_FEED_URL", "http://127.0.0.1:9/rss.xml");
}

}  // namespace quorvel::test
