#pragma once

#include "common/web/Download.h"

#include <QString>

namespace quorvel {

// The update server's base address: the environment's QUORVEL_UPDATE_URL when set, else the one the
// build was given; empty when there is none. Never ends with "/".
QString UpdateServerUrl();

// The address of a path ("/update/version") on the update server; empty without a server.
QString UpdateServerAddress(const QString &path);

// Whether the interface speaks German: the server's pages are then the German ones.
bool GermanInterface();

// What the checks say when no update server is known.
QString NoUpdateServerText();

// What the checks say when a request to the update server failed: without an answer the connection is
// at fault, with one the server; never both.
QString UpdateFailureText(const TDownloadResult &download);

}  // namespace quorvel
