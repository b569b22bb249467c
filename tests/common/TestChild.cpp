// A child program for the process tests. Commands, in order:
//   out N    write N bytes to standard output
//   err TEXT write TEXT to error output
//   args     write each argument after it on its own line, then stop
//   cwd      write the working folder
//   sleep    never end
//   exit N   end with code N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    if (command == "out" && i + 1 < argc) {
      long long left = std::atoll(argv[++i]);
      std::string block(65536, 'x');
      for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<char>('a' + k % 26);
      while (left > 0) {
        const size_t n = left < static_cast<long long>(block.size()) ? static_cast<size_t>(left) : block.size();
        std::fwrite(block.data(), 1, n, stdout);
        left -= static_cast<long long>(n);
      }
      std::fflush(stdout);
    } else if (command == "err" && i + 1 < argc) {
      std::fputs(argv[++i], stderr);
      std::fflush(stderr);
    } else if (command == "args") {
      for (++i; i < argc; ++i) std::printf("%s\n", argv[i]);
      return 0;
    } else if (command == "cwd") {
      char buffer[4096];
      if (getcwd(buffer, sizeof buffer)) std::fputs(buffer, stdout);
    } else if (command == "sleep") {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (command == "exit" && i + 1 < argc) {
      std::fflush(stdout);
      return std::atoi(argv[++i]);
    }
  }
  return 0;
}
