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

namespace quorvel {

// The program's version as four numbers (the build is 0 when the version names none).
struct TVersionNumbers {
  quint16 Major = 0, Minor = 0, Release = 0, Build = 0;
};
TVersionNumbers GetAppVersionNumbers();

// "%d.%d.%d (Build %d%s)" with the suffix, or "%d.%d.%d" without the build.
QString GetAppVersionString(const QString &suffix, bool withBuild);

// True when the program's major, minor and release numbers are lower than those of the dotted text
// (the build is not compared); false when equal or when the text has no such numbers.
bool IsExeOlderThan(const QString &version);

}  // namespace quorvel
