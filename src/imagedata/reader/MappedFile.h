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

  const uint8_t *Data() const { return data_; }
  int64_t Size() const { return size_; }

 private:
  const uint8_t *data_ = nullptr;
  int64_t size_ = 0;
  void *mapping_ = nullptr;
  uint8_t *buffer_ = nullptr;
};

// The size and last-write time of a file without opening it; false when it does not exist.
bool StatFile(const QString &fileName, int64_t &size, time_t &modified);

}  // namespace quorvel
