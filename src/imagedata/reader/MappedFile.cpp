#include "imagedata/reader/MappedFile.h"

#include "common/base/Errors.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvel {
namespace {

// Below this size one read() is cheaper than setting up a mapping.
constexpr int64_t kMapThreshold = 256 * 1024;
// The first read of a JPEG's head: the segments of most cameras' files fit.
constexpr int64_t kHeadChunk = 64 * 1024;
// A JPEG whose segments go on past this is taken whole: no sound one has that much in front.
constexpr int64_t kMaxHead = 16 * 1024 * 1024;
// A thread keeps its buffer for the next file up to this size; a larger one is given back.
constexpr size_t kKeptBuffer = 1024 * 1024;

// The buffer a thread reads heads into, held by one read at a time: a read within a read maps.
struct TThreadBuffer {
  std::vector<uint8_t> Bytes;
  bool Held = false;
};
thread_local TThreadBuffer gThreadBuffer;

Error OpenError(const QString &fileName, int error) {
  return Error(QStringLiteral("Cannot read %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
}

// Reads the file's bytes [from, to) to the same place in buffer; the end of what was read, short of
// to when the file ends before (or it cannot be read further).
int64_t ReadAt(int fd, uint8_t *buffer, int64_t from, int64_t to) {
  while (from < to) {
    const ssize_t n = ::pread(fd, buffer + from, size_t(to - from), off_t(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    from += n;
  }
  return from;
}

// The front of a file in a growing buffer, read as far as asked.
class THeadBytes {
 public:
  THeadBytes(int fd, int64_t fileSize, std::vector<uint8_t> &buffer) : FFd(fd), FFileSize(fileSize), FBuffer(buffer) {}

  // Whether the first end bytes are read, reading more (at least double) when they are not yet.
  bool Have(int64_t end) {
    if (end <= FRead) return true;
    if (FRead < FFileSize && !FShort) {
      const int64_t target = std::min(FFileSize, std::max({end, kHeadChunk, 2 * FRead}));
      if (FBuffer.size() < size_t(target)) FBuffer.resize(size_t(target));
      const int64_t read = ReadAt(FFd, FBuffer.data(), FRead, target);
      FShort = read < target;
      FRead = read;
    }
    return end <= FRead;
  }
  uint8_t At(int64_t position) const { return FBuffer[size_t(position)]; }
  int64_t Read() const { return FRead; }

 private:
  int FFd;
  int64_t FFileSize;
  std::vector<uint8_t> &FBuffer;
  int64_t FRead = 0;
  bool FShort = false;  // the file ended early: it shrank while being read
};

// The length of a JPEG's head: its segments up to the start-of-scan header with it, or to the end of
// the image. Markers are found as the segment walks of the readers find them: stray bytes skipped, of
// fill bytes the last one starts the marker. What was read when the file ends before; -1 past kMaxHead.
int64_t JpegHeadLength(THeadBytes &head) {
  int64_t position = 2;
  while (position <= kMaxHead) {
    if (!head.Have(position + 2)) return head.Read();
    if (head.At(position) != 0xFF || head.At(position + 1) == 0xFF) {
      ++position;
      continue;
    }
    const uint8_t marker = head.At(position + 1);
    if (marker == 0xD9) return position + 2;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      position += 2;
      continue;
    }
    if (!head.Have(position + 4)) return head.Read();
    const int64_t end = position + 2 + (int64_t(head.At(position + 2)) << 8 | head.At(position + 3));
    if (marker == 0xDA) {
      head.Have(end);
      return std::min(end, head.Read());
    }
    position = end;
  }
  return -1;
}

}  // namespace

TMappedFile::TMappedFile(const QString &fileName, TFileBytes bytes) {
  const QByteArray path = QFile::encodeName(fileName);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as no regular file
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw OpenError(fileName, errno);
  if (::fstat(fd, &FInfo) != 0) {
    const int error = errno;
    ::close(fd);
    throw OpenError(fileName, error);
  }
  if (!S_ISREG(FInfo.st_mode)) {
    ::close(fd);
    throw Error(QStringLiteral("Cannot read %1: not a regular file").arg(fileName));
  }
  FSize = int64_t(FInfo.st_size);
  try {
    const bool head = bytes == TFileBytes::MetadataHead && FSize > 0 && !gThreadBuffer.Held && ReadHead(fd, FSize);
    if (!head) ReadWhole(fileName, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

bool TMappedFile::ReadHead(int fd, int64_t fileSize) {
  THeadBytes head(fd, fileSize, gThreadBuffer.Bytes);
  int64_t length = -1;
  if (head.Have(2) && head.At(0) == 0xFF && head.At(1) == 0xD8)
    length = JpegHeadLength(head);
  else if (fileSize <= kMapThreshold)
    length = head.Have(fileSize) ? fileSize : head.Read();  // a file that shrank is taken as it was read
  if (length < 0) return false;
  gThreadBuffer.Held = FThreadBuffer = true;
  FData = gThreadBuffer.Bytes.data();
  FSize = length;
  return true;
}

void TMappedFile::ReadWhole(const QString &fileName, int fd) {
  if (FSize > kMapThreshold) {
    void *map = ::mmap(nullptr, size_t(FSize), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) throw OpenError(fileName, errno);
    FMapping = map;
    FData = static_cast<const uint8_t *>(map);
  } else if (FSize > 0) {
    FBuffer = new uint8_t[size_t(FSize)];
    FSize = ReadAt(fd, FBuffer, 0, FSize);  // a file that shrank while being read is taken as it was read
    FData = FBuffer;
  }
}

TMappedFile::~TMappedFile() {
  if (FMapping) ::munmap(FMapping, size_t(FSize));
  delete[] FBuffer;
  if (FThreadBuffer) {
    gThreadBuffer.Held = false;
    if (gThreadBuffer.Bytes.capacity() > kKeptBuffer) std::vector<uint8_t>().swap(gThreadBuffer.Bytes);
  }
}

}  // namespace quorvel
