// Helpers of the tests that drive the context-menu library from outside: temporary folders, files,
// a stand-in program that records how it was started, and a host menu that records what it was given.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../shellext/ShellExtApi.h"

extern char** environ;

namespace qvtest {

namespace fs = std::filesystem;
using namespace qvshell;

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const fs::path& path, const std::string& text, fs::perms mode = fs::perms::owner_read |
                                                                                    fs::perms::owner_write) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, mode);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qvshellext-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(FPath, fs::perms::owner_all, ignored);
    fs::remove_all(FPath, ignored);
  }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

// A stand-in for the program: writes its arguments, one a line, and a copy of the parameter file
// into "calls/" beside itself.
inline void InstallStandIn(const fs::path& folder) {
  WriteText(folder / "quorvel",
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/calls\"\n"
            "mkdir -p \"$out\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/$$.tmp\"\n"
            "case \"$1\" in /PARAMS=*) cat \"${1#/PARAMS=}\" > \"$out/$$.params\";; esac\n"
            "mv \"$out/$$.tmp\" \"$out/$$.args\"\n",
            fs::perms::owner_all);
}

struct Call {
  std::vector<std::string> arguments;
  std::string parameters;
};

// The stand-in's calls once `count` of them have arrived (or after ten seconds, what there is).
inline std::vector<Call> WaitForCalls(const fs::path& folder, std::size_t count) {
  const fs::path calls = folder / "calls";
  std::vector<Call> result;
  for (int i = 0; i < 1000; ++i) {
    result.clear();
    if (fs::exists(calls))
      for (const auto& entry : fs::directory_iterator(calls))
        if (entry.path().extension() == ".args") {
          fs::path params = entry.path();
          params.replace_extension(".params");
          result.push_back({Lines(ReadText(entry.path())), fs::exists(params) ? ReadText(params) : ""});
        }
    if (result.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return result;
}

// Runs a program without a shell and gives its exit code; its standard output goes to `output`.
inline int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char name[] = "/tmp/qvshellext-out-XXXXXX";
  const int fd = mkstemp(name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  if (output != nullptr) *output = ReadText(name);
  unlink(name);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = std::make_unique<std::string>(old);
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (FOld)
      setenv(FName.c_str(), FOld->c_str(), 1);
    else
      unsetenv(FName.c_str());
  }

 private:
  std::string FName;
  std::unique_ptr<std::string> FOld;
};

}  // namespace qvtest
