// The selected paths, sorted by the user's collation with ties broken by byte order, so that only
// identical paths merge; and what the menus ask of a path.
#pragma once

#include <locale.h>

#include <string>
#include <vector>

namespace qvshell {

class PathList {
 public:
  PathList();
  ~PathList();
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;

  // The position of the new path, or -1 when it is in the list already.
  int Add(const std::string& path);
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::vector<std::string>& Items() const { return FItems; }

 private:
  bool Less(const std::string& a, const std::string& b) const;

  locale_t FCollation;
  std::vector<std::string> FItems;
};

bool IsFolder(const std::string& path);
// The folder of a path ("/" for a file at the root, "." for a bare name).
std::string FolderOf(const std::string& path);
// The last part of a path, without a closing "/"; "/" itself stays.
std::string NameOf(const std::string& path);

}  // namespace qvshell
