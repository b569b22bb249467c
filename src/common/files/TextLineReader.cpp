#include "common/files/TextLineReader.h"

#include "common/base/Errors.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr qsizetype kPieceBytes = 1 << 16;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

TTextLineReader::TTextLineReader(const QString &fileName, qsizetype maxLineBytes)
    : FFileName(fileName), FMaxLineBytes(maxLineBytes) {
  // Opened without waiting: a FIFO in the file's place is refused below instead of holding the open.
  FHandle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FHandle < 0) throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SystemError()));
  struct stat info {};
  if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw Error(QStringLiteral("\"%1\" is no ordinary file.").arg(fileName));
  }
  ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
  while (FBuffer.size() < 3 && Fill()) {
  }
  if (FBuffer.startsWith("\xEF\xBB\xBF")) {
    FEncoding = Utf8Marked;
    FPosition = 3;
  } else if (FBuffer.startsWith("\xFF\xFE") || FBuffer.startsWith("\xFE\xFF")) {
    FEncoding = FBuffer.startsWith("\xFF\xFE") ? Utf16LE : Utf16BE;
    FUnit = 2;
    FPosition = 2;
  }
}

TTextLineReader::~TTextLineReader() {
  if (FHandle >= 0) ::close(FHandle);
}

// Appends the next piece of the file to what is left of the buffer; false at the end.
bool TTextLineReader::Fill() {
  if (FEnd) return false;
  if (BeforePiece && !BeforePiece(FBytesRead)) {
    FEnd = FEndedEarly = true;
    return false;
  }
  FBuffer.remove(0, FPosition);
  FPosition = 0;
  const qsizetype old = FBuffer.size();
  FBuffer.resize(old + kPieceBytes);
  ssize_t got = 0;
  do {
    got = ::read(FHandle, FBuffer.data() + old, kPieceBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    FBuffer.resize(old);
    throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(FFileName, SystemError()));
  }
  FBuffer.resize(old + got);
  FBytesRead += got;
  if (got == 0) FEnd = true;
  return got > 0;
}

char16_t TTextLineReader::UnitAt(qsizetype at) const {
  const auto byte = [&](qsizetype i) { return static_cast<char16_t>(static_cast<unsigned char>(FBuffer[i])); };
  if (FUnit == 1) return byte(at);
  return FEncoding == Utf16LE ? char16_t(byte(at) | byte(at + 1) << 8) : char16_t(byte(at) << 8 | byte(at + 1));
}

qsizetype TTextLineReader::FindLineEnd(qsizetype from) const {
  if (FUnit == 1) {
    // The common case, at the speed of the library's search: a file of a gigabyte is a quick read.
    const char *begin = FBuffer.constData() + from;
    const size_t size = static_cast<size_t>(FBuffer.size() - from);
    const auto *lineFeed = static_cast<const char *>(std::memchr(begin, '\n', size));
    const auto *carriageReturn =
        static_cast<const char *>(std::memchr(begin, '\r', lineFeed ? static_cast<size_t>(lineFeed - begin) : size));
    const char *end = carriageReturn ? carriageReturn : lineFeed;
    return end ? from + (end - begin) : FBuffer.size();
  }
  qsizetype at = from;
  for (const qsizetype last = FBuffer.size() - FUnit; at <= last; at += FUnit)
    if (const char16_t unit = UnitAt(at); unit == u'\r' || unit == u'\n') return at;
  return at;
}

bool TTextLineReader::NextRawLine(QByteArray &raw, bool &tooLong) {
  raw.clear();
  tooLong = false;
  bool any = false;
  qsizetype length = 0;
  for (;;) {
    if (FBuffer.size() - FPosition < FUnit && !Fill()) {
      // A last line without its end; an odd byte left of UTF-16 text is no character. A read ended
      // early may have cut the line.
      return any && !FEndedEarly;
    }
    if (FSkipLineFeed) {
      FSkipLineFeed = false;
      if (UnitAt(FPosition) == u'\n') {
        FPosition += FUnit;
        continue;
      }
    }
    any = true;
    const qsizetype last = FBuffer.size() - FUnit;
    const qsizetype at = FindLineEnd(FPosition);
    const char16_t unit = at <= last ? UnitAt(at) : char16_t(0);
    const qsizetype piece = at - FPosition;
    // Only the start of a line past the bound is kept: its length goes on being counted.
    if (!tooLong) {
      if (length + piece > FMaxLineBytes) {
        tooLong = true;
        raw.clear();
      } else {
        raw.append(FBuffer.constData() + FPosition, piece);
      }
    }
    length += piece;
    if (at > last) {
      FPosition = at;
      continue;
    }
    FPosition = at + FUnit;
    FSkipLineFeed = unit == u'\r';
    return true;
  }
}

QString TTextLineReader::Decode(QByteArray &raw) const {
  switch (FEncoding) {
    case Utf16LE:
    case Utf16BE: {
      QStringDecoder decoder(FEncoding == Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
      return decoder(raw);
    }
    case Utf8Marked:
    case Bytes:
      break;
  }
  if (DropNulBytes) raw.replace('\0', QByteArray());
  if (FEncoding == Utf8Marked) return QString::fromUtf8(raw);
  // Stateless: a line that ends inside a character is no UTF-8, not the start of more.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(raw);
  if (!utf8.hasError()) return text;
  return Fallback ? Fallback(raw) : QString::fromLatin1(raw);
}

bool TTextLineReader::ReadLine(QString &line) {
  QByteArray raw;
  bool tooLong = false;
  while (NextRawLine(raw, tooLong)) {
    ++FIndex;
    if (tooLong) {
      ++FLongLines;
      continue;
    }
    line = Decode(raw);
    return true;
  }
  return false;
}

}  // namespace quorvel
