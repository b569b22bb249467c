#include "TestMain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

std::map<std::string, TestMainFunction> &TestMains() {
  static std::map<std::string, TestMainFunction> mains;
  return mains;
}

}  // namespace

bool RegisterTestMain(const char *name, TestMainFunction main) {
  return TestMains().emplace(name, main).second;
}

}  // namespace quorvel::test

int main(int argc, char *argv[]) {
  const auto &mains = quorvel::test::TestMains();
  const auto found = argc > 1 ? mains.find(argv[1]) : mains.end();
  if (found == mains.end()) {
    std::fprintf(stderr, "usage: %s TEST_CLASS [QTest options]\ntest classes:\n", argv[0]);
    for (const auto &[name, main] : mains) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  // The class sees the program's name and the options after its own name.
  std::vector<char *> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  int count = int(arguments.size());
  arguments.push_back(nullptr);
  return found->second(count, arguments.data());
}
