#pragma once

#include <QFile>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace quorvel::test {

// Limits the address space of this process to what it maps now and a margin, for the scope: an
// allocation that a count from a file made too large fails at once instead of filling the memory.
class TAddressSpaceLimit {
 public:
  explicit TAddressSpaceLimit(rlim_t margin) {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &FOld) != 0) return;
    const rlim_t pages = statm.readAll().split(' ').value(0).toULongLong();
    const rlim_t mapped = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    rlimit limit = FOld;
    limit.rlim_cur = std::min(FOld.rlim_max, mapped + margin);
    FActive = mapped > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~TAddressSpaceLimit() {
    if (FActive) setrlimit(RLIMIT_AS, &FOld);
  }
  TAddressSpaceLimit(const TAddressSpaceLimit &) = delete;
  TAddressSpaceLimit &operator=(const TAddressSpaceLimit &) = delete;
  bool Active() const { return FActive; }

 private:
  rlimit FOld{};
  bool FActive = false;
};

}  // namespace quorvel::test
