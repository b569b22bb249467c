/*
 * Keeps INI-like values in an XML document: under the root one element for each internal file, in
 * it the sections, and in these the values as attributes or child elements. SelectInternalFile
 * comes first; it sets the internal file that the reads and writes work with, and they throw while
 * none is selected. Names are normalised on each access, and values pass between bytes and XML
 * text through a code page and an escape for control characters. Changes to values set FChanged,
 * and UpdateFile or the destructor saves them.
 */
#include "common/storage/IniXml.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/text/TextTools.h"
#include "platform/CodePageConversion.h"

namespace quorvel {

namespace {

constexpr int kStoredCodePage = 1252;

std::string Utf8(const QString &text) { return text.toStdString(); }

// pugixml does not check names; a name that XML cannot hold would leave a file that no longer loads.
void CheckXmlName(const QString &name) {
  // Any character from 0x80 on passes. "view3d" is accepted, "3dview" is not, since a digit cannot
  // come first.
  const auto isStart = [](QChar c) { return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80; };
  const auto isPart = [&](QChar c) { return isStart(c) || c.isDigit() || c == u'-' || c == u'.'; };
  bool ok = !name.isEmpty() && isStart(name[0]);
  for (qsizetype i = 1; ok && i < name.size(); ++i) ok = isPart(name[i]);
  if (!ok) throw Error(QStringLiteral("\"%1\" is not a valid XML name").arg(name));
}

// XML 1.0 holds no control characters but tab, line feed and carriage return, not even as character
// references. The others are stored as private-use characters U+E000 + code, which no code page
// conversion of a value gives, so that they read back exactly; files without them read as before.
constexpr char16_t kControlEscapeBase = 0xE000;

bool IsForbiddenControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

std::string ToXmlText(const QString &text) {
  QString escaped = text;
  for (QChar &c : escaped) {
    // 0x01 is stored as U+E001; tab, line feed and carriage return stay as they are.
    if (IsForbiddenControl(c.unicode())) c = QChar(char16_t(kControlEscapeBase + c.unicode()));
  }
  return Utf8(escaped);
}

QString FromXmlText(const char *text) {
  QString value = QString::fromUtf8(text);
  for (QChar &c : value) {
    const char16_t code = c.unicode();
    if (code >= kControlEscapeBase && code < kControlEscapeBase + 0x20 && IsForbiddenControl(code - kControlEscapeBase))
      c = QChar(char16_t(code - kControlEscapeBase));
  }
  return value;
}

// The parse keeps values byte for byte: no line-end or attribute whitespace normalisation.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_eol & ~pugi::parse_wconv_attribute;

}  // namespace

// Defined here, so that the pugixml types stay in this source. The constructor and destructor of
// TINIXML must stand below it, because they create and delete a Document and need the complete
// type.
struct TINIXML::Document {
  pugi::xml_document xml;

  pugi::xml_node Root() { return xml.document_element(); }
  pugi::xml_node InternalFile(const QString &name) { return Root().child(Utf8(name).c_str()); }
};

// Reads and parses the document once. A file that exists but cannot be read or parsed, or is
// nested too deep, ends in an exception; the destructor then does not run, so such a file is not
// written over.
TINIXML::TINIXML(const QString &fileName) : FDoc(std::make_unique<Document>()), FFileName(fileName) {
  const QByteArray bytes = FStored.Read(fileName);
  if (FStored.Unreadable()) throw TUnreadableFileError(FStored.UnreadableMessage());
  if (QFile::exists(fileName)) {
    const pugi::xml_parse_result result = FDoc->xml.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions);
    if (!result)
      throw Error(QStringLiteral("%1: %2 at offset %3")
                      .arg(fileName, QString::fromUtf8(result.description()))
                      .arg(result.offset));
    // The store nests four levels; a deep file would also grow beyond measure in the indented save.
    if (const pugi::xml_node deep = FindTooDeepElement(FDoc->xml))
      throw Error(QStringLiteral("%1: %2 at offset %3").arg(fileName, XmlTooDeepText()).arg(deep.offset_debug()));
  } else {
    FDoc->xml.append_child("Configuration");
  }
}

// Saves changes that are still pending. An exception that left a destructor would end the program,
// so it stops here.
TINIXML::~TINIXML() {
  try {
    UpdateFile();
  } catch (const std::exception &) {
    // Callers that need to know call UpdateFile() themselves.
  }
}

