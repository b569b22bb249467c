#pragma once

#include <QString>
#include <cstdint>
#include <ctime>

namespace quorvel {

// A whole file's bytes, read-only, for one read: small files are read into memory, large ones mapped.
// Opening fails with an Error that names the file.
class TMappedFile {
 public:
  explicit TMappedFile(const QString &fileName);
  ~TMappedFile();
  TMappedFile(const TMappedFile &) = delete;
  TMappedFile &operator=(const TMappedFile &) = delete;

  const uint8_t *Data() const { return FData; }
  int64_t Size() const { return FSize; }

 private:
  const uint8_t *FData = nullptr;
  int64_t FSize = 0;
  void *FMapping = nullptr;
  uint8_t *FBuffer = nullptr;
};

// The size and last-write time of a file without opening it; false when it does not exist.
bool StatFile(const QString &fileName, int64_t &size, time_t &modified);

}  // namespace quorvel
