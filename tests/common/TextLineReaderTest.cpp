#include "common/files/TextLineReader.h"

#include "common/base/Errors.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvel {
namespace {

struct TRead {
  QStringList Lines;
  QList<qint64> Indexes;
  qint64 LongLines = 0;
};

TRead ReadAll(const QString &path, qsizetype maxLineBytes, bool dropNul = false) {
  TTextLineReader reader(path, maxLineBytes);
  reader.DropNulBytes = dropNul;
  TRead read;
  QString line;
  while (reader.ReadLine(line)) {
    read.Lines.append(line);
    read.Indexes.append(reader.LineIndex());
  }
  read.LongLines = reader.LongLines();
  return read;
}

QByteArray Utf16(const QString &text, bool littleEndian) {
  QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
  for (const QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(littleEndian ? low : high);
    bytes.append(littleEndian ? high : low);
  }
  return bytes;
}

TEST(TextLineReader, LinesOfEveryEndAndEncodingWithLongOnesPassedOver) {
  const QString both = QStringLiteral("a\r\n\u00e9\rb\n\nlast");
  const struct Case {
    const char *name;
    QByteArray bytes;
    qsizetype maxLineBytes;
    bool dropNul;
    QStringList lines;
    QList<qint64> indexes;
    qint64 longLines;
  } cases[] = {
      {"every line end", "a\r\nb\rc\n\nd\r\r\n", 100, false, {"a", "b", "c", "", "d", ""}, {0, 1, 2, 3, 4, 5}, 0},
      {"no end at the end", "a\nb", 100, false, {"a", "b"}, {0, 1}, 0},
      {"empty", "", 100, false, {}, {}, 0},
      {"a long line between", "ab\n0123456789\ncd", 5, false, {"ab", "cd"}, {0, 2}, 1},
      {"a long last line", "ab\n0123456789", 5, false, {"ab"}, {0}, 1},
      {"exactly the bound", "abcde\nabcdef\n", 5, false, {"abcde"}, {0}, 1},
      {"UTF-8 with a mark", "\xEF\xBB\xBF\xC3\xA9\r\nx", 100, false, {"\u00e9", "x"}, {0, 1}, 0},
      {"Latin-1 line beside UTF-8", "\xC3\xA9\n\xE9\n", 100, false, {"\u00e9", "\u00e9"}, {0, 1}, 0},
      {"NUL bytes dropped", QByteArray("a\0b\n\0\0c", 7), 100, true, {"ab", "c"}, {0, 1}, 0},
      {"UTF-16 little-endian", Utf16(both, true), 100, false, {"a", "\u00e9", "b", "", "last"}, {0, 1, 2, 3, 4}, 0},
      {"UTF-16 big-endian", Utf16(both, false), 100, false, {"a", "\u00e9", "b", "", "last"}, {0, 1, 2, 3, 4}, 0},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = test::WrittenFile(dir.filePath(QStringLiteral("lines.txt")), c.bytes);
    const TRead read = ReadAll(path, c.maxLineBytes, c.dropNul);
    EXPECT_EQ(read.Lines, c.lines);
    EXPECT_EQ(read.Indexes, c.indexes);
    EXPECT_EQ(read.LongLines, c.longLines);
  }
}

// A file of many megabytes without a line break is one line passed over, read in pieces; the lines
// after it are read.
TEST(TextLineReader, AHugeLineCostsItsBoundOnly) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("huge.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(64ll * 1024 * 1024));  // sparse: NUL bytes that take no disk
  ASSERT_TRUE(file.seek(file.size()));
  file.write("\r\nnext\n");
  file.close();
  const TRead read = ReadAll(file.fileName(), 1024, true);
  EXPECT_EQ(read.Lines, QStringList{"next"});
  EXPECT_EQ(read.Indexes, QList<qint64>{1});
  EXPECT_EQ(read.LongLines, 1);
}

// The caller is asked before each piece, also within a line of many megabytes; a no ends the read
// there, and the line the last piece began is dropped, not given cut.
TEST(TextLineReader, BeforeEachPieceTheCallerMayEndTheRead) {
  QTemporaryDir dir;
  QByteArray lines;
  for (int i = 0; lines.size() < 300 * 1024; ++i) lines += "line " + QByteArray::number(i) + "\n";
  QFile file(dir.filePath(QStringLiteral("pieces.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(lines);
  ASSERT_TRUE(file.resize(file.size() + 64ll * 1024 * 1024));  // a line of NUL bytes that takes no disk
  ASSERT_TRUE(file.seek(file.size()));
  file.write("\nlast\n");
  file.close();
  const struct Case {
    const char *name;
    qint64 stopAt;  // the bytes read at which the caller says no
    qint64 lastAsked;
  } cases[] = {
      {"within the lines", 128 * 1024, 128 * 1024},
      {"within the long line", 1024 * 1024, 1024 * 1024},
      {"never", -1, file.size()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TTextLineReader reader(file.fileName(), 1024);
    QList<qint64> asked;
    reader.BeforePiece = [&](qint64 bytesRead) {
      asked.append(bytesRead);
      return c.stopAt < 0 || bytesRead < c.stopAt;
    };
    QStringList read;
    QString line;
    while (reader.ReadLine(line)) read.append(line);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), c.lastAsked);
    // A piece at a time; the last one the rest of the file.
    for (qsizetype i = 1; i + 1 < asked.size(); ++i) ASSERT_EQ(asked[i] - asked[i - 1], 64 * 1024) << i;
    const QStringList whole = QString::fromLatin1(lines).split(u'\n', Qt::SkipEmptyParts);
    if (c.stopAt < 0) {
      EXPECT_EQ(read, whole + QStringList{"last"});
    } else {
      // Whole lines only, as many as lie wholly before the end of the read.
      const qsizetype count = c.stopAt >= lines.size() ? whole.size() : lines.left(c.stopAt).count('\n');
      EXPECT_EQ(read, whole.mid(0, count));
    }
  }
}

TEST(TextLineReader, AFifoOrAMissingFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_THROW(TTextLineReader(fifo, 100), Error);
  EXPECT_THROW(TTextLineReader(dir.filePath(QStringLiteral("missing.txt")), 100), Error);
}

}  // namespace
}  // namespace quorvel
