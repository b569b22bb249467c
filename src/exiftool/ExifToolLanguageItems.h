#pragma once

#include <QByteArray>
#include <QString>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvel {

// One description of a table or tag: an index into the database's language codes and the text.
struct TExifToolDescription {
  std::uint16_t Language = 0;
  QString Text;
};

struct TExifToolLanguageTag {
  QString Name;
  QString Id;
  QString G0, G1, G2;  // the table's groups where the tag names none
  std::vector<TExifToolDescription> Descriptions;
};

struct TExifToolLanguageTable {
  QString Name;
  QString G0, G1, G2;
  std::vector<TExifToolDescription> Descriptions;
  std::vector<TExifToolLanguageTag> Tags;
};

// ExifTool's description of its tag tables as "-listx" prints them: the groups of every tag and its
// description in each language. Immutable once built, so reads share it across threads.
class TExifToolLanguageItems {
 public:
  TExifToolLanguageItems() = default;

  // Fills the database from the XML text; a broken document keeps what was read before the fault and
  // gives false, and so does one that nests its elements too deeply.
  bool LoadFromXml(const QByteArray &xml);

  // The description of the first matching tag in the language ("zh" stands for "zh_cn"; "-" and "_"
  // compare equal), else its English one, else the tag name.
  QString GetDescription(const QString &group, const QString &tagName, const QString &language) const;
  // Whether a table whose name begins with "IPTC" holds a matching tag.
  bool IsIptcTag(const QString &group, const QString &tagName) const;

  // The group names "-listg0".."-listg2" print: the tables name most of them, not all (a group that
  // only a module's code sets).
  void AddListedGroups(const QStringList &groups);
  // Whether ExifTool lists a tag or a group of that name; ExifTool ignores case in both.
  bool KnowsTag(const QString &name) const { return FTagNames.contains(name.toLower()); }
  bool KnowsGroup(const QString &name) const { return FGroupNames.contains(name.toLower()); }
  // The database's spelling of a language code (compared as NormalizeExifToolLanguage does); empty
  // when it has no descriptions in that language.
  QString FindLanguage(const QString &code) const;

  int TableCount() const { return static_cast<int>(FTables.size()); }
  const TExifToolLanguageTable &Table(int index) const { return FTables[static_cast<size_t>(index)]; }
  int TagCount() const;
  const QStringList &Languages() const { return FLanguages; }
  bool IsEmpty() const { return FTables.empty(); }

  // The binary form of the cache file, and back; Deserialize throws Error on any fault.
  QByteArray Serialize() const;
  void Deserialize(const QByteArray &bytes);

 private:
  std::uint16_t LanguageIndex(const QString &code);
  void BuildIndex();
  // The tags of that name in document order, as (table, tag) indices.
  const std::vector<std::pair<int, int>> *FindTags(const QString &tagName) const;
  static bool GroupMatches(const TExifToolLanguageTag &tag, const QString &group);

  QStringList FLanguages;  // codes as the document spells them
  std::vector<TExifToolLanguageTable> FTables;
  QStringList FListedGroups;
  std::unordered_map<QString, std::vector<std::pair<int, int>>> FIndex;
  QSet<QString> FTagNames, FGroupNames;  // in lower case
};

using TExifToolLanguageItemsPtr = std::shared_ptr<const TExifToolLanguageItems>;

// Normalises a language code for comparison: lower case, "_" for "-", "zh" for "zh_cn".
QString NormalizeExifToolLanguage(const QString &code);

}  // namespace quorvel
