#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// An INI file held in memory: "[Section]" lines and "key=value" lines. Section and key names compare
// ignoring ASCII case and may hold "\" ("Edit\History\35"); names are kept as UTF-8, values as the bytes
// found after the first "=". The file is read once at construction; UpdateFile() replaces it atomically
// when something changed. One object belongs to one thread at a time.
class TIniFile {
 public:
  // Reads the file when it exists; a missing or unreadable file gives an empty store.
  explicit TIniFile(const QString &fileName);

  QString FileName() const { return fFileName; }

  QByteArray ReadString(const QString &section, const QString &key, const QByteArray &def = {}) const;
  // Throws Error for a value or name that a line of the file cannot hold (a line break; "=" or a
  // leading "[" or ";" in a key; an empty name).
  void WriteString(const QString &section, const QString &key, const QByteArray &value);

  // Texts stored as their UTF-8 bytes.
  QString ReadUtf8String(const QString &section, const QString &key, const QString &def = {}) const;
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

  bool Modified() const { return fModified; }
  // Writes the file atomically when something changed since it was read or last written.
  // Throws Error when the file cannot be written; the old file then stays as it was.
  void UpdateFile();

 private:
  struct Entry {
    QByteArray key;
    QByteArray value;
  };
  struct Section {
    QByteArray name;
    QList<Entry> entries;
  };

  void Load();
  qsizetype IndexOfSection(const QByteArray &name) const;
  const Section *FindSection(const QString &section) const;
  Section *FindSection(const QString &section);
  const Entry *FindEntry(const QString &section, const QString &key) const;

  QString fFileName;
  QList<Section> fSections;
  bool fModified = false;
};

}  // namespace quorvel
