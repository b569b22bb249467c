#include "imagedata/reader/MappedFile.h"

#include "common/Errors.h"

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
  size_ = int64_t(st.st_size);
  if (size_ > kMapThreshold) {
    void *map = ::mmap(nullptr, size_t(size_), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      const int error = errno;
      ::close(fd);
      throw OpenError(fileName, error);
    }
    mapping_ = map;
    data_ = static_cast<const uint8_t *>(map);
  } else if (size_ > 0) {
    buffer_ = new uint8_t[size_t(size_)];
    int64_t done = 0;
    while (done < size_) {
      const ssize_t n = ::read(fd, buffer_ + done, size_t(size_ - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    size_ = done;  // a file that shrank while being read is taken as it was read
    data_ = buffer_;
  }
  ::close(fd);
}

TMappedFile::~TMappedFile() {
  if (mapping_) ::munmap(mapping_, size_t(size_));
  delete[] buffer_;
}

bool StatFile(const QString &fileName, int64_t &size, time_t &modified) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return false;
  size = int64_t(st.st_size);
  modified = st.st_mtime;
  return true;
}

}  // namespace quorvel
