/*
 * Parses an INI file into blocks of lines, answers reads from hash indexes over them and writes
 * the text out again. Load fills the blocks once, from the constructor; a write that alters
 * something sets FModified, and UpdateFile then renders and saves the blocks. No destructor does
 * this, so changes not followed by UpdateFile are lost. The indexes hold positions in FBlocks and
 * in each block's lines, which is why a deleted key or section is flagged rather than taken out
 * and new ones go to the end.
 */
#include "common/storage/IniFile.h"

#include "common/base/Errors.h"

#include "platform/CodePageConversion.h"

namespace quorvel {

namespace {

// Bytes above 0x7F pass unchanged, so UTF-8 names stay valid, but "Ä" and "ä" are different names.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The key of a "key=value" line; empty for a comment or a line without "=".
QByteArray KeyOfLine(const QByteArray &raw) {
  const qsizetype eq = raw.indexOf('=');
  if (eq < 0 || raw.trimmed().startsWith(';')) return {};
  return raw.left(eq).trimmed();
}

bool HasLineBreak(const QByteArray &bytes) { return bytes.contains('\n') || bytes.contains('\r'); }

// What follows "=": blanks after the sign are not part of the value, the line's carriage return neither.
QByteArray ValueOf(QByteArray text) {
  if (text.endsWith('\r')) text.chop(1);
  qsizetype start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.mid(start);
}

// Takes the sign first, then the base mark, then the digits: "-$1F" gives -31 and "0x10" gives 16.
// Text such as "12a" gives nullopt, which ReadInteger turns into the default.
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
  // toLongLong takes a sign of its own, so without this test "--5" would read as 5.
  if (text.isEmpty() || text.startsWith('-') || text.startsWith('+')) return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) { Load(); }

QByteArray TIniFile::Folded(const QByteArray &name) {
  QByteArray folded = name;
  for (char &c : folded) c = AsciiLower(c);
  return folded;
}

// Adds the block at the end and enters its index under the folded name; a repeated section shares
// one list and appears once in FSectionOrder. The returned reference holds until FBlocks next
// grows, because a vector may then move its elements.
TIniFile::Block &TIniFile::NewBlock(const QByteArray &name) {
  const QByteArray folded = Folded(name);
  QList<qsizetype> &blocks = FSections[folded];
  if (blocks.isEmpty()) FSectionOrder.append(folded);
  blocks.append(static_cast<qsizetype>(FBlocks.size()));
  FBlocks.push_back({name, '[' + name + ']', {}, {}, false});
  return FBlocks.back();
}

// Splits the text at line feeds and leaves the carriage returns on the raw lines, so that a file
// with mixed line breaks keeps them in a save. Each line goes into the current block, and a line
// with a new key is also entered in that block's index.
void TIniFile::Load() {
  QByteArray content = FStored.Read(FFileName);
  if (content.startsWith("\xEF\xBB\xBF")) {
    FBom = true;
    content.remove(0, 3);
  }
  if (content.isEmpty()) return;
  const qsizetype firstBreak = content.indexOf('\n');
  // The first break decides for the lines that the program adds later.
  FLineBreak = firstBreak > 0 && content[firstBreak - 1] == '\r' ? "\r\n" : "\n";
  FFinalBreak = content.endsWith('\n');
  if (FFinalBreak) content.chop(1);

  Block *current = nullptr;
  QByteArray currentFolded;
  // split gives at least one piece even for empty text, so FBlocks is not empty after the loop,
  // where back() needs a block.
  for (const QByteArray &raw : content.split('\n')) {
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.startsWith('[') && trimmed.contains(']')) {
      // The name ends at the last "]": "[a]b]" names the section "a]b".
      const QByteArray name = trimmed.mid(1, trimmed.lastIndexOf(']') - 1).trimmed();
      current = &NewBlock(name);
      current->header = raw;
      currentFolded = Folded(name);
      continue;
    }
    if (!current) {
      FBlocks.push_back({});
      current = &FBlocks.back();
    }
    Line line{raw, {}, {}, false};
    // Lines above the first section, comments and lines without a key are only kept.
    if (!current->header.isEmpty()) {
      // The lookup below covers earlier blocks of the same section too. With x=1 under [A] and X=2
      // under a later [a], the second line gets no key and is kept as text; reading x gives 1.
      const QByteArray key = KeyOfLine(raw);
      const QByteArray folded = Folded(key);
      // The first of several equal keys of a section holds, as the reads see it.
      if (!key.isEmpty() && FindFolded(currentFolded, folded).block < 0) {
        line.key = key;
        line.value = ValueOf(raw.mid(raw.indexOf('=') + 1));
        current->keys.insert(folded, static_cast<qsizetype>(current->lines.size()));
      }
    }
    current->lines.push_back(std::move(line));
  }
  // Lines past this count were added later; Render places them apart from those read.
  for (Block &block : FBlocks) block.originalCount = static_cast<qsizetype>(block.lines.size());
  FLoadedBlocks = static_cast<qsizetype>(FBlocks.size());
  FLastLine = {static_cast<qsizetype>(FBlocks.size()) - 1, static_cast<qsizetype>(FBlocks.back().lines.size()) - 1};
  // The last line gets the file's line break when lines follow it; Render drops it again otherwise.
  if (!FFinalBreak && FLineBreak == "\r\n" && FLastLine.line >= 0)
    FBlocks.back().lines[static_cast<size_t>(FLastLine.line)].raw += '\r';
}

