#pragma once

#include <QString>

namespace quorvel {

// The page shown instead of a map that cannot be used: where the map was looked for and what may
// be wrong. The path is escaped, so a file name can never become markup.
QString MapErrorPageHtml(const QString &mapFile);

}  // namespace quorvel
