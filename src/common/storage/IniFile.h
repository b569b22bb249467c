#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/storage/StoredFile.h"

#include <optional>
#include <vector>

namespace quorvel {

// An INI file held in memory: "[Section]" lines and "key=value" lines. Section and key names compare
// ignoring ASCII case and may hold "\\" ("Edit\\History\\35"); names are kept as UTF-8, values as the bytes
// found after the first "=", blanks around the "=" left out as the Windows profile functions do. Every line the program does not change (comments, blank lines, keys above the first
// section, the first spelling of a name) is written back byte for byte. The file is read once at
// construction, in time linear in its size; UpdateFile() replaces it atomically when something changed.
// One object belongs to one thread at a time.
class TIniFile {
 public:
  // Reads the file when it exists; a missing or unreadable file gives an empty store, and one that could
  // not be read is never written over (TStoredFile).
  explicit TIniFile(const QString &fileName);

  QString FileName() const { return FFileName; }
  // The file exists but could not be read; ReadError() says why.
  bool Unreadable() const { return FStored.Unreadable(); }
  const QString &ReadError() const { return FStored.ReadError(); }

  QByteArray ReadString(const QString &section, const QString &key, const QByteArray &def = {}) const;
  // Throws Error for a value or name that a line of the file cannot hold (a line break; "=" or a
  // leading "[" or ";" in a key; an empty name).
  void WriteString(const QString &section, const QString &key, const QByteArray &value);

  // Texts stored as their UTF-8 bytes.
  QString ReadUtf8String(const QString &section, const QString &key, const QString &def = {}) const;
  // Texts of older keys in the 8-bit encoding: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
  QString ReadAnsiString(const QString &section, const QString &key, const QString &def = {}) const;
  void WriteUtf8String(const QString &section, const QString &key, const QString &value);

  // Decimal, or hexadecimal with "$" or "0x"; the default when missing or no integer.
  qint64 ReadInteger(const QString &section, const QString &key, qint64 def) const;
  void WriteInteger(const QString &section, const QString &key, qint64 value);
  // Any integer other than 0 is true; written as "1" or "0".
  bool ReadBool(const QString &section, const QString &key, bool def) const;
  void WriteBool(const QString &section, const QString &key, bool value);
  // "." as decimal separator whatever the locale.
  double ReadFloat(const QString &section, const QString &key, double def) const;
  void WriteFloat(const QString &section, const QString &key, double value);

  // A binary value: two upper-case hexadecimal digits per byte. Reading stops at the first pair that is
  // no hexadecimal number; nullopt when the key is missing.
  std::optional<QByteArray> ReadBinary(const QString &section, const QString &key) const;
  void WriteBinary(const QString &section, const QString &key, const QByteArray &bytes);

  // Section names in file order, as first spelled.
  QStringList ReadSections() const;
  // Key names of a section in file order.
  QStringList ReadSection(const QString &section) const;
  // "key=value" lines of a section.
  QList<QByteArray> ReadSectionValues(const QString &section) const;

  bool SectionExists(const QString &section) const;
  bool ValueExists(const QString &section, const QString &key) const;
  // Returns whether the key was there.
  bool DeleteKey(const QString &section, const QString &key);
  void EraseSection(const QString &section);
  void Clear();

  bool Modified() const { return FModified; }
  // Writes the file atomically when something changed since it was read or last written.
  // Throws Error when the file cannot be written, TUnreadableFileError when it could not be read; the
  // old file then stays as it was.
  void UpdateFile();

 private:
  // One line of the file; a line that holds no key (a comment, a blank line, a repeated key) is kept
  // as it was read.
  struct Line {
    QByteArray raw;     // as read, without the line break; rebuilt when the value changes
    QByteArray key;     // empty for a line without a key
    QByteArray value;
    bool removed = false;
  };
  // A "[name]" line and the lines up to the next one; the lines above the first section form a block
  // without a header.
  struct Block {
    QByteArray name;
    QByteArray header;  // as read; empty for the lines above the first section
    std::vector<Line> lines;             // those read, then those added
    QHash<QByteArray, qsizetype> keys;  // lower-case key -> index of its line
    bool removed = false;
    qsizetype originalCount = 0;        // lines read from the file
  };
  struct Position {
    qsizetype block = -1;
    qsizetype line = -1;
  };

  void Load();
  static QByteArray Folded(const QByteArray &name);
  const QList<qsizetype> *BlocksOf(const QString &section) const;
  Position FindLine(const QString &section, const QString &key) const;
  Position FindFolded(const QByteArray &section, const QByteArray &key) const;
  const Line *FindEntry(const QString &section, const QString &key) const;
  Block &NewBlock(const QByteArray &name);
  QByteArray Render() const;

  QString FFileName;
  TStoredFile FStored;
  std::vector<Block> FBlocks;                       // in file order
  QHash<QByteArray, QList<qsizetype>> FSections;    // lower-case name -> its blocks, in file order
  QList<QByteArray> FSectionOrder;                  // lower-case names in order of first appearance
  QByteArray FLineBreak = "\n";                    // that of the file read
  bool FBom = false;
  bool FFinalBreak = true;                          // the file read ended with a line break
  Position FLastLine;                               // the last line read
  qsizetype FLoadedBlocks = 0;                      // blocks read from the file
  bool FModified = false;
};

}  // namespace quorvel
