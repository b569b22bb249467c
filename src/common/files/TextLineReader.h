#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace quorvel {

// A text file from outside read a line at a time in bounded memory: a file of a gigabyte without a
// line break costs one line's bound, never the file. Lines end at CR, LF or CR LF. A byte-order mark
// chooses UTF-8 or UTF-16 (either byte order); without one each line is read as UTF-8 when it is
// valid UTF-8, else through the fallback (Latin-1 when none is set).
class TTextLineReader {
 public:
  // Opens the file; throws Error when it cannot be opened or is no ordinary file (a FIFO would never
  // end the read). A line longer than maxLineBytes bytes of the file is passed over and counted.
  TTextLineReader(const QString &fileName, qsizetype maxLineBytes);
  ~TTextLineReader();
  TTextLineReader(const TTextLineReader &) = delete;
  TTextLineReader &operator=(const TTextLineReader &) = delete;

  // Decodes a line without a byte-order mark that is no UTF-8.
  std::function<QString(QByteArrayView)> Fallback;
  // NUL bytes are dropped from a line without a UTF-16 mark before it is decoded (some loggers pad
  // their files with them); they still count towards the line's length.
  bool DropNulBytes = false;
  // Asked before each further piece of the file (64 KiB) is read, with the bytes read so far: false
  // ends the read there, the line begun dropped, as if the file ended. Lets a caller bound the bytes a
  // file may cost and cancel within a line of a gigabyte.
  std::function<bool(qint64 bytesRead)> BeforePiece;

  // The next line within the bound; false at the end of the file. Throws Error when reading fails.
  bool ReadLine(QString &line);
  // The index of the line given last, lines passed over included.
  qint64 LineIndex() const { return FIndex; }
  // The lines passed over for their length so far.
  qint64 LongLines() const { return FLongLines; }
  qsizetype MaxLineBytes() const { return FMaxLineBytes; }

 private:
  enum TEncoding { Bytes, Utf8Marked, Utf16LE, Utf16BE };
  // The bytes of the next line without its end; false at the end of the file. tooLong when it passed
  // the bound (the bytes then hold its start only).
  bool NextRawLine(QByteArray &raw, bool &tooLong);
  bool Fill();
  char16_t UnitAt(qsizetype at) const;
  // Where the next CR or LF from the position lies; past the last whole unit when there is none.
  qsizetype FindLineEnd(qsizetype from) const;
  QString Decode(QByteArray &raw) const;

  QString FFileName;
  int FHandle = -1;
  qsizetype FMaxLineBytes;
  TEncoding FEncoding = Bytes;
  int FUnit = 1;  // bytes of a character unit
  QByteArray FBuffer;
  qsizetype FPosition = 0;
  bool FEnd = false;
  bool FEndedEarly = false;  // BeforePiece ended the read
  qint64 FBytesRead = 0;
  bool FSkipLineFeed = false;  // a CR ended the last line: a LF right after it belongs to it
  qint64 FIndex = -1;
  qint64 FLongLines = 0;
};

}  // namespace quorvel
