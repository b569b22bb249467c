/*
 * Builds a searchable database of tag tables, either from XML or from its own binary cache form.
 * Both ways fill the language list and the tables and then run BuildIndex, which derives the tag
 * index and the lower-case name sets that the lookups use. Descriptions refer to a language by its
 * position in the language list, so that list must keep its order for as long as the tables live.
 * The cache holds the tables, languages and listed groups but none of the derived data.
 */
#include "exiftool/ExifToolLanguageItems.h"

#include "common/base/Errors.h"
#include "common/storage/XmlDepthLimit.h"

#include <QDataStream>
#include <QIODevice>

#include <functional>

#include <pugixml.hpp>

namespace quorvel {

namespace {

// A missing attribute gives an empty string, just like an empty one; the group fallback for tags
// relies on this.
QString Attribute(const pugi::xml_node &node, const char *name) {
  return QString::fromUtf8(node.attribute(name).value());
}

// Walks the document's elements in document order; the current table and tag carry over into the
// elements that follow. pugixml keeps the walk's place in the tree, not on the stack.
struct TWalker : pugi::xml_tree_walker {
  TWalker(std::vector<TExifToolLanguageTable> &tables, std::function<std::uint16_t(const QString &)> language)
      : Tables(tables), Language(std::move(language)) {}

  std::vector<TExifToolLanguageTable> &Tables;
  std::function<std::uint16_t(const QString &)> Language;
  // Table and Tag point at the last elements of growing vectors. Each is set again right after the
  // push_back that could move its target.
  TExifToolLanguageTable *Table = nullptr;
  TExifToolLanguageTag *Tag = nullptr;

  // Returning true keeps the traversal going, so elements that are not recognised are passed over
  // while their children are still visited.
  bool for_each(pugi::xml_node &node) override {
    if (node.type() != pugi::node_element) return true;
    const std::string_view name = node.name();
    if (name == "table") {
      TExifToolLanguageTable table;
      table.Name = Attribute(node, "name");
      table.G0 = Attribute(node, "g0");
      table.G1 = Attribute(node, "g1");
      table.G2 = Attribute(node, "g2");
      Tables.push_back(std::move(table));
      Table = &Tables.back();
      // Without this reset, a description could still reach a tag of the previous table.
      Tag = nullptr;
    } else if (name == "tag" && Table) {
      TExifToolLanguageTag tag;
      tag.Name = Attribute(node, "name");
      tag.Id = Attribute(node, "id");
      tag.G0 = Attribute(node, "g0");
      tag.G1 = Attribute(node, "g1");
      tag.G2 = Attribute(node, "g2");
      // Each group falls back by itself: a tag that gives only g2 keeps it and takes g0 and g1
      // from its table.
      if (tag.G0.isEmpty()) tag.G0 = Table->G0;
      if (tag.G1.isEmpty()) tag.G1 = Table->G1;
      if (tag.G2.isEmpty()) tag.G2 = Table->G2;
      Table->Tags.push_back(std::move(tag));
      Tag = &Table->Tags.back();
    } else if (name == "desc") {
      const QString language = Attribute(node, "lang");
      const QString text = QString::fromUtf8(node.child_value());
      // The parent decides who owns the text; a desc below any other element is ignored.
      // Language() runs only for a description that is kept, so a code without one never enters
      // the language list.
      const std::string_view parent = node.parent().name();
      if (!language.isEmpty() && !text.isEmpty()) {
        if (parent == "table" && Table) Table->Descriptions.push_back({Language(language), text});
        if (parent == "tag" && Tag) Tag->Descriptions.push_back({Language(language), text});
      }
    }
    return true;
  }
};

constexpr quint32 kCacheMagic = 0x51565444;  // "QVTD"
// Serialize and Deserialize must change together, and this number with them: Deserialize refuses a
// cache that carries another one.
constexpr quint32 kCacheFormat = 2;

[[noreturn]] void Damaged() { throw Error(QStringLiteral("the tag database cache is damaged")); }

// QDataStream does not throw on a short read but sets its status, so this has to follow the reads
// before their values are used.
void Check(const QDataStream &stream) {
  if (stream.status() != QDataStream::Ok) Damaged();
}

// The fewest bytes an element takes in the cache: a string is at least its 4-byte length, a
// description its language and a string, a table or tag its strings and counts.
constexpr qint64 kStringBytes = 4;
constexpr qint64 kDescriptionBytes = 2 + kStringBytes;
// Five strings and the description count: 5 * 4 + 4 = 24 bytes.
constexpr qint64 kTagBytes = 5 * kStringBytes + 4;
constexpr qint64 kTableBytes = 4 * kStringBytes + 4 + 4;

// A count read from the cache, bounded by the elements the bytes left can hold. The caller still
// reads element by element: a count is only an upper bound, never the size of one allocation.
quint32 ReadCount(QDataStream &stream, qint64 elementBytes) {
  quint32 count = 0;
  stream >> count;
  Check(stream);
  // With 60 bytes left and 24 per tag, a count of 2 passes and 3 is refused before any tag is
  // read.
  if (count > stream.device()->bytesAvailable() / elementBytes) Damaged();
  return count;
}

// Reads by hand what QDataStream writes for a QStringList, so that the count is checked before it
// drives the loop.
QStringList ReadStrings(QDataStream &stream) {
  const quint32 count = ReadCount(stream, kStringBytes);
  QStringList strings;
  for (quint32 i = 0; i < count; ++i) {
    QString text;
    stream >> text;
    Check(stream);
    strings.append(text);
  }
  return strings;
}

void WriteDescriptions(QDataStream &stream, const std::vector<TExifToolDescription> &descriptions) {
  stream << static_cast<quint32>(descriptions.size());
  for (const TExifToolDescription &description : descriptions) stream << description.Language << description.Text;
}

void ReadDescriptions(QDataStream &stream, std::vector<TExifToolDescription> &descriptions, int languageCount) {
  const quint32 count = ReadCount(stream, kDescriptionBytes);
  for (quint32 i = 0; i < count; ++i) {
    TExifToolDescription description;
    stream >> description.Language >> description.Text;
    Check(stream);
    // With three languages, indices 0 to 2 pass and 3 is refused, so each stored index has an
    // entry in the language list.
    if (description.Language >= languageCount) Damaged();
    descriptions.push_back(std::move(description));
  }
}

}  // namespace

// " ZH-CN " and "zh" both become "zh_cn". Lower-casing comes before the "zh" test, so "ZH" is
// caught as well.
QString NormalizeExifToolLanguage(const QString &code) {
  QString result = code.trimmed().toLower();
  result.replace(QLatin1Char('-'), QLatin1Char('_'));
  if (result == QLatin1String("zh")) result = QStringLiteral("zh_cn");
  return result;
}

// Codes are compared exactly as spelled, and a new one is appended, so indices already stored in
// descriptions keep their meaning.
std::uint16_t TExifToolLanguageItems::LanguageIndex(const QString &code) {
  const int found = FLanguages.indexOf(code);
  if (found >= 0) return static_cast<std::uint16_t>(found);
  FLanguages.append(code);
  return static_cast<std::uint16_t>(FLanguages.size() - 1);
}

bool TExifToolLanguageItems::LoadFromXml(const QByteArray &xml) {
  pugi::xml_document document;
  // A document cut short still yields the tables before the fault.
  const pugi::xml_parse_result parsed = document.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), pugi::parse_default, pugi::encoding_utf8);
  TWalker walker(FTables, [this](const QString &code) { return LanguageIndex(code); });
  document.traverse(walker);
  // The index is built before the result is known, so the tables that were read can be searched
  // even when this returns false.
  BuildIndex();
  return static_cast<bool>(parsed) && !FindTooDeepElement(document);
}

