/*
 * Sorts file extensions into groups (summary groups, JPEG, TIFF, raw groups and custom ones) and
 * keeps a set of on/off options for a group. A static table supplies the built-in extensions;
 * TFileFormatGroups builds one group per type from it, keeps a sorted list of the known extensions
 * without repeats, and passes custom extensions added or removed on to the copies linked to it.
 * TFileFormatOptions holds its own group, takes defaults from the group's type and stores the
 * options as a line of 0 and 1 in an INI file. To find the options for a file, the extension is
 * cut from its name and the first entry of the list whose group contains it is taken.
 */
#include "imagedata/formats/FileFormat.h"

#include "common/base/Errors.h"
#include "common/storage/IniFile.h"
#include "common/text/TextCatalog.h"

#include <algorithm>

namespace quorvel {

namespace {

using Type = TFileFormatGroupType;
using Option = TFileFormatOption;

// One row of the table in Info. The row's position is the numeric value of its group type, so a
// new type needs its row at the same place as in the enum.
struct GroupInfo {
  const char *key;
  const char *caption;  // empty for the three groups whose caption is a catalogue text
  bool raw;
  std::initializer_list<const char *> extensions;
};

// Custom has a row without extensions, because its extensions arrive at run time.
const GroupInfo &Info(Type type) {
  static const GroupInfo kGroups[kFileFormatGroupTypeCount] = {
      {"All", "", false, {"jpg", "jpe", "jpeg", "tif", "tiff", "dng", "cr2", "cr3", "crw", "thm", "mrw",
                          "nef", "nrw", "orf", "pef", "raf", "arw", "sr2", "srf", "rw2", "raw", "rwl",
                          "erf", "iiq", "heic"}},
      {"NonRaw", "", false, {"jpg", "jpe", "jpeg", "tif", "tiff", "thm"}},
      {"Raw", "", true, {"dng", "cr2", "cr3", "crw", "mrw", "nef", "nrw", "orf", "pef", "raf", "arw",
                         "sr2", "srf", "rw2", "raw", "rwl", "erf", "iiq"}},
      {"Jpeg", "JPEG", false, {"jpg", "jpe", "jpeg", "thm", "heic"}},
      {"Tiff", "TIFF", false, {"tif", "tiff"}},
      {"RawDng", "Adobe DNG", true, {"dng"}},
      {"RawCanon", "Canon", true, {"cr2", "cr3", "crw"}},
      {"RawPentax", "Pentax", true, {"pef"}},
      {"RawFuji", "Fujifilm", true, {"raf"}},
      {"RawOlympus", "Olympus", true, {"orf"}},
      {"RawMinolta", "Konica/Minolta", true, {"mrw"}},
      {"RawNikon", "Nikon", true, {"nef", "nrw"}},
      {"RawSony", "Sony", true, {"arw", "sr2", "srf"}},
      {"RawPanasonic", "Panasonic", true, {"raw", "rw2"}},
      {"RawLeica", "Leica", true, {"rwl"}},
      {"RawEpson", "Epson", true, {"erf"}},
      {"RawPhaseOne", "Phase One", true, {"iiq"}},
      {"Custom", "Custom", false, {}},
  };
  const int index = static_cast<int>(type);
  // The range must hold before the table is indexed. GetFileFormatGroupKey tests it beforehand and
  // so answers an unknown type with an empty key instead of reaching this check.
  QelAssert(index >= 0 && index < kFileFormatGroupTypeCount, "Unknown File Format Group");
  return kGroups[index];
}

// The summary groups ask the catalogue on each call, as their captions in the table are empty.
QString TypeCaption(Type type) {
  switch (type) {
    case Type::All: return GetCatalogText(322);
    case Type::NonRaw: return GetCatalogText(323);
    case Type::Raw: return GetCatalogText(324);
    default: return QString::fromLatin1(Info(type).caption);
  }
}

// FExtensions is kept in this order. The binary search in AddToExtensionList and the sort in
// AddCustomExtensions must both use it, or the search would miss entries.
bool LessIgnoringCase(const QString &a, const QString &b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The extension of a file name as the options compare it: after the last "." of the name part,
// without the dot, at most 10 characters; empty when there is none.
QString ComparedExtension(const QString &fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // A dot in a folder name does not count: in "a.b/photo" the dot is at 1 and the slash at 3, so
  // there is no extension.
  if (dot < 0 || dot < fileName.lastIndexOf(u'/')) return {};
  // As the result is cut to 10 characters, a group's extension longer than that matches no file
  // name.
  return fileName.mid(dot + 1, 10);
}

// Order of the options in the stored text: 9 before 8.
constexpr Option kStoredOrder[kFileFormatOptionCount] = {
    Option::UseSidecarFile,
    Option::UpdateExistingDataWhenSidecar,
    Option::AlwaysUpdateExifWhenSidecar,
    Option::UpdateXMPWhenExistsOnly,
    Option::WriteIPTCCharactersAsUnicode,
    Option::WriteIPTCCharactersAsIs,
    Option::OverwriteOriginal,
    Option::PreserveDateTime,
    Option::IgnoreMinorErrors,
    Option::SetFileDateFromTakenDate,
};

}  // namespace

QString GetFileFormatGroupKey(TFileFormatGroupType type) {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= kFileFormatGroupTypeCount) return {};
  return QString::fromLatin1(Info(type).key);
}

// Compares the text with each group's key, ignoring case.
TFileFormatGroupType FindFileFormatGroupType(const QString &text) {
  for (int i = 0; i < kFileFormatGroupTypeCount; ++i) {
    const auto type = static_cast<Type>(i);
    if (QString::compare(GetFileFormatGroupKey(type), text, Qt::CaseInsensitive) == 0) return type;
  }
  // Unknown text gives All too, so a caller cannot tell it from a stored "All".
  return Type::All;
}

// --- TFileFormatGroup

TFileFormatGroup::TFileFormatGroup(TFileFormatGroupType type) : FGroupType(type), FRaw(Info(type).raw) {
  for (const char *extension : Info(type).extensions) AddExtension(QString::fromLatin1(extension));
}

// Makes new format objects from the extension texts, so the two groups share none. Pointers
// obtained earlier from GetFormat are invalid afterwards. The active flag is not taken over.
void TFileFormatGroup::Assign(const TFileFormatGroup &other) {
  FGroupType = other.FGroupType;
  FRaw = other.FRaw;
  FFormats.clear();
  for (const auto &format : other.FFormats) AddExtension(format->Extension());
}

QString TFileFormatGroup::Masks(const QString &separator) const {
  QStringList masks;
  for (const auto &format : FFormats) masks << QStringLiteral("*.") + format->Extension();
  return masks.join(separator);
}

QString TFileFormatGroup::GetCaption() const {
  const QString caption = TypeCaption(FGroupType);
  // Relies on the enum order: All, NonRaw and Raw stand before Jpeg and show their caption alone.
  // The others add their masks, as in "TIFF (*.tif, *.tiff)".
  if (FGroupType < Type::Jpeg) return caption;
  return caption + QStringLiteral(" (") + Masks(QStringLiteral(", ")) + u')';
}

QString TFileFormatGroup::GetOptionsCaption() const {
  // Several custom option sets may exist, one per extension, so the masks tell them apart where
  // the shared caption would not.
  if (FGroupType == Type::Custom) return Masks(QStringLiteral(", "));
  return GetCaption();
}

// The group keeps ownership. The pointer is null for an index out of range and is valid only until
// its format is removed or the group is reassigned.
const TFileFormat *TFileFormatGroup::GetFormat(int index) const {
  if (index < 0 || index >= GetFormatCount()) return nullptr;
  return FFormats[static_cast<size_t>(index)].get();
}

// The separator is a string of one NUL character, not an empty one: the masks of Tiff are "*.tif",
// NUL, "*.tiff", with no NUL at the end.
QString TFileFormatGroup::GetFileMasks() const { return Masks(QString(QChar(0))); }

bool TFileFormatGroup::ContainsExtension(const QString &extension) const {
  return std::any_of(FFormats.begin(), FFormats.end(), [&](const auto &format) {
    return QString::compare(format->Extension(), extension, Qt::CaseInsensitive) == 0;
  });
}

bool TFileFormatGroup::RemoveExtension(const QString &extension) {
  const auto found = std::find_if(FFormats.begin(), FFormats.end(), [&](const auto &format) {
    return QString::compare(format->Extension(), extension, Qt::CaseInsensitive) == 0;
  });
  if (found == FFormats.end()) return false;
  FFormats.erase(found);
  return true;
}

// The set must hold case-folded texts, as CollectFoldedExtensions makes them. One pass removes
// them all, instead of one search per extension.
void TFileFormatGroup::RemoveExtensions(const QSet<QString> &folded) {
  std::erase_if(FFormats, [&](const auto &format) { return folded.contains(format->Extension().toCaseFolded()); });
}

// Adds to the set without clearing it, so that callers can gather several groups into one.
void TFileFormatGroup::CollectFoldedExtensions(QSet<QString> &folded) const {
  for (const auto &format : FFormats) folded.insert(format->Extension().toCaseFolded());
}

// Neither checks for repeats nor changes the case; callers that need this do it before the call.
void TFileFormatGroup::AddExtension(const QString &extension) {
  FFormats.push_back(std::make_unique<TFileFormat>(extension));
}

void TFileFormatGroup::SortExtensions() {
  std::stable_sort(FFormats.begin(), FFormats.end(), [](const auto &a, const auto &b) {
    return LessIgnoringCase(a->Extension(), b->Extension());
  });
}

// --- TFileFormatGroups

TFileFormatGroups::TFileFormatGroups(TFileFormatList *formatList, TFileFormatGroups *parent)
    : FFormatList(formatList), FParent(nullptr) {
  for (int i = 0; i < kFileFormatGroupTypeCount; ++i) {
    FGroups[static_cast<size_t>(i)] = std::make_unique<TFileFormatGroup>(static_cast<Type>(i));
  }
  // All is active from the start, so until SetActiveGroup is called, AddCustomExtensions compares
  // new extensions with the whole of All.
  GroupByType(Type::All)->SetActive(true);
  // An extension in several groups enters FExtensions once but the format list once per group:
  // "jpg" is in All, NonRaw and Jpeg and gives three entries there.
  for (const auto &group : FGroups) {
    for (int i = 0; i < group->GetFormatCount(); ++i) {
      const QString &extension = group->GetFormat(i)->Extension();
      AddToExtensionList(extension);
      if (FFormatList != nullptr) FFormatList->push_back(std::make_unique<TFileFormat>(extension));
    }
  }
  if (parent != nullptr) {
    FParent = parent;
    // The parent's whole list can be passed: the built-in extensions are already in All, which is
    // active here, so only the parent's custom ones are added.
    AddCustomExtensions(parent->FExtensions);
    parent->AddLinked(this);
  }
}

// Parent and copies point at each other without owning. Both directions are cut here, so either
// may be destroyed first.
TFileFormatGroups::~TFileFormatGroups() {
  if (FParent != nullptr) FParent->RemoveLinked(this);
  for (TFileFormatGroups *copy : FLinked) copy->FParent = nullptr;
}

TFileFormatGroup *TFileFormatGroups::GetGroup(int index) const {
  if (index < 0 || index >= kFileFormatGroupTypeCount) return nullptr;
  return FGroups[static_cast<size_t>(index)].get();
}

TFileFormatGroup *TFileFormatGroups::GroupByType(TFileFormatGroupType type) const {
  return GetGroup(static_cast<int>(type));
}

QString TFileFormatGroups::GetExtension(int index) const {
  if (index < 0 || index >= GetExtensionCount()) return {};
  return FExtensions.at(index);
}

QString TFileFormatGroups::GetFileMasks() const { return GroupByType(Type::All)->GetFileMasks(); }

bool TFileFormatGroups::ContainsExtension(const QString &extension, bool anyGroup) const {
  return std::any_of(FGroups.begin(), FGroups.end(), [&](const auto &group) {
    return (anyGroup || group->IsActive()) && group->ContainsExtension(extension);
  });
}

// Clears all flags first, so at most one group is active. A type out of range leaves none active
// and returns null.
TFileFormatGroup *TFileFormatGroups::SetActiveGroup(TFileFormatGroupType type) {
  for (const auto &group : FGroups) group->SetActive(false);
  TFileFormatGroup *group = GroupByType(type);
  if (group != nullptr) group->SetActive(true);
  return group;
}

void TFileFormatGroups::AddToExtensionList(const QString &extension) {
  // Finds the place that keeps the list sorted. If an equal extension stands there, its spelling
  // stays and nothing is inserted.
  const auto at = std::lower_bound(FExtensions.begin(), FExtensions.end(), extension, LessIgnoringCase);
  if (at != FExtensions.end() && QString::compare(*at, extension, Qt::CaseInsensitive) == 0) return;
  FExtensions.insert(at, extension);
}

bool TFileFormatGroups::AddCustomExtension(const QString &extension) {
  return !AddCustomExtensions({extension}).isEmpty();
}

bool TFileFormatGroups::RemoveCustomExtension(const QString &extension) {
  return RemoveCustomExtensions({extension}) > 0;
}

// Returns the extensions really added, in lower case. Only active groups decide what is already
// held.
QStringList TFileFormatGroups::AddCustomExtensions(const QStringList &extensions) {
  QSet<QString> held;  // case-folded
  for (const auto &group : FGroups)
    if (group->IsActive()) group->CollectFoldedExtensions(held);
  QStringList added;
  for (const QString &extension : extensions) {
    const QString lower = extension.toLower();
    if (lower.isEmpty() || held.contains(lower.toCaseFolded())) continue;
    // Catches repeats within the same call: "PSD" and "psd" together add one "psd".
    held.insert(lower.toCaseFolded());
    added.append(lower);
  }
  if (added.isEmpty()) return added;
  TFileFormatGroup *custom = GroupByType(Type::Custom);
  // A custom extension goes into Custom, All and NonRaw, never into Raw. RemoveCustomExtensions
  // must clear the same three groups.
  for (const QString &lower : added) {
    custom->AddExtension(lower);
    GroupByType(Type::All)->AddExtension(lower);
    GroupByType(Type::NonRaw)->AddExtension(lower);
    if (FFormatList != nullptr) FFormatList->push_back(std::make_unique<TFileFormat>(lower));
  }
  // Only Custom is sorted; All and NonRaw keep the new extensions at their end.
  custom->SortExtensions();
  // Sorted ignoring case, the first of equal ones kept: one the list held already stays.
  FExtensions += added;
  std::stable_sort(FExtensions.begin(), FExtensions.end(), LessIgnoringCase);
  FExtensions.erase(std::unique(FExtensions.begin(), FExtensions.end(),
                                [](const QString &a, const QString &b) {
                                  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                                }),
                    FExtensions.end());
  // Each copy tests the extensions against its own active groups and passes them on to copies
  // linked to it in turn.
  for (TFileFormatGroups *copy : FLinked) copy->AddCustomExtensions(added);
  return added;
}

// Returns how many different extensions were removed.
int TFileFormatGroups::RemoveCustomExtensions(const QStringList &extensions) {
  const TFileFormatGroup *custom = GroupByType(Type::Custom);
  QSet<QString> held;  // case-folded
  custom->CollectFoldedExtensions(held);
  QSet<QString> gone;
  QStringList removed;
  for (const QString &extension : extensions) {
    const QString lower = extension.toLower();
    const QString folded = lower.toCaseFolded();
    // Only what Custom holds can go, so asking for a built-in "jpg" that was never added there
    // changes nothing. A repeat in the request counts once.
    if (!held.contains(folded) || gone.contains(folded)) continue;
    gone.insert(folded);
    removed.append(lower);
  }
  if (gone.isEmpty()) return 0;
  for (Type type : {Type::Custom, Type::All, Type::NonRaw}) GroupByType(type)->RemoveExtensions(gone);
  FExtensions.removeIf([&](const QString &known) { return gone.contains(known.toCaseFolded()); });
  if (FFormatList != nullptr) {
    // The list holds each custom extension once.
    std::erase_if(*FFormatList, [&](const auto &format) { return gone.contains(format->Extension().toCaseFolded()); });
  }
  for (TFileFormatGroups *copy : FLinked) copy->RemoveCustomExtensions(removed);
  return static_cast<int>(removed.size());
}

void TFileFormatGroups::AddLinked(TFileFormatGroups *copy) {
  // A copy is entered once, so a change reaches it once.
  if (std::find(FLinked.begin(), FLinked.end(), copy) == FLinked.end()) FLinked.push_back(copy);
}

void TFileFormatGroups::RemoveLinked(TFileFormatGroups *copy) { std::erase(FLinked, copy); }

// --- TFileFormatOptions

TFileFormatOptions::TFileFormatOptions(TFileFormatGroupType type) : FGroupType(type), FGroup(type) {
  SetDefaults();
}

// The groups own their formats through unique pointers and cannot be copied member by member, so
// Assign rebuilds them.
std::unique_ptr<TFileFormatOptions> TFileFormatOptions::CreateCopy(const TFileFormatOptions &other) {
  auto copy = std::make_unique<TFileFormatOptions>(other.FGroupType);
  copy->Assign(other);
  return copy;
}

std::unique_ptr<TFileFormatOptions> TFileFormatOptions::CreateCustom(const QString &extension) {
  auto options = std::make_unique<TFileFormatOptions>(Type::Custom);
  options->FGroup.AddExtension(extension);
  return options;
}

void TFileFormatOptions::Assign(const TFileFormatOptions &other) {
  FOptions = other.FOptions;
  FGroupType = other.FGroupType;
  FGroup.Assign(other.FGroup);
}

// SetFileDateFromTakenDate is not touched here and keeps its value.
void TFileFormatOptions::SetDefaults() {
  auto set = [this](Option option, bool on) { SetOption(option, on); };
  const bool summary = FGroupType == Type::All || FGroupType == Type::NonRaw || FGroupType == Type::Raw;
  const bool plain = FGroupType == Type::Jpeg || FGroupType == Type::Tiff || FGroupType == Type::RawDng;
  // The summary groups keep these two options as they are. For the others the two are opposites:
  // Jpeg gets no sidecar file but the EXIF update, RawCanon the sidecar file without it.
  if (!summary) {
    set(Option::UseSidecarFile, !plain);
    set(Option::AlwaysUpdateExifWhenSidecar, plain);
  }
  set(Option::UpdateExistingDataWhenSidecar, true);
  set(Option::UpdateXMPWhenExistsOnly, !plain);
  set(Option::WriteIPTCCharactersAsUnicode, false);
  set(Option::WriteIPTCCharactersAsIs, true);
  set(Option::OverwriteOriginal, false);
  set(Option::PreserveDateTime, false);
  set(Option::IgnoreMinorErrors, false);
}

bool TFileFormatOptions::IsOptionEditable(TFileFormatOption option) const {
  if (FGroupType != Type::Custom) return true;
  return option == Option::OverwriteOriginal || option == Option::PreserveDateTime ||
         option == Option::SetFileDateFromTakenDate || option == Option::IgnoreMinorErrors;
}

// Bit i stands for the option with enum value i, not for its place in kStoredOrder: options 0 and
// 3 alone give 1 + 8 = 9.
uint16_t TFileFormatOptions::GetOptionBits() const {
  uint16_t bits = 0;
  for (int i = 0; i < kFileFormatOptionCount; ++i) {
    if (FOptions[static_cast<size_t>(i)]) bits |= static_cast<uint16_t>(1u << i);
  }
  return bits;
}

QString TFileFormatOptions::GetExtension(int index) const {
  const TFileFormat *format = FGroup.GetFormat(index);
  return format == nullptr ? QString() : format->Extension();
}

// A custom set has its extensions in the key, as in "Custom-psd", so that each set has its own INI
// entry. With other extensions, or another order of them, the entry is not found again.
QString TFileFormatOptions::GetKey() const {
  QString key = GetFileFormatGroupKey(FGroupType);
  if (FGroupType == Type::Custom) {
    for (int i = 0; i < FGroup.GetFormatCount(); ++i) key += u'-' + FGroup.GetFormat(i)->Extension();
  }
  return key;
}

bool TFileFormatOptions::MatchesFile(const QString &fileName) const {
  const QString extension = ComparedExtension(fileName);
  return !extension.isEmpty() && FGroup.ContainsExtension(extension);
}

void TFileFormatOptions::LoadFromIni(const TIniFile &ini, const QString &section) {
  const QByteArray text = ini.ReadString(section, GetKey());
  // A text shorter than the option count leaves the remaining options unchanged, and surplus
  // characters are ignored. "01" turns UseSidecarFile off and UpdateExistingDataWhenSidecar on,
  // and touches no other.
  for (qsizetype i = 0; i < std::min<qsizetype>(text.size(), kFileFormatOptionCount); ++i) {
    const Option option = kStoredOrder[i];
    // Any character but '1' means off. An option that cannot be edited for this group is turned
    // off even where the text says '1'.
    SetOption(option, text.at(i) == '1' && IsOptionEditable(option));
  }
}

void TFileFormatOptions::SaveToIni(TIniFile &ini, const QString &section) const {
  QByteArray text;
  // Must write in the order LoadFromIni reads; changing kStoredOrder would give stored texts
  // another meaning.
  for (Option option : kStoredOrder) text += GetOption(option) ? '1' : '0';
  ini.WriteString(section, GetKey(), text);
}

// The first match wins, so the list's order decides when two sets contain the same extension. The
// list keeps ownership; null means no match.
TFileFormatOptions *FindFileFormatOptions(const TFileFormatOptionsList &list, const QString &fileName) {
  for (const auto &options : list) {
    if (options->MatchesFile(fileName)) return options.get();
  }
  return nullptr;
}

// Returns, in lower case and without repeats, the extensions that no option set of the list covers
// yet.
QStringList NewCustomExtensions(const TFileFormatOptionsList &list, const QStringList &extensions) {
  QSet<QString> held;  // case-folded
  for (const auto &options : list) options->Group().CollectFoldedExtensions(held);
  QStringList fresh;
  for (const QString &extension : extensions) {
    const QString lower = extension.toLower();
    if (lower.isEmpty()) continue;
    const QString folded = lower.toCaseFolded();
    // The second test asks what a file with this extension would be matched by. For "tar.gz" the
    // name "x.tar.gz" gives "gz", so if "gz" is held, "tar.gz" is not new.
    if (held.contains(folded) || held.contains(ComparedExtension(QStringLiteral("x.") + lower).toCaseFolded())) continue;
    held.insert(folded);
    fresh.append(lower);
  }
  return fresh;
}

}  // namespace quorvel
