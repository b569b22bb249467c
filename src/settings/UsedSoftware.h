#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace quorvel {

// Software the program stands on, as the about box credits it: its name, its site, and its licence
// where the credit names one.
struct TUsedSoftware {
  QString Name;
  QString Url;
  QString Licence;
};

// The packages the map page depends on as its package.json names them, sorted by name, each with the
// licence its lock file gives and linked to its page in the npm registry. A file that cannot be read
// gives no package, or no licence.
std::vector<TUsedSoftware> MapPageSoftware(const QByteArray &packageJson, const QByteArray &packageLock);

// What the about box credits: the libraries, tools and services of this build, then the map page's
// packages, read from the map page's package files built into the program.
std::vector<TUsedSoftware> UsedSoftware();

}  // namespace quorvel
