#pragma once

#include <QString>

namespace quorvel {

// Opens a web page in the desktop's default browser (xdg-open, without waiting for it). Only "http"
// and "https" addresses are opened; false for anything else or when no opener could be started.
bool OpenInWebBrowser(const QString &url);

}  // namespace quorvel