// Null for an unknown section. The pointer goes into FSections, so it must not be kept across
// NewBlock or EraseSection.
const QList<qsizetype> *TIniFile::BlocksOf(const QString &section) const {
  const auto found = FSections.constFind(Folded(section.toUtf8().trimmed()));
  return found == FSections.cend() ? nullptr : &found.value();
}

TIniFile::Position TIniFile::FindLine(const QString &section, const QString &key) const {
  return FindFolded(Folded(section.toUtf8().trimmed()), Folded(key.toUtf8().trimmed()));
}

// Searches the blocks of a section in file order and takes the first that knows the key, so a
// section split over the file reads as one. A block of -1 means not found; callers test it before
// they use the indexes.
TIniFile::Position TIniFile::FindFolded(const QByteArray &section, const QByteArray &folded) const {
  const auto blocks = FSections.constFind(section);
  if (blocks == FSections.cend()) return {};
  for (const qsizetype b : blocks.value()) {
    const auto found = FBlocks[static_cast<size_t>(b)].keys.constFind(folded);
    if (found != FBlocks[static_cast<size_t>(b)].keys.cend()) return {b, found.value()};
  }
  return {};
}

const TIniFile::Line *TIniFile::FindEntry(const QString &section, const QString &key) const {
  const Position at = FindLine(section, key);
  return at.block < 0 ? nullptr : &FBlocks[static_cast<size_t>(at.block)].lines[static_cast<size_t>(at.line)];
}

QByteArray TIniFile::ReadString(const QString &section, const QString &key, const QByteArray &def) const {
  const Line *entry = FindEntry(section, key);
  return entry ? entry->value : def;
}

