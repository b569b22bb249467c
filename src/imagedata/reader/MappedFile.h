#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <sys/stat.h>

namespace quorvel {

// Which bytes of a file a read needs.
enum class TFileBytes {
  Whole,
  // Of a JPEG its segments before the image data, where the metadata is; of other files all. They are
  // read into a buffer that the thread keeps for its next file: mapping and unmapping a photo of
  // megabytes for the few kilobytes in front costs more, as each unmapping stops every thread of the
  // program that runs at the time.
  MetadataHead,
};

// A file's bytes, read-only, for one read: small files and JPEG heads are read into memory, large
// files mapped. Opening fails with an Error that names the file.
class TMappedFile {
 public:
  explicit TMappedFile(const QString &fileName, TFileBytes bytes = TFileBytes::Whole);
  ~TMappedFile();
  TMappedFile(const TMappedFile &) = delete;
  TMappedFile &operator=(const TMappedFile &) = delete;

  const uint8_t *Data() const { return FData; }
  int64_t Size() const { return FSize; }
  // The file's own size and last-write time when it was opened.
  int64_t FileSize() const { return int64_t(FInfo.st_size); }
  time_t Modified() const { return FInfo.st_mtime; }
  // What the system said of the open file, before its bytes were read.
  const struct stat &Info() const { return FInfo; }

 private:
  // Reads the head into the thread's buffer; false when it is to be taken whole instead.
  bool ReadHead(int fd, int64_t fileSize);
  void ReadWhole(const QString &fileName, int fd);

  const uint8_t *FData = nullptr;
  int64_t FSize = 0;
  struct stat FInfo {};
  void *FMapping = nullptr;
  uint8_t *FBuffer = nullptr;
  bool FThreadBuffer = false;  // FData lies in the thread's buffer, which this read holds
};

}  // namespace quorvel