void TExifToolLanguageItems::BuildIndex() {
  FIndex.clear();
  FTagNames.clear();
  FGroupNames.clear();
  // Most tags have their table's groups: only another one is added (the start loads this from the cache).
  const auto addGroup = [this](const QString &group, const QString &tableGroup) {
    // Passing an empty tableGroup, as the loop does for the table's own groups, adds every group
    // that is not empty.
    if (!group.isEmpty() && group != tableGroup) FGroupNames.insert(group.toLower());
  };
  for (int table = 0; table < TableCount(); ++table) {
    const TExifToolLanguageTable &owner = FTables[static_cast<size_t>(table)];
    for (const QString *group : {&owner.G0, &owner.G1, &owner.G2}) addGroup(*group, QString());
    for (int tag = 0; tag < static_cast<int>(owner.Tags.size()); ++tag) {
      const TExifToolLanguageTag &entry = owner.Tags[static_cast<size_t>(tag)];
      // Tables and tags are visited in order, which gives FindTags its document order. The key
      // keeps its case here, while the name set below is in lower case.
      FIndex[entry.Name].emplace_back(table, tag);
      FTagNames.insert(entry.Name.toLower());
      addGroup(entry.G0, owner.G0);
      addGroup(entry.G1, owner.G1);
      addGroup(entry.G2, owner.G2);
    }
  }
  // The clear above also removed the names AddListedGroups had inserted, so they are put back from
  // the kept list.
  for (const QString &group : FListedGroups) FGroupNames.insert(group.toLower());
}

void TExifToolLanguageItems::AddListedGroups(const QStringList &groups) {
  FListedGroups += groups;
  for (const QString &group : groups) FGroupNames.insert(group.toLower());
}

QString TExifToolLanguageItems::FindLanguage(const QString &code) const {
  const QString wanted = NormalizeExifToolLanguage(code);
  for (const QString &language : FLanguages)
    if (NormalizeExifToolLanguage(language) == wanted) return language;
  return QString();
}

int TExifToolLanguageItems::TagCount() const {
  int count = 0;
  for (const TExifToolLanguageTable &table : FTables) count += static_cast<int>(table.Tags.size());
  return count;
}

// The result points into the index and is valid only until BuildIndex runs again.
const std::vector<std::pair<int, int>> *TExifToolLanguageItems::FindTags(const QString &tagName) const {
  const auto found = FIndex.find(tagName);
  return found == FIndex.end() ? nullptr : &found->second;
}

