#include "settings/UsedSoftware.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A package file and its lock as npm writes them, or damaged: each package keeps its name whatever the
// lock says, and a licence only where the lock gives one; an SPDX choice loses its parentheses.
TEST(UsedSoftware, TheMapPagesPackagesComeWithTheLicencesOfTheirLock) {
  const QByteArray package =
      R"({"dependencies": {"leaflet": "1.9.4", "dompurify": "3.4.18", "@tmcw/togeojson": "7.1.3"}})";
  const QByteArray lock = R"json({"packages": {"": {"license": "UNLICENSED"},
      "node_modules/leaflet": {"license": "BSD-2-Clause"},
      "node_modules/dompurify": {"license": "(MPL-2.0 OR Apache-2.0)"}}})json";
  struct Case {
    const char *Name;
    QByteArray Package;
    QByteArray Lock;
    std::vector<std::pair<QString, QString>> Expected;
  };
  const Case cases[] = {
      {"both read",
       package,
       lock,
       {{"@tmcw/togeojson", ""}, {"dompurify", "MPL-2.0 OR Apache-2.0"}, {"leaflet", "BSD-2-Clause"}}},
      {"no lock", package, "{\"packages\": ", {{"@tmcw/togeojson", ""}, {"dompurify", ""}, {"leaflet", ""}}},
      {"no package file", "not json", lock, {}},
      {"dependencies not an object", R"({"dependencies": ["leaflet"]})", lock, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::pair<QString, QString>> found;
    for (const TUsedSoftware &software : MapPageSoftware(c.Package, c.Lock)) {
      EXPECT_EQ(software.Url, QStringLiteral("https://www.npmjs.com/package/") + software.Name);
      found.emplace_back(software.Name, software.Licence);
    }
    EXPECT_EQ(found, c.Expected);
  }
}

}  // namespace
}  // namespace quorvel
