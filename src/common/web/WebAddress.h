#pragma once

#include <QUrl>

namespace quorvel {

// An address the browser may be given for text that came from outside (a file, a map page): valid,
// http or https, and naming a host. Files, scripts and other handlers never qualify.
bool IsWebAddress(const QUrl &url);

}  // namespace quorvel