// "Main Window" and "mainwindow" are the same name. Names are written in this form, so
// ReadSections does not give back the caller's spelling.
QString TINIXML::NormalisedName(const QString &name) { return name.toLower().remove(QLatin1Char(' ')); }

void TINIXML::CheckInternalFile() const {
  if (FInternalFile.trimmed().isEmpty()) throw Error(QStringLiteral("Error: Empty Internal INI file!"));
}

// An empty name clears the selection, and later reads and writes throw. A missing internal file
// gets an element at once, but FChanged stays as it is, so selecting alone causes no save.
void TINIXML::SelectInternalFile(const QString &name) {
  FInternalFile = NormalisedName(name);
  if (FInternalFile.trimmed().isEmpty()) return;
  CheckXmlName(FInternalFile);
  if (!FDoc->InternalFile(FInternalFile)) FDoc->Root().append_child(Utf8(FInternalFile).c_str());
  // The code page belongs to the internal file, so it is read anew with each selection; without an
  // entry kSystemAnsiCodePage holds.
  FCodePage = ReadInteger(QStringLiteral("version_info"), QStringLiteral("cp"), kSystemAnsiCodePage);
}

// Removes the internal file with its sections and clears the selection, so SelectInternalFile must
// come before the next access. Returns false, with the selection kept, when there is no such
// element.
bool TINIXML::EraseInternalFile() {
  CheckInternalFile();
  if (!FDoc->Root().remove_child(Utf8(FInternalFile).c_str())) return false;
  FInternalFile.clear();
  FChanged = true;
  return true;
}

QStringList TINIXML::ReadSections() const {
  CheckInternalFile();
  QStringList names;
  for (pugi::xml_node node : FDoc->InternalFile(FInternalFile).children())
    if (node.type() == pugi::node_element) names << QString::fromUtf8(node.name());
  return names;
}

QByteArray TINIXML::ReadString(const QString &section, const QString &key, const QByteArray &def) const {
  CheckInternalFile();
  const pugi::xml_node sectionNode = FDoc->InternalFile(FInternalFile).child(Utf8(NormalisedName(section)).c_str());
  if (!sectionNode) return def;
  const std::string keyName = Utf8(NormalisedName(key));
  if (const pugi::xml_attribute attribute = sectionNode.attribute(keyName.c_str()))
    return WideToCodePage(FromXmlText(attribute.value()), FCodePage);
  if (const pugi::xml_node element = sectionNode.child(keyName.c_str()))
    return WideToCodePage(FromXmlText(element.text().get()), FCodePage);
  return def;
}

qint32 TINIXML::ReadInteger(const QString &section, const QString &key, qint32 def) const {
  const QByteArray text = ReadString(section, key, QByteArray::number(def));
  qint32 value = 0;
  return TryParseInt32(QString::fromLatin1(text), value) ? value : def;
}

