#include "PathList.h"

#include <algorithm>
#include <cstring>

namespace qvshell {

PathList::PathList() {
  FCollation = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(nullptr));
  if (FCollation == static_cast<locale_t>(nullptr))
    FCollation = newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(nullptr));
}

PathList::~PathList() {
  if (FCollation != static_cast<locale_t>(nullptr)) freelocale(FCollation);
}

bool PathList::Less(const std::string& a, const std::string& b) const {
  if (FCollation != static_cast<locale_t>(nullptr)) {
    const int order = strcoll_l(a.c_str(), b.c_str(), FCollation);
    if (order != 0) return order < 0;
  }
  return a < b;
}

int PathList::Add(const std::string& path) {
  const auto pos = std::lower_bound(FItems.begin(), FItems.end(), path,
                                    [this](const std::string& a, const std::string& b) { return Less(a, b); });
  if (pos != FItems.end() && *pos == path) return -1;
  const auto index = pos - FItems.begin();
  FItems.insert(pos, path);
  return static_cast<int>(index);
}

}  // namespace qvshell
