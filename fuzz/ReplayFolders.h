#pragma once
// Feeds every file below the given folders to one fuzz entry, so the corpora and crash cases run as
// plain tests without clang or libFuzzer.
#include <cstddef>
#include <cstdint>

namespace quorvel::fuzz {

using TFuzzEntry = int (*)(const uint8_t *data, size_t size);

// Returns the process exit code: 0 when at least one input ran, 1 when none did or a file was unreadable.
int ReplayFolders(TFuzzEntry entry, char **folders, int count);

}  // namespace quorvel::fuzz
