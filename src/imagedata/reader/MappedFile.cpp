#include "imagedata/reader/MappedFile.h"

#include "common/base/Errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

// Below this size one read() is cheaper than setting up a mapping.
constexpr int64_t kMapThreshold = 256 * 1024;

Error OpenError(const QString &fileName, int error) {
  return Error(QStringLiteral("Cannot read %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

TMappedFile::TMappedFile(const QString &fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as no regular file
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw OpenError(fileName, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throw OpenError(fileName, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Error(QStringLiteral("Cannot read %1: not a regular file").arg(fileName));
  }
  FSize = int64_t(st.st_size);
  if (FSize > kMapThreshold) {
    void *map = ::mmap(nullptr, size_t(FSize), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      const int error = errno;
      ::close(fd);
      throw OpenError(fileName, error);
    }
    FMapping = map;
    FData = static_cast<const uint8_t *>(map);
  } else if (FSize > 0) {
    FBuffer = new uint8_t[size_t(FSize)];
    int64_t done = 0;
    while (done < FSize) {
      const ssize_t n = ::read(fd, FBuffer + done, size_t(FSize - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    FSize = done;  // a file that shrank while being read is taken as it was read
    FData = FBuffer;
  }
  ::close(fd);
}

TMappedFile::~TMappedFile() {
  if (FMapping) ::munmap(FMapping, size_t(FSize));
  delete[] FBuffer;
}

bool StatFile(const QString &fileName, int64_t &size, time_t &modified) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return false;
  size = int64_t(st.st_size);
  modified = st.st_mtime;
  return true;
}

}  // namespace quorvel
