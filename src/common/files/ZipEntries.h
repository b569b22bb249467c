#pragma once

#include <zip.h>

namespace quorvel {

// Whether an archive's entry is a symbolic link, or its attributes cannot be read: an unpacker refuses
// either, so that no entry writes through a link.
bool IsZipEntryLink(zip_t *archive, zip_uint64_t index);

}  // namespace quorvel
