#pragma once

#include <QString>

namespace quorvel {

// The program's title as users and web services see it.
QString ProgramTitle();

// The version compiled in from the build, e.g. "0.1.0".
QString ProgramVersion();

// Title, version and " beta": the user agent of every web request.
QString UserAgent();

}  // namespace quorvel
