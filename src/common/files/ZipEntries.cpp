/*
 * Tells a zip entry that is a symbolic link by the Unix file mode in its external attributes'
 * upper half.
 */
#include "common/files/ZipEntries.h"

#include <sys/stat.h>

namespace quorvel {

bool IsZipEntryLink(zip_t *archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

}  // namespace quorvel
