/*
 * Keeps an INI file as an ordered list of sections, each with an ordered list of raw key and value
 * bytes. Loading fills the list once, the accessors work on memory only, and UpdateFile turns the
 * list back into text. Typed reads look their entry up through FindEntry and convert its bytes;
 * typed writes format their value and pass through WriteString, which checks names and sets the
 * modified flag. Blank lines and comment lines are not stored, so a rewritten file holds only
 * sections and keys.
 */
#include "common/IniFile.h"

#include "common/Errors.h"

#include <QFile>
#include <QSaveFile>

namespace quorvel {

namespace {

// Changes only A to Z and ignores the locale. Bytes of multi-byte UTF-8 characters pass unchanged,
// so names that differ in the case of an accented letter are different names.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool SameName(const QByteArray &a, const QByteArray &b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool HasLineBreak(const QByteArray &bytes) { return bytes.contains('\n') || bytes.contains('\r'); }

// Takes the sign first, then the base prefix, then the digits: "-$1F" gives -31 and "0x10" gives
// 16. Digits that overflow 64 bits give nullopt, like any other malformed text.
std::optional<qint64> ParseInteger(QByteArray text) {
  text = text.trimmed();
  bool negative = false;
  if (text.startsWith('-') || text.startsWith('+')) {
    negative = text.startsWith('-');
    text.remove(0, 1);
  }
  int base = 10;
  if (text.startsWith('$')) {
    base = 16;
    text.remove(0, 1);
  } else if (text.startsWith("0x") || text.startsWith("0X")) {
    base = 16;
    text.remove(0, 2);
  }
  // Refuses a second sign, which toLongLong would accept by itself: "--5" would otherwise come out
  // as 5. A bare "$" or "-" ends here as empty text.
  if (text.isEmpty() || text.startsWith('-') || text.startsWith('+')) return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

TIniFile::TIniFile(const QString &fileName) : fFileName(fileName) { Load(); }

void TIniFile::Load() {
  QFile file(fFileName);
  if (fFileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  QByteArray content = file.readAll();
  // A UTF-8 byte order mark would stand before the "[" of the first line and keep that header from
  // being recognised.
  if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);

  // An index rather than a pointer, because appending a section can move the list's elements. It
  // is -1 until the first header, and key lines before that are dropped.
  qsizetype current = -1;
  for (QByteArray line : content.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';')) continue;
    if (trimmed.startsWith('[')) {
      // The last "]" closes the header, so a name may contain one itself: "[a]b]" gives "a]b".
      const qsizetype close = trimmed.lastIndexOf(']');
      if (close < 0) continue;
      const QByteArray name = trimmed.mid(1, close - 1).trimmed();
      // A header that repeats an earlier name continues that section, so its keys join the ones
      // already there.
      current = IndexOfSection(name);
      if (current < 0) {
        fSections.append({name, {}});
        current = fSections.size() - 1;
      }
      continue;
    }
    // Splits the untrimmed line at its first "=", so the value keeps its spaces and further equal
    // signs: "a = b=c" gives the key "a" and the value " b=c".
    const qsizetype eq = line.indexOf('=');
    if (current < 0 || eq < 0) continue;
    const QByteArray key = line.left(eq).trimmed();
    if (key.isEmpty()) continue;
    // The first of several equal keys holds, as the reads see it.
    bool known = false;
    QList<Entry> &entries = fSections[current].entries;
    for (const Entry &entry : entries) known = known || SameName(entry.key, key);
    if (!known) entries.append({key, line.mid(eq + 1)});
  }
}

qsizetype TIniFile::IndexOfSection(const QByteArray &name) const {
  for (qsizetype i = 0; i < fSections.size(); ++i)
    if (SameName(fSections[i].name, name)) return i;
  return -1;
}

// Trims the name as loading does, so both sides compare alike. The pointer holds only until
// sections are added or removed.
const TIniFile::Section *TIniFile::FindSection(const QString &section) const {
  const qsizetype i = IndexOfSection(section.toUtf8().trimmed());
  return i < 0 ? nullptr : &fSections[i];
}

TIniFile::Section *TIniFile::FindSection(const QString &section) {
  // as_const selects the const overload; without it this function would call itself without end.
  return const_cast<Section *>(std::as_const(*this).FindSection(section));
}

const TIniFile::Entry *TIniFile::FindEntry(const QString &section, const QString &key) const {
  const Section *s = FindSection(section);
  if (!s) return nullptr;
  const QByteArray name = key.toUtf8().trimmed();
  for (const Entry &entry : s->entries)
    if (SameName(entry.key, name)) return &entry;
  return nullptr;
}

QByteArray TIniFile::ReadString(const QString &section, const QString &key, const QByteArray &def) const {
  const Entry *entry = FindEntry(section, key);
  return entry ? entry->value : def;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QByteArray &value) {
  // The checks run before the store is touched, so a throw leaves it unchanged.
  const QByteArray sectionName = section.toUtf8().trimmed();
  const QByteArray keyName = key.toUtf8().trimmed();
  if (sectionName.isEmpty() || HasLineBreak(sectionName))
    throw Error(QStringLiteral("The INI section name \"%1\" cannot be stored.").arg(section));
  // Such keys would not survive a reload: "=" would move the split point, and a leading "[" or ";"
  // would turn the line into a header or a comment.
  if (keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains('=') || keyName.startsWith('[') ||
      keyName.startsWith(';'))
    throw Error(QStringLiteral("The INI key name \"%1\" cannot be stored.").arg(key));
  if (HasLineBreak(value))
    throw Error(QStringLiteral("The value of the INI key \"%1\" holds a line break.").arg(key));

  Section *s = FindSection(section);
  if (!s) {
    fSections.append({sectionName, {}});
    // The pointer is taken after the append, which may have moved the elements.
    s = &fSections.last();
  }
  for (Entry &entry : s->entries) {
    if (SameName(entry.key, keyName)) {
      // Writing an equal value leaves the flag alone, so UpdateFile can skip the disk. The key
      // keeps the spelling it was first stored with.
      if (entry.value != value) {
        entry.value = value;
        fModified = true;
      }
      return;
    }
  }
  s->entries.append({keyName, value});
  fModified = true;
}

QString TIniFile::ReadUtf8String(const QString &section, const QString &key, const QString &def) const {
  const Entry *entry = FindEntry(section, key);
  return entry ? QString::fromUtf8(entry->value) : def;
}

void TIniFile::WriteUtf8String(const QString &section, const QString &key, const QString &value) {
  WriteString(section, key, value.toUtf8());
}

qint64 TIniFile::ReadInteger(const QString &section, const QString &key, qint64 def) const {
  const Entry *entry = FindEntry(section, key);
  if (!entry) return def;
  return ParseInteger(entry->value).value_or(def);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, qint64 value) {
  WriteString(section, key, QByteArray::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
  // Text that is no integer, such as "true", yields the default, which travels through ReadInteger
  // as 1 or 0.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const {
  const Entry *entry = FindEntry(section, key);
  if (!entry) return def;
  bool ok = false;
  const double value = entry->value.trimmed().toDouble(&ok);
  return ok ? value : def;
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value) {
  // Seventeen significant digits are enough to read back the same double; 0.1 is stored as
  // 0.10000000000000001.
  WriteString(section, key, QByteArray::number(value, 'g', 17));
}

std::optional<QByteArray> TIniFile::ReadBinary(const QString &section, const QString &key) const {
  const Entry *entry = FindEntry(section, key);
  if (!entry) return std::nullopt;
  const QByteArray text = entry->value.trimmed();
  QByteArray bytes;
  bytes.reserve(text.size() / 2);
  // Steps by whole pairs and ignores an odd last digit: "0AFF1" gives the two bytes 0A and FF.
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    bool ok = false;
    const uint value = text.mid(i, 2).toUInt(&ok, 16);
    if (!ok) break;
    bytes.append(static_cast<char>(value));
  }
  return bytes;
}

void TIniFile::WriteBinary(const QString &section, const QString &key, const QByteArray &bytes) {
  WriteString(section, key, bytes.toHex().toUpper());
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  for (const Section &s : fSections) names.append(QString::fromUtf8(s.name));
  return names;
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  if (const Section *s = FindSection(section))
    for (const Entry &entry : s->entries) keys.append(QString::fromUtf8(entry.key));
  return keys;
}

QList<QByteArray> TIniFile::ReadSectionValues(const QString &section) const {
  QList<QByteArray> lines;
  if (const Section *s = FindSection(section))
    for (const Entry &entry : s->entries) lines.append(entry.key + '=' + entry.value);
  return lines;
}

bool TIniFile::SectionExists(const QString &section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  return FindEntry(section, key) != nullptr;
}

// Removing the last key leaves its section in place, and it is still written as a bare header.
bool TIniFile::DeleteKey(const QString &section, const QString &key) {
  Section *s = FindSection(section);
  if (!s) return false;
  const QByteArray name = key.toUtf8().trimmed();
  for (qsizetype i = 0; i < s->entries.size(); ++i) {
    if (SameName(s->entries[i].key, name)) {
      s->entries.removeAt(i);
      fModified = true;
      return true;
    }
  }
  return false;
}

void TIniFile::EraseSection(const QString &section) {
  const qsizetype i = IndexOfSection(section.toUtf8().trimmed());
  if (i < 0) return;
  fSections.removeAt(i);
  fModified = true;
}

void TIniFile::Clear() {
  // An empty store has nothing to clear, so it does not count as changed.
  if (fSections.isEmpty()) return;
  fSections.clear();
  fModified = true;
}

void TIniFile::UpdateFile() {
  // Without a change the file on disk is not touched and keeps its comments and layout.
  if (!fModified) return;
  QByteArray content;
  for (const Section &s : fSections) {
    // Puts a blank line between sections but none before the first. Lines end in LF whatever the
    // file used before.
    if (!content.isEmpty()) content += '\n';
    content += '[' + s.name + "]\n";
    for (const Entry &entry : s.entries) content += entry.key + '=' + entry.value + '\n';
  }
  QSaveFile file(fFileName);
  // QSaveFile writes to a temporary file and replaces the target at commit; when an earlier step
  // fails, its destructor discards the temporary file. The flag is cleared only after the commit,
  // so a call after a failure tries again.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    throw Error(QStringLiteral("The INI file \"%1\" cannot be written: %2").arg(fFileName, file.errorString()));
  fModified = false;
}

}  // namespace quorvel