// Checks the names and the value before it touches anything, so a throw leaves the store as it
// was. The typed writes all end here.
void TIniFile::WriteString(const QString &section, const QString &key, const QByteArray &value) {
  const QByteArray sectionName = section.toUtf8().trimmed();
  const QByteArray keyName = key.toUtf8().trimmed();
  if (sectionName.isEmpty() || HasLineBreak(sectionName))
    throw Error(QStringLiteral("The INI section name \"%1\" cannot be stored.").arg(section));
  if (keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains('=') || keyName.startsWith('[') ||
      keyName.startsWith(';'))
    throw Error(QStringLiteral("The INI key name \"%1\" cannot be stored.").arg(key));
  if (HasLineBreak(value))
    throw Error(QStringLiteral("The value of the INI key \"%1\" holds a line break.").arg(key));

  const Position at = FindLine(section, key);
  if (at.block >= 0) {
    Line &line = FBlocks[static_cast<size_t>(at.block)].lines[static_cast<size_t>(at.line)];
    // An equal value changes nothing, so the line keeps its text and no save is caused. Writing 2
    // over "Key = 1" gives "Key=2": the spelling stays, the blanks go.
    if (line.value != value) {
      line.value = value;
      line.raw = line.key + '=' + value + (FLineBreak == "\r\n" ? "\r" : "");
      FModified = true;
    }
    return;
  }
  // A new key of a split section goes to its last block; an unknown section gets a new block at
  // the end.
  const QList<qsizetype> *blocks = BlocksOf(section);
  Block &block = blocks ? FBlocks[static_cast<size_t>(blocks->last())] : NewBlock(sectionName);
  if (!blocks && FLineBreak == "\r\n") block.header += '\r';
  block.keys.insert(Folded(keyName), static_cast<qsizetype>(block.lines.size()));
  block.lines.push_back({keyName + '=' + value + (FLineBreak == "\r\n" ? "\r" : ""), keyName, value, false});
  FModified = true;
}

QString TIniFile::ReadUtf8String(const QString &section, const QString &key, const QString &def) const {
  const Line *entry = FindEntry(section, key);
  return entry ? QString::fromUtf8(entry->value) : def;
}

QString TIniFile::ReadAnsiString(const QString &section, const QString &key, const QString &def) const {
  const Line *entry = FindEntry(section, key);
  if (!entry) return def;
  return Utf8OrAnsiToWide(entry->value);
}

void TIniFile::WriteUtf8String(const QString &section, const QString &key, const QString &value) {
  WriteString(section, key, value.toUtf8());
}

qint64 TIniFile::ReadInteger(const QString &section, const QString &key, qint64 def) const {
  const Line *entry = FindEntry(section, key);
  if (!entry) return def;
  return ParseInteger(entry->value).value_or(def);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, qint64 value) {
  WriteString(section, key, QByteArray::number(value));
}

// "2" is true; a word such as "yes" is no integer and gives the default.
bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const {
  const Line *entry = FindEntry(section, key);
  if (!entry) return def;
  bool ok = false;
  const double value = entry->value.trimmed().toDouble(&ok);
  return ok ? value : def;
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value) {
  WriteString(section, key, QByteArray::number(value, 'g', 17));
}

std::optional<QByteArray> TIniFile::ReadBinary(const QString &section, const QString &key) const {
  const Line *entry = FindEntry(section, key);
  if (!entry) return std::nullopt;
  const QByteArray text = entry->value.trimmed();
  QByteArray bytes;
  bytes.reserve(text.size() / 2);
  // A single digit left at the end is ignored: "41425" gives the two bytes 0x41 and 0x42. An empty
  // value gives an empty array, not nullopt, so IniReadStream goes on after it.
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
  for (const QByteArray &folded : FSectionOrder)
    names.append(QString::fromUtf8(FBlocks[static_cast<size_t>(FSections.value(folded).first())].name));
  return names;
}

QStringList TIniFile::ReadSection(const QString &section) const {
  QStringList keys;
  if (const QList<qsizetype> *blocks = BlocksOf(section))
    for (const qsizetype b : *blocks)
      for (const Line &line : FBlocks[static_cast<size_t>(b)].lines)
        if (!line.key.isEmpty() && !line.removed) keys.append(QString::fromUtf8(line.key));
  return keys;
}

QList<QByteArray> TIniFile::ReadSectionValues(const QString &section) const {
  QList<QByteArray> lines;
  if (const QList<qsizetype> *blocks = BlocksOf(section))
    for (const qsizetype b : *blocks)
      for (const Line &line : FBlocks[static_cast<size_t>(b)].lines)
        if (!line.key.isEmpty() && !line.removed) lines.append(line.key + '=' + line.value);
  return lines;
}

