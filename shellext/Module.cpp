/*
 * Finds the library's own folder at run time and builds the paths of its neighbours from it.
 */
#include "Module.h"

#include <dlfcn.h>

namespace qvshell {

std::atomic<long> GObjectCount{0};

std::string LibraryFolder() {
  // dladdr names the object file that holds this function, so the host program's folder is not
  // taken.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string ProgramPath() { return LibraryFolder() + "/quorvel"; }

std::string LauncherPath() { return LibraryFolder() + "/quorvel-shell"; }

}  // namespace qvshell
