#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::fuzz {

// Reads the bytes as a search condition and checks that writing it and reading it back is a fix
// point, in the plain and in the indented form, by text and by tree; aborts when it is not.
int FuzzSearchText(const uint8_t *data, size_t size);

}  // namespace quorvel::fuzz
