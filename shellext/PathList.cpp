/*
 * Keeps a sorted list without duplicates by binary search, and takes paths apart as text. The
 * order comes from a locale object held for the list's lifetime, so that every insertion compares
 * alike; the process's global locale is left alone.
 */
#include "PathList.h"

#include <sys/stat.h>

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
  // Less ranks two different paths apart, so an equal one can only stand exactly at this position.
  if (pos != FItems.end() && *pos == path) return -1;
  const auto index = pos - FItems.begin();
  FItems.insert(pos, path);
  return static_cast<int>(index);
}

bool IsFolder(const std::string& path) {
  // stat follows links: a link to a folder counts as a folder, a dangling one does not.
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  // Closing slashes go first, so "/a/b//" gives "b"; at least one character stays, which keeps
  // "/".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos || trimmed == "/") return trimmed;
  return trimmed.substr(slash + 1);
}

}  // namespace qvshell