// A section whose keys were all deleted still exists; its name goes with EraseSection or Clear.
bool TIniFile::SectionExists(const QString &section) const { return BlocksOf(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
  return FindEntry(section, key) != nullptr;
}

bool TIniFile::DeleteKey(const QString &section, const QString &key) {
  const Position at = FindLine(section, key);
  if (at.block < 0) return false;
  Block &block = FBlocks[static_cast<size_t>(at.block)];
  Line &line = block.lines[static_cast<size_t>(at.line)];
  const QByteArray folded = Folded(line.key);
  block.keys.remove(folded);
  // Later copies of the key, which reads pass over, would hold once the file is read again.
  for (const qsizetype b : *BlocksOf(section))
    for (Line &other : FBlocks[static_cast<size_t>(b)].lines)
      if (Folded(KeyOfLine(other.raw)) == folded) other.removed = true;
  FModified = true;
  return true;
}

// Removes each block of the name. The name also leaves FSections, so a later WriteString starts a
// new block at the end of the file instead of reviving the old lines.
void TIniFile::EraseSection(const QString &section) {
  const QByteArray folded = Folded(section.toUtf8().trimmed());
  const auto found = FSections.find(folded);
  if (found == FSections.end()) return;
  for (const qsizetype b : found.value()) FBlocks[static_cast<size_t>(b)].removed = true;
  FSections.erase(found);
  FSectionOrder.removeOne(folded);
  FModified = true;
}

void TIniFile::Clear() {
  if (FBlocks.empty()) return;
  FBlocks.clear();
  FSections.clear();
  FSectionOrder.clear();
  FLastLine = {};
  FLoadedBlocks = 0;
  FModified = true;
}

// Puts the file together from the blocks and lines that are not removed. Raw lines carry their own
// carriage return, so a line feed after each is enough to restore them.
QByteArray TIniFile::Render() const {
  QByteArray content = FBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  const QByteArray lineBreak = "\n";
  bool lastBlank = true;  // no empty line before the first section
  const auto put = [&](const QByteArray &raw) {
    content += raw + lineBreak;
    lastBlank = raw.trimmed().isEmpty();
  };
  for (size_t b = 0; b < FBlocks.size(); ++b) {
    const Block &block = FBlocks[b];
    if (block.removed) continue;
    // Blocks the program added are set off by an empty line unless one is already there; blocks
    // read keep their own spacing.
    const bool isNew = static_cast<qsizetype>(b) >= FLoadedBlocks;
    if (isNew && !lastBlank) put(FLineBreak == "\r\n" ? "\r" : "");
    if (!block.header.isEmpty()) put(block.header);
    // Keys added to a section go after its last line that is not empty.
    qsizetype insertAt = block.originalCount;
    while (insertAt > 0 && block.lines[static_cast<size_t>(insertAt - 1)].raw.trimmed().isEmpty()) --insertAt;
    const auto emitLines = [&](qsizetype from, qsizetype to) {
      for (qsizetype i = from; i < to; ++i) {
        const Line &line = block.lines[static_cast<size_t>(i)];
        if (!line.removed) put(line.raw);
      }
    };
    // Lines read, then lines added, then the empty lines that ended the block. With a=1, b=2 and
    // an empty line read, an added c=3 comes after b=2 and the next section stays set off.
    emitLines(0, insertAt);
    emitLines(block.originalCount, static_cast<qsizetype>(block.lines.size()));
    emitLines(insertAt, block.originalCount);
  }
  // A file that ended without a line break keeps it so while its last line is still the last one.
  if (!FFinalBreak && FLastLine.block >= 0 && content.endsWith(lineBreak)) {
    const Block &block = FBlocks[static_cast<size_t>(FLastLine.block)];
    const Line &line = block.lines[static_cast<size_t>(FLastLine.line)];
    if (!line.removed && !block.removed && content.endsWith(line.raw + lineBreak))
      content.chop(FLineBreak == "\r\n" && line.raw.endsWith('\r') ? 2 : 1);
  }
  return content;
}

void TIniFile::UpdateFile() {
  if (!FModified) return;
  FStored.Write(FFileName, Render());
  // Reached only when Write did not throw, so after a failed save the next call tries again.
  FModified = false;
}

}  // namespace quorvel