bool TINIXML::ReadBool(const QString &section, const QString &key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TINIXML::ReadFloat(const QString &section, const QString &key, double def) const {
  const QByteArray text = ReadString(section, key, QByteArray::number(def, 'g', 17));
  double value = 0;
  const char *end = text.constData() + text.size();
  const auto [ptr, error] = std::from_chars(text.constData(), end, value);
  // The whole text has to be a finite number: "1.5" is read, while "1,5", "1.5 " and "inf" give
  // the default. from_chars ignores the locale.
  if (error != std::errc() || ptr != end || text.isEmpty() || !std::isfinite(value)) return def;
  return value;
}

void TINIXML::WriteString(const QString &section, const QString &key, const QByteArray &value) {
  // An equal value is not written again. A missing key reads as empty here, so writing an empty
  // value creates no key. The call also checks that an internal file is selected.
  if (ReadString(section, key, QByteArray()) == value) return;
  const QString sectionName = NormalisedName(section), keyName = NormalisedName(key);
  CheckXmlName(sectionName);
  CheckXmlName(keyName);
  pugi::xml_node file = FDoc->InternalFile(FInternalFile);
  pugi::xml_node sectionNode = file.child(Utf8(sectionName).c_str());
  if (!sectionNode) sectionNode = file.append_child(Utf8(sectionName).c_str());
  const std::string text = ToXmlText(CodePageToWide(value, kStoredCodePage));
  // A value held in a child element stays there; a new key becomes an attribute.
  if (pugi::xml_node element = sectionNode.child(Utf8(keyName).c_str())) {
    element.text().set(text.c_str());
  } else {
    pugi::xml_attribute attribute = sectionNode.attribute(Utf8(keyName).c_str());
    if (!attribute) attribute = sectionNode.append_attribute(Utf8(keyName).c_str());
    attribute.set_value(text.c_str());
  }
  FChanged = true;
}

void TINIXML::WriteInteger(const QString &section, const QString &key, qint32 value) {
  WriteString(section, key, QByteArray::number(value));
}

void TINIXML::WriteBool(const QString &section, const QString &key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

void TINIXML::WriteFloat(const QString &section, const QString &key, double value) {
  // Fifteen significant digits store 0.1 as 0.1; seventeen would give 0.10000000000000001.
  WriteString(section, key, QByteArray::number(value, 'g', 15));
}

bool TINIXML::DeleteKey(const QString &section, const QString &key) {
  CheckInternalFile();
  pugi::xml_node sectionNode = FDoc->InternalFile(FInternalFile).child(Utf8(NormalisedName(section)).c_str());
  if (!sectionNode) return false;
  const std::string keyName = Utf8(NormalisedName(key));
  bool removed = false;
  if (pugi::xml_node element = sectionNode.child(keyName.c_str()))
    removed = sectionNode.remove_child(element);
  else
    removed = sectionNode.remove_attribute(keyName.c_str());
  if (removed) FChanged = true;
  return removed;
}

// Appends to the list without clearing it and returns how many entries were added. The entries are
// child elements that share the key as their name; a value held as an attribute is not one of
// them.
int TINIXML::ReadList(const QString &section, const QString &key, QByteArrayList &list) const {
  CheckInternalFile();
  const pugi::xml_node sectionNode = FDoc->InternalFile(FInternalFile).child(Utf8(NormalisedName(section)).c_str());
  if (!sectionNode) return 0;
  int count = 0;
  const std::string keyName = Utf8(NormalisedName(key));  // the iterator keeps a pointer to it
  for (pugi::xml_node element : sectionNode.children(keyName.c_str())) {
    list << WideToCodePage(FromXmlText(element.text().get()), kSystemAnsiCodePage);
    ++count;
  }
  return count;
}

// Removes the old elements, then adds one for each entry in list order. The names are checked
// before the first removal, so a bad name leaves the old list. Nothing is compared, so FChanged is
// set even for an equal list.
void TINIXML::WriteList(const QString &section, const QString &key, const QByteArrayList &list) {
  CheckInternalFile();
  const QString sectionName = NormalisedName(section), keyName = NormalisedName(key);
  CheckXmlName(sectionName);
  CheckXmlName(keyName);
  const std::string keyUtf8 = Utf8(keyName);
  pugi::xml_node file = FDoc->InternalFile(FInternalFile);
  pugi::xml_node sectionNode = file.child(Utf8(sectionName).c_str());
  if (sectionNode) {
    if (!sectionNode.child(keyUtf8.c_str())) sectionNode.remove_attribute(keyUtf8.c_str());
    while (pugi::xml_node element = sectionNode.child(keyUtf8.c_str())) sectionNode.remove_child(element);
  } else {
    sectionNode = file.append_child(Utf8(sectionName).c_str());
  }
  for (const QByteArray &entry : list)
    sectionNode.append_child(keyUtf8.c_str()).text().set(ToXmlText(CodePageToWide(entry, kSystemAnsiCodePage)).c_str());
  FChanged = true;
}

// Does nothing without a change. The backup is copied first, while the file still has its earlier
// content.
void TINIXML::UpdateFile() {
  if (!FChanged) return;
  if (QFile::exists(FFileName)) {
    const QString backup = FFileName + QStringLiteral(".bak");
    CopyFileOver(FFileName, backup);  // a failed copy does not stop the save
  }
  // After EraseInternalFile without a new selection there is no internal file to mark; the
  // document is saved all the same.
  if (!FInternalFile.trimmed().isEmpty())
    WriteInteger(QStringLiteral("version_info"), QStringLiteral("cp"), kStoredCodePage);
  std::ostringstream out;
  FDoc->xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  FStored.Write(FFileName, QByteArray::fromStdString(out.str()));
  // Cleared after Write, so an exception leaves the change pending and the destructor tries to
  // save again.
  FChanged = false;
}

}  // namespace quorvel