// An empty group matches every tag; otherwise the comparison is case-sensitive, unlike KnowsGroup.
bool TExifToolLanguageItems::GroupMatches(const TExifToolLanguageTag &tag, const QString &group) {
  return group.isEmpty() || group == tag.G0 || group == tag.G1 || group == tag.G2;
}

QString TExifToolLanguageItems::GetDescription(const QString &group, const QString &tagName,
                                               const QString &language) const {
  const auto *tags = FindTags(tagName);
  if (!tags) return tagName;
  const QString wanted = NormalizeExifToolLanguage(language);
  // -1 stands for a language the database lacks. It can't equal a description's unsigned index, so
  // such a language simply never matches.
  int wantedIndex = -1;
  int englishIndex = -1;
  for (int i = 0; i < FLanguages.size(); ++i) {
    const QString code = NormalizeExifToolLanguage(FLanguages[i]);
    if (code == wanted) wantedIndex = i;
    if (code == QLatin1String("en")) englishIndex = i;
  }
  for (const auto &[tableIndex, tagIndex] : *tags) {
    const TExifToolLanguageTag &tag = FTables[static_cast<size_t>(tableIndex)].Tags[static_cast<size_t>(tagIndex)];
    if (!GroupMatches(tag, group)) continue;
    const TExifToolDescription *english = nullptr;
    for (const TExifToolDescription &description : tag.Descriptions) {
      if (description.Language == wantedIndex) return description.Text;
      if (description.Language == englishIndex && !english) english = &description;
    }
    // The English text of an earlier tag wins over the wanted language in a later one. If the
    // first match has only English and the second has German, a request for "de" gets the first
    // one's English. A match with neither lets the loop go on.
    if (english) return english->Text;
  }
  return tagName;
}

bool TExifToolLanguageItems::IsIptcTag(const QString &group, const QString &tagName) const {
  const auto *tags = FindTags(tagName);
  if (!tags) return false;
  // A name can occur in several tables, so a match outside the IPTC tables doesn't end the search.
  for (const auto &[tableIndex, tagIndex] : *tags) {
    const TExifToolLanguageTable &table = FTables[static_cast<size_t>(tableIndex)];
    if (table.Name.startsWith(QLatin1String("IPTC")) && GroupMatches(table.Tags[static_cast<size_t>(tagIndex)], group))
      return true;
  }
  return false;
}

QByteArray TExifToolLanguageItems::Serialize() const {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // The fixed version keeps the encoding the same whichever Qt runs, and must equal the one in
  // Deserialize.
  stream.setVersion(QDataStream::Qt_6_4);
  // A string list goes as its count and the strings, as ReadStrings reads it.
  stream << kCacheMagic << kCacheFormat << FLanguages << static_cast<quint32>(FTables.size());
  for (const TExifToolLanguageTable &table : FTables) {
    stream << table.Name << table.G0 << table.G1 << table.G2;
    WriteDescriptions(stream, table.Descriptions);
    stream << static_cast<quint32>(table.Tags.size());
    for (const TExifToolLanguageTag &tag : table.Tags) {
      stream << tag.Name << tag.Id << tag.G0 << tag.G1 << tag.G2;
      WriteDescriptions(stream, tag.Descriptions);
    }
  }
  stream << FListedGroups;
  return bytes;
}

// The members are filled while reading, so the object is fit for lookups only after a normal
// return, when BuildIndex has run.
void TExifToolLanguageItems::Deserialize(const QByteArray &bytes) {
  QDataStream stream(bytes);
  stream.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0, format = 0;
  stream >> magic >> format;
  Check(stream);
  if (magic != kCacheMagic || format != kCacheFormat)
    throw Error(QStringLiteral("the tag database cache is of another kind"));
  FLanguages = ReadStrings(stream);
  // The descriptions store their language in 16 bits, so the list must stay within that range.
  if (FLanguages.size() > 0xFFFF) Damaged();
  const int languageCount = static_cast<int>(FLanguages.size());
  FTables.clear();
  const quint32 tableCount = ReadCount(stream, kTableBytes);
  for (quint32 i = 0; i < tableCount; ++i) {
    TExifToolLanguageTable table;
    stream >> table.Name >> table.G0 >> table.G1 >> table.G2;
    Check(stream);
    ReadDescriptions(stream, table.Descriptions, languageCount);
    const quint32 tagCount = ReadCount(stream, kTagBytes);
    for (quint32 j = 0; j < tagCount; ++j) {
      TExifToolLanguageTag tag;
      stream >> tag.Name >> tag.Id >> tag.G0 >> tag.G1 >> tag.G2;
      Check(stream);
      ReadDescriptions(stream, tag.Descriptions, languageCount);
      table.Tags.push_back(std::move(tag));
    }
    FTables.push_back(std::move(table));
  }
  FListedGroups = ReadStrings(stream);
  // Bytes left over mean the content did not follow the expected layout, even though each read
  // succeeded.
  if (!stream.atEnd()) Damaged();
  // This comes last because the index needs both the tables and the listed groups.
  BuildIndex();
}

}  // namespace quorvel
