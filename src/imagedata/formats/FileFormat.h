#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class TIniFile;

// The groups of image file extensions; the values are stored (keys) and used as indexes.
enum class TFileFormatGroupType : uint8_t {
  All,
  NonRaw,
  Raw,
  Jpeg,
  Tiff,
  RawDng,
  RawCanon,
  RawPentax,
  RawFuji,
  RawOlympus,
  RawMinolta,
  RawNikon,
  RawSony,
  RawPanasonic,
  RawLeica,
  RawEpson,
  RawPhaseOne,
  Custom,
};
inline constexpr int kFileFormatGroupTypeCount = 18;

// The ten write options of a format group; the value is the bit in TFileFormatOptions::GetOptionBits.
enum class TFileFormatOption : uint8_t {
  UseSidecarFile,
  UpdateExistingDataWhenSidecar,
  AlwaysUpdateExifWhenSidecar,
  UpdateXMPWhenExistsOnly,
  WriteIPTCCharactersAsUnicode,
  WriteIPTCCharactersAsIs,
  OverwriteOriginal,
  PreserveDateTime,
  SetFileDateFromTakenDate,
  IgnoreMinorErrors,
};
inline constexpr int kFileFormatOptionCount = 10;

// The key name of a type ("RawLeica"); empty outside the types.
QString GetFileFormatGroupKey(TFileFormatGroupType type);
// The type whose key equals the text ignoring case; All for an unknown text.
TFileFormatGroupType FindFileFormatGroupType(const QString &text);

// One extension, without dot.
class TFileFormat {
 public:
  explicit TFileFormat(const QString &extension) : FExtension(extension) {}
  const QString &Extension() const { return FExtension; }

 private:
  QString FExtension;
};

using TFileFormatList = std::vector<std::unique_ptr<TFileFormat>>;

class TFileFormatGroup {
 public:
  explicit TFileFormatGroup(TFileFormatGroupType type);
  void Assign(const TFileFormatGroup &other);

  TFileFormatGroupType GroupType() const { return FGroupType; }
  bool IsRaw() const { return FRaw; }
  bool IsActive() const { return FActive; }
  void SetActive(bool active) { FActive = active; }

  QString GetCaption() const;
  QString GetOptionsCaption() const;
  const TFileFormat *GetFormat(int index) const;
  int GetFormatCount() const { return static_cast<int>(FFormats.size()); }
  // "*.ext" per extension, NUL-separated.
  QString GetFileMasks() const;
  bool ContainsExtension(const QString &extension) const;
  bool RemoveExtension(const QString &extension);
  // Removes every extension whose case-folded form is in the set.
  void RemoveExtensions(const QSet<QString> &folded);
  // Adds the case-folded form of each of its extensions to the set.
  void CollectFoldedExtensions(QSet<QString> &folded) const;
  void AddExtension(const QString &extension);
  void SortExtensions();

 private:
  QString Masks(const QString &separator) const;

  TFileFormatGroupType FGroupType;
  TFileFormatList FFormats;
  bool FActive = false;
  bool FRaw = false;
};

// The 18 groups of the known extensions and the custom ones. A linked copy follows the custom
// extensions of its parent.
class TFileFormatGroups {
 public:
  // formatList, when given, receives one TFileFormat per extension of each group (not owned).
  explicit TFileFormatGroups(TFileFormatList *formatList = nullptr, TFileFormatGroups *parent = nullptr);
  ~TFileFormatGroups();
  TFileFormatGroups(const TFileFormatGroups &) = delete;
  TFileFormatGroups &operator=(const TFileFormatGroups &) = delete;

  TFileFormatGroup *GetGroup(int index) const;
  int GetCount() const { return kFileFormatGroupTypeCount; }
  TFileFormatGroup *GroupByType(TFileFormatGroupType type) const;

  QString GetExtension(int index) const;
  int GetExtensionCount() const { return static_cast<int>(FExtensions.size()); }
  QString GetFileMasks() const;
  bool ContainsExtension(const QString &extension, bool anyGroup) const;
  TFileFormatGroup *SetActiveGroup(TFileFormatGroupType type);

  bool AddCustomExtension(const QString &extension);
  bool RemoveCustomExtension(const QString &extension);
  // Many at once, sorting once, so that a long list takes time n log n: adds the extensions, lower-cased
  // and each once, that no active group holds and gives those added; removes those of the custom group
  // and gives their number.
  QStringList AddCustomExtensions(const QStringList &extensions);
  int RemoveCustomExtensions(const QStringList &extensions);

  void AddLinked(TFileFormatGroups *copy);
  void RemoveLinked(TFileFormatGroups *copy);

 private:
  void AddToExtensionList(const QString &extension);

  std::array<std::unique_ptr<TFileFormatGroup>, kFileFormatGroupTypeCount> FGroups;
  QStringList FExtensions;  // sorted ignoring case, no duplicates
  TFileFormatList *FFormatList;
  std::vector<TFileFormatGroups *> FLinked;
  TFileFormatGroups *FParent;
};

// The write options of one format group (or of one custom extension).
class TFileFormatOptions {
 public:
  explicit TFileFormatOptions(TFileFormatGroupType type);
  static std::unique_ptr<TFileFormatOptions> CreateCopy(const TFileFormatOptions &other);
  static std::unique_ptr<TFileFormatOptions> CreateCustom(const QString &extension);

  void Assign(const TFileFormatOptions &other);
  void SetDefaults();

  TFileFormatGroupType GroupType() const { return FGroupType; }
  const TFileFormatGroup &Group() const { return FGroup; }
  bool GetOption(TFileFormatOption option) const { return FOptions[static_cast<size_t>(option)]; }
  void SetOption(TFileFormatOption option, bool on) { FOptions[static_cast<size_t>(option)] = on; }
  // A custom type's files take their data in sidecars: it has only the options of how a file is written,
  // ignoring minor errors among them, so that the save's advice to turn that on can be followed.
  bool IsOptionEditable(TFileFormatOption option) const;
  uint16_t GetOptionBits() const;

  QString GetCaption() const { return FGroup.GetOptionsCaption(); }
  QString GetExtension(int index) const;
  QString GetKey() const;
  bool MatchesFile(const QString &fileName) const;

  // Ten characters "0"/"1" under GetKey(): options 0 to 7, then 9, then 8.
  void LoadFromIni(const TIniFile &ini, const QString &section);
  void SaveToIni(TIniFile &ini, const QString &section) const;

 private:
  TFileFormatGroupType FGroupType;
  TFileFormatGroup FGroup;
  std::array<bool, kFileFormatOptionCount> FOptions{};
};

using TFileFormatOptionsList = std::vector<std::unique_ptr<TFileFormatOptions>>;

// The first options of the list whose group holds the file's extension, or none.
TFileFormatOptions *FindFileFormatOptions(const TFileFormatOptionsList &list, const QString &fileName);

// The extensions, lower-cased and each once, that are not empty and that no options of the list hold
// (as FindFileFormatOptions compares a file's extension): those that can become custom file types.
QStringList NewCustomExtensions(const TFileFormatOptionsList &list, const QStringList &extensions);

}  // namespace quorvel
